#include "pqplatform/error_record.h"

#include <cstring>

namespace pq {

std::string posix_error_text(int error_number) {
  char buffer[256];
  // The GNU form may answer a static text instead of filling the buffer.
  const char* text = strerror_r(error_number, buffer, sizeof buffer);
  return text != nullptr ? text : "Unknown error";
}

ErrorRecord posix_error_record(int error_number) {
  return ErrorRecord{"posix", error_number, posix_error_text(error_number)};
}

}  // namespace pq
