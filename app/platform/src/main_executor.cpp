/*
 * Holds the process-wide main executor behind a mutex; there is none until one is set.
 */
#include "pqplatform/main_executor.h"

#include <mutex>

namespace pq {

namespace {
std::mutex executor_mutex;
std::shared_ptr<MainExecutor> executor;
}  // namespace

std::shared_ptr<MainExecutor> main_executor() {
  std::lock_guard lock(executor_mutex);
  // The caller gets its own reference, so a replacement made meanwhile does not destroy the
  // executor in use.
  return executor;
}

void set_main_executor(std::shared_ptr<MainExecutor> replacement) {
  std::lock_guard lock(executor_mutex);
  executor = std::move(replacement);
}

}  // namespace pq
