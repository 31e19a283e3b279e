/*
 * Gives the services tests an isolated setting and a main executor they drive by hand. SetUp
 * builds on the temporary home, empties the hosts and installs a new executor; runUntil and runFor
 * then run it on the test's own thread until a posted task stops it. The log helpers read back
 * what the code under test wrote.
 */
#include "services_test_support.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

#include "pqcore/PQLog.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQPullNotificationStorage.h"
#include "pqservices/PQServiceEndpoints.h"

LoopbackListener::LoopbackListener(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int reuse = 1;
  if (fd_ >= 0 && port != 0) setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof address;
  // With port 0 the system chooses, so getsockname reads back the real number. port_ is set only
  // when the whole chain succeeds.
  if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd_, 8) == 0 &&
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() { close(); }

void LoopbackListener::close() {
  // Clearing fd_ afterwards makes a second call, such as the destructor's, do nothing. port_ is
  // kept, so a test can still name the port that now refuses.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void empty_service_hosts() {
  const auto defaults = pq::UserDefaults::standard();
  for (const auto& key : PQServiceEndpoints::hostKeys()) defaults->setString(key, "");
}

void ServicesTest::SetUp() {
  TempHomeTest::SetUp();
  empty_service_hosts();
  PQPullNotificationStorage::resetSharedStorage();
  executor_ = std::make_shared<pq::RunLoopExecutor>();
  pq::set_main_executor(executor_);
}

void ServicesTest::TearDown() {
  pq::set_main_executor(nullptr);
  executor_.reset();
  PQPullNotificationStorage::resetSharedStorage();
  pq_diagnostic_logging = false;
  TempHomeTest::TearDown();
}

bool ServicesTest::runUntil(const std::function<bool()>& done, double limit_seconds) {
  int poller = 0, watchdog = 0;
  bool timedOut = false;
  std::function<void()> check = [&] {
    if (done()) {
      executor_->stop();
      return;
    }
    executor_->postAfter(0.005, &poller, check);
  };
  executor_->post(check);
  executor_->postAfter(limit_seconds, &watchdog, [&] {
    timedOut = true;
    executor_->stop();
  });
  executor_->run();
  // One of the two tasks is usually still waiting here, and both refer to locals of this call, so
  // they must go before it returns. The addresses of poller and watchdog serve as the keys for
  // cancelling.
  executor_->cancel(&poller);
  executor_->cancel(&watchdog);
  return !timedOut;
}

void ServicesTest::runFor(double seconds) {
  int owner = 0;
  executor_->postAfter(seconds, &owner, [&] { executor_->stop(); });
  executor_->run();
  executor_->cancel(&owner);
}

void ServicesTest::captureLog() { pq_diagnostic_logging = true; }

std::string ServicesTest::logText() const { return read_file(logFile()); }

std::vector<std::string> ServicesTest::logLines() const {
  std::vector<std::string> lines;
  std::istringstream in(logText());
  for (std::string line; std::getline(in, line);) {
    // Without the time stamp and the level: "<stamp>: (A) message".
    const auto mark = line.find(") ");
    // The first ") " ends the level, so brackets in the message survive: "(A) condition
    // (launch-count) ..." keeps "condition (launch-count) ...". A line without the mark is kept
    // whole.
    lines.push_back(mark == std::string::npos ? line : line.substr(mark + 2));
  }
  return lines;
}
