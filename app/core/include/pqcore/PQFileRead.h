#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pqcore/PQFileIdentity.h"

// What decides whether the photo may be replaced in place.
struct PQFileLockFacts {
  bool known = false;          // every fact below could be read
  unsigned inodeFlags = 0;     // FS_IOC_GETFLAGS, 0 where the file system keeps none
  bool readOnlyMount = false;
};

struct PQFileReadResult {
  int error = 0;  // 0, or the errno of the failed step (EINVAL: not a regular file; ENOMEM)
  std::vector<uint8_t> bytes;
  PQFileIdentity identity;
  PQFileLockFacts lockFacts;  // read only when asked
};

// Reads a regular file whole, to its end. Anything else (folder, FIFO, device) is
// refused without waiting on it.
PQFileReadResult pq_read_whole_file(const std::string& path, bool readLockFacts);

// The permission bits deny this user writing (for root: no write bit at all), the
// file is immutable or append-only, it lies on a read-only mount, or any of that
// could not be read.
bool pq_file_is_locked(const PQFileIdentity& identity, const PQFileLockFacts& facts);
