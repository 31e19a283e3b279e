// Runs the batch program as a child process (no shell) and collects its output.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct BatchRun {
  int exitStatus = -1;  // the exit code, or 128 + the signal
  std::string out;
  std::string err;
};

// onLine sees each line of standard output as it arrives, with the child's pid.
BatchRun run_batch(const std::vector<std::string>& arguments,
                   const std::function<void(const std::string& line, int pid)>& onLine = nullptr);
