/*
 * Plain values that carry a job's state and counts between threads; they have no locking of their
 * own, so PQJob holds its enumerations in atomics and PQJobCounters guards its pairs with a mutex.
 */
#pragma once

#include <cstdint>

// The enumerations and count pairs of the job model; all stored as signed 32-bit.

enum PQOperationMode : int32_t {
  PQOperationModeOverwrite = 0,
  PQOperationModeExport = 1,
};

enum PQURLSourceType : int32_t {
  PQURLSourceTypeDrag = 0,
  PQURLSourceTypeOpen = 1,
  PQURLSourceTypeChoose = 2,
};

enum PQJobStatus : int32_t {
  PQJobStatusNew = 0,
  PQJobStatusCounting = 1,
  PQJobStatusRunning = 2,
  PQJobStatusAborting = 3,
  PQJobStatusClosed = 4,
};

enum PQJobResult : int32_t {
  PQJobResultNone = 0,
  PQJobResultCompleted = 1,
  PQJobResultAborted = 2,
  PQJobResultNothingScheduled = 3,
};

// Zero stands apart: pq_memory_claim_factor gives 6 for it and 18 for any other mode, and
// overwriting in place forces it.
enum PQResizeMode : int32_t {
  PQResizeModeNone = 0,
  PQResizeModeSmall = 1,
  PQResizeModeMedium = 2,
  PQResizeModeLarge = 3,
  PQResizeModeLimitWidth = 4,
  PQResizeModeLimitHeight = 5,
  PQResizeModeLimitLongEdge = 6,
  PQResizeModeLimitShortEdge = 7,
};

// No member defaults, so a local needs braces, as in {0, 0}, to start from zero.
struct PQIOCount {
  uint64_t totalInput;
  uint64_t totalOutput;
  bool operator==(const PQIOCount&) const = default;
};

// Codes 5, 13 and 8 together give negative 2, locked 1 and zero elsewhere.
struct PQItemSkipCount {
  uint64_t negative;            // codes 5 and 13
  uint64_t alreadyOptimized;    // 6
  uint64_t locked;              // 8
  uint64_t megapixelsExceeded;  // 7
  uint64_t other;               // every other non-zero code
  bool operator==(const PQItemSkipCount&) const = default;
};
