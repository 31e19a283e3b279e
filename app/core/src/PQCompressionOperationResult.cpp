#include "pqcore/PQCompressionOperationResult.h"

#include <array>

#include "pqcore/PQLog.h"

namespace {

struct ResultEntry {
  const char* text;
  bool isError;
};

constexpr std::array<ResultEntry, 14> kResults = {{
    {"Sucess", false},
    {"Failed To LoadImageData", true},
    {"Image New Failed", true},
    {"Info Failed", true},
    {"Recompress Failed", true},
    {"Recompress Negative", false},
    {"Image Already Processed", false},
    {"Image Exceeds Megapixel Limit", false},
    {"File Locked", false},
    {"Failed To Create Destination Directory", true},
    {"Write Failed", true},
    {"Out of Memory", true},
    {"File is hard link", false},
    {"Image highly compressed", false},
}};

bool known(int32_t code) { return code >= 0 && code < static_cast<int32_t>(kResults.size()); }

}  // namespace

bool PQCompressionOperationResultIsError(int32_t code) {
  if (!known(code)) {
    pq_log(PQLogLevelError, "PQCompressionOperationResultIsError, unknown result type (%d)", code);
    return true;
  }
  return kResults[static_cast<size_t>(code)].isError;
}

std::string PQCompressionOperationResultString(int32_t code) {
  if (!known(code)) {
    pq_log(PQLogLevelError, "PQCompressionOperationResultString, unknown result type (%d)", code);
    return "";
  }
  return kResults[static_cast<size_t>(code)].text;
}
