// The desktop test helper as a child process (no shell): its standard input is a
// pipe the test closes to ask it to end, its standard output is read line by line.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& arguments);
  // Another program; with mergeStandardError its standard error is read with its output.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments, bool mergeStandardError);
  ~ChildProcess();  // kills and reaps a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The next line of output, or none when none came in time or the output ended.
  std::optional<std::string> nextLine(std::chrono::milliseconds patience = std::chrono::seconds(20));
  void closeInput();
  void sendSignal(int signal);
  // Waits for the end; the exit code, or 128 + the signal. The rest of the output
  // is kept for remainingOutput().
  int wait();
  const std::string& remainingOutput() const { return pending_; }

 private:
  bool readSome(int timeoutMs);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;
  std::optional<int> status_;
};

// The same helper run to its end: its exit status.
int run_helper_to_end(const std::vector<std::string>& arguments, std::string* output = nullptr);
