/*
 * Spawns a program with pipes on its standard input and output and turns what it prints into
 * lines. All reading goes through readSome(), which appends to pending_; nextLine() cuts lines off
 * its front, and wait() drains the rest before reaping. Once status_ is set the process has been
 * reaped, and its pid is not used again.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& arguments)
    : ChildProcess(PQ_DESKTOP_TEST_HELPER, arguments, false) {}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           bool mergeStandardError) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change from here until the spawn.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int in[2], out[2];
  // Close-on-exec keeps the parent's pipe ends out of the child; a child holding the write end of
  // its own input would never see it end. The copies made by dup2 lose the flag and stay open.
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (mergeStandardError) posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // While this process kept a write end open, reading the child's output would never reach its
  // end.
  close(out[1]);
  input_ = in[1];
  output_ = out[0];
}

ChildProcess::~ChildProcess() {
  closeInput();
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    wait();
  }
  if (output_ >= 0) close(output_);
}

bool ChildProcess::readSome(int timeoutMs) {
  if (output_ < 0) return false;
  pollfd fd{output_, POLLIN, 0};
  int ready;
  do ready = poll(&fd, 1, timeoutMs);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  char buffer[4096];
  const ssize_t got = read(output_, buffer, sizeof buffer);
  // End of output and a read error are treated alike: output_ becomes -1, and later calls return
  // false at once.
  if (got <= 0) {
    close(output_);
    output_ = -1;
    return false;
  }
  pending_.append(buffer, static_cast<size_t>(got));
  return true;
}

std::optional<std::string> ChildProcess::nextLine(std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Buffered lines are served before the deadline is looked at. A last line without a newline is
    // never returned here and stays in pending_.
    if (const size_t newline = pending_.find('\n'); newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return std::nullopt;
  }
}

void ChildProcess::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void ChildProcess::sendSignal(int signal) {
  // After reaping, the system may give the pid to another process, so no signal is sent then.
  if (pid_ > 0 && !status_) kill(pid_, signal);
}

int ChildProcess::wait() {
  if (status_) return *status_;
  if (pid_ <= 0) return -1;
  // Draining first lets a child blocked on a full pipe go on and exit. There is no timeout, so
  // this blocks until the output is closed.
  while (readSome(-1)) {
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit code 3 gives 3; death by SIGKILL, signal 9, gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return *status_;
}

int run_helper_to_end(const std::vector<std::string>& arguments, std::string* output) {
  ChildProcess child(arguments);
  child.closeInput();
  const int status = child.wait();
  if (output != nullptr) *output = child.remainingOutput();
  return status;
}
