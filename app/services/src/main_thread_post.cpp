/*
 * Hands work to the main executor, looked up on each call; the shared pointer held in post_to_main
 * keeps the executor alive while it posts.
 */
#include "main_thread_post.h"

#include <string>

#include "pqplatform/error_report.h"

namespace pq::services {

std::shared_ptr<MainExecutor> main_executor_or_report(const char* what) {
  auto executor = main_executor();
  if (!executor) report_error(std::string("no main executor: ") + what + " dropped");
  return executor;
}

void post_to_main(Work work, const char* what) {
  if (const auto executor = main_executor_or_report(what)) executor->post(std::move(work));
}

}  // namespace pq::services
