#include "main_thread_post.h"

#include <string>

#include "pqplatform/error_report.h"
#include "pqplatform/main_executor.h"

namespace pq::services {

void post_to_main(Work work, const char* what) {
  if (const auto executor = main_executor()) {
    executor->post(std::move(work));
    return;
  }
  report_error(std::string("no main executor: ") + what + " dropped");
}

}  // namespace pq::services
