#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pqcore/PQJob.h"
#include "pqplatform/error_record.h"

// The per-file result: written by the compression operation, read by the core and
// the displays.
using PQByteBuffer = std::shared_ptr<const std::vector<uint8_t>>;
using PQResultValue = std::variant<std::string, int32_t, int64_t, double, PQByteBuffer, pq::ErrorRecord, PQPresentationImage>;
using PQResultDictionary = std::map<std::string, PQResultValue>;

inline constexpr const char* PQFilePathKey = "PQFilePathKey";
inline constexpr const char* PQFileProcessingResultCode = "PQFileProcessingResultCode";
inline constexpr const char* PQFileProcessingErrorDetails = "PQFileProcessingErrorDetails";
inline constexpr const char* PQCompressedFileData = "PQCompressedFileData";
inline constexpr const char* PQInputLength = "PQInputLength";
inline constexpr const char* PQOutputLength = "PQOutputLength";
inline constexpr const char* PQInputMegapixels = "PQInputMegapixels";
inline constexpr const char* PQProcessingTime = "PQProcessingTime";
inline constexpr const char* PQPresentationImageKey = "PQPresentationImage";

// The value under a key when it is there with that type.
template <typename T>
std::optional<T> pq_result_value(const PQResultDictionary& result, const std::string& key) {
  const auto found = result.find(key);
  if (found == result.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&found->second)) return *value;
  return std::nullopt;
}
