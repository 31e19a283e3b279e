/*
 * Turns a stat result into a small identity record, and compares two such records to tell whether
 * a file is still the same one with the same content.
 */
#include "pqcore/PQFileIdentity.h"

// Mode, owner and group are left out, so a chmod alone still counts as unchanged.
bool PQFileIdentity::sameFileUnchanged(const PQFileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         links == other.links;
}

PQFileIdentity pq_file_identity(const struct stat& info) {
  PQFileIdentity identity;
  identity.device = info.st_dev;
  identity.inode = info.st_ino;
  identity.size = static_cast<int64_t>(info.st_size);
  identity.modified = info.st_mtim;
  identity.links = info.st_nlink;
  identity.mode = info.st_mode;
  identity.owner = info.st_uid;
  identity.group = info.st_gid;
  return identity;
}
