#pragma once

#include "pqplatform/dispatch_queue.h"

namespace pq::services {

// Posts the work to the main executor; without one installed the work is dropped
// and the drop reported, since nothing would ever run it.
void post_to_main(Work work, const char* what);

}  // namespace pq::services
