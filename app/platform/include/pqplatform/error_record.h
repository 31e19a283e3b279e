#pragma once

#include <string>

namespace pq {

// A platform error kept with a result: its domain, number and text.
struct ErrorRecord {
  std::string domain;
  long code = 0;
  std::string description;
  bool operator==(const ErrorRecord&) const = default;
};

// Domain "posix", the number and strerror's text.
ErrorRecord posix_error_record(int error_number);

// strerror's text, safe from any thread.
std::string posix_error_text(int error_number);

}  // namespace pq
