#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>

// What identifies the photo that was read, to see just before replacing it that
// it is still the same file, unchanged.
struct PQFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t size = 0;
  timespec modified{};
  nlink_t links = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;

  // Same device, inode, size, modification time and link count.
  bool sameFileUnchanged(const PQFileIdentity& other) const;
};

PQFileIdentity pq_file_identity(const struct stat& info);

