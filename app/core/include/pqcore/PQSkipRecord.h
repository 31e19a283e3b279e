#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One photo that was not optimized, with its result code. Immutable.
class PQSkipRecord {
 public:
  PQSkipRecord(std::string path, int32_t operationResult);
  static std::shared_ptr<const PQSkipRecord> skipRecordWithPath(const std::string& path, int32_t operationResult);

  const std::string& path() const { return path_; }
  int32_t operationResult() const { return operationResult_; }
  // The reason text, a blank, the path.
  std::string description() const;

 private:
  const std::string path_;
  const int32_t operationResult_;
};
