#include "pqcore/PQSkipRecord.h"

#include "pqcore/PQCompressionOperationResult.h"

PQSkipRecord::PQSkipRecord(std::string path, int32_t operationResult)
    : path_(std::move(path)), operationResult_(operationResult) {}

std::shared_ptr<const PQSkipRecord> PQSkipRecord::skipRecordWithPath(const std::string& path, int32_t operationResult) {
  return std::make_shared<const PQSkipRecord>(path, operationResult);
}

std::string PQSkipRecord::description() const {
  return PQCompressionOperationResultString(operationResult_) + " " + path_;
}
