#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pqplatform/run_loop_executor.h"
#include "test_support.h"

// Empties every host setting of the standard store, so nothing resolves a name
// unless a test sets a 127.0.0.1 host itself.
void empty_service_hosts();

// A TCP listener on 127.0.0.1 that takes connections into its backlog and never
// answers; once closed, its port refuses connections. Port 0 picks a free one;
// port() is 0 when the listener could not be made.
class LoopbackListener {
 public:
  explicit LoopbackListener(int port = 0);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  void close();
  int port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A fresh home with every host empty, a fresh notification storage, and a
// RunLoopExecutor as the main executor.
class ServicesTest : public TempHomeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the main executor until the predicate holds; false when the watchdog
  // stopped it first.
  bool runUntil(const std::function<bool()>& done, double limit_seconds = 20.0);
  // Runs the main executor for a while (for "never happens" checks).
  void runFor(double seconds);

  // Turns diagnostic logging on; logLines() reads what was written since.
  void captureLog();
  std::vector<std::string> logLines() const;
  std::string logText() const;

  std::shared_ptr<pq::RunLoopExecutor> executor_;
};
