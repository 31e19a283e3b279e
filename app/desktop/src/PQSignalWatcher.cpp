#include "pqdesktop/PQSignalWatcher.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "pqcore/PQLog.h"
#include "pqplatform/main_executor.h"

namespace {

sigset_t quit_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  return signals;
}

}  // namespace

void PQSignalWatcher::blockQuitSignals() {
  const sigset_t signals = quit_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

PQSignalWatcher::PQSignalWatcher(std::function<void()> quitInOrder) : quitInOrder_(std::move(quitInOrder)) {
  const sigset_t signals = quit_signals();
  // A signal file rather than sigwait, so the destructor can wake the thread
  // without raising a signal of its own.
  signalFd_ = signalfd(-1, &signals, SFD_CLOEXEC);
  if (signalFd_ < 0) setupErrno_ = errno;
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  if (stopFd_ < 0) setupErrno_ = errno;
  thread_ = std::thread([this] { watch(); });
}

PQSignalWatcher::~PQSignalWatcher() {
  const uint64_t one = 1;
  if (stopFd_ >= 0 && write(stopFd_, &one, sizeof one) < 0) {
    // The thread then ends at its next signal; joining below still waits for it.
  }
  if (thread_.joinable()) thread_.join();
  if (signalFd_ >= 0) close(signalFd_);
  if (stopFd_ >= 0) close(stopFd_);
}

void PQSignalWatcher::watch() {
  if (signalFd_ < 0 || stopFd_ < 0) {
    pq_log(PQLogLevelError, "PQSignalWatcher: cannot watch the quit signals (errno %d)", setupErrno_);
    return;
  }
  pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (fds[0].revents == 0) continue;
    signalfd_siginfo info{};
    if (read(signalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
    if (!handedOver_.load()) {
      // With nobody to hand the quit to yet, a later signal tries again.
      if (const auto executor = pq::main_executor()) {
        handedOver_ = true;
        executor->post(quitInOrder_);
      }
    }
    ++received_;  // counted once dealt with, so a reader sees the hand-over done
  }
}
