#pragma once

#include <memory>

#include "pqplatform/dispatch_queue.h"
#include "pqplatform/main_executor.h"

namespace pq::services {

// The main executor; without one installed the drop of the named work is
// reported, since nothing would ever run it.
std::shared_ptr<MainExecutor> main_executor_or_report(const char* what);

// Posts the work to the main executor, or drops it as above.
void post_to_main(Work work, const char* what);

}  // namespace pq::services
