#pragma once

#include <functional>
#include <string>

namespace pq {

// Where the platform layer reports its errors. The application's start-up points
// it at its diagnostic log; until then the texts go to standard error.
using ErrorSink = std::function<void(const std::string& message)>;

void set_error_sink(ErrorSink sink);
void report_error(const std::string& message);

}  // namespace pq
