#pragma once

#include <cstdint>
#include <string>

// The per-file result codes shared by the core, the skipped-files log and the analytics.
enum PQCompressionOperationResult : int32_t {
  PQCompressionOperationResultSuccess = 0,
  PQCompressionOperationResultLoadFailed = 1,
  PQCompressionOperationResultInputFailed = 2,
  PQCompressionOperationResultInfoFailed = 3,
  PQCompressionOperationResultRecompressFailed = 4,
  PQCompressionOperationResultNegative = 5,
  PQCompressionOperationResultAlreadyProcessed = 6,
  PQCompressionOperationResultMegapixelLimit = 7,
  PQCompressionOperationResultFileLocked = 8,
  PQCompressionOperationResultDestinationFolderFailed = 9,
  PQCompressionOperationResultWriteFailed = 10,
  PQCompressionOperationResultOutOfMemory = 11,
  PQCompressionOperationResultHardLink = 12,
  PQCompressionOperationResultHighlyCompressed = 13,
};

// Unknown codes answer yes, with an E line in the log.
bool PQCompressionOperationResultIsError(int32_t code);
// The reason text (not localized); unknown codes answer the empty text, with an E line.
std::string PQCompressionOperationResultString(int32_t code);
