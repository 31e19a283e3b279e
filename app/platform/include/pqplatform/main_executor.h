#pragma once

#include <memory>

#include "pqplatform/dispatch_queue.h"

namespace pq {

// The main thread's work list. Every form runs calls in the order they fall due
// (equal times in posting order). Posting is safe from any thread.
class MainExecutor {
 public:
  virtual ~MainExecutor() = default;

  virtual void post(Work work) = 0;
  // Runs the work after the delay, unless cancel() is called for the owner first.
  virtual void postAfter(double seconds, const void* owner, Work work) = 0;
  virtual void cancel(const void* owner) = 0;
};

// The process's main executor; none until a program's entry installs one.
std::shared_ptr<MainExecutor> main_executor();
void set_main_executor(std::shared_ptr<MainExecutor> executor);

}  // namespace pq
