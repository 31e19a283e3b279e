/*
 * Reads a regular file whole into memory and tells whether the current user is kept from writing
 * to it. One descriptor serves the type check, the identity, the bytes and the lock facts, so they
 * all describe the same file even if the path is renamed meanwhile. Failures come back as errno
 * values in the result. The lock question is answered separately, from the saved identity and
 * facts, without opening the file again.
 */
#include "pqcore/PQFileRead.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <vector>

#include "pqplatform/file_system.h"

namespace {

int read_to_end(int fd, int64_t expected, std::vector<uint8_t>& bytes) {
  try {
    // The size is a hint only: the file may grow or shrink while it is read.
    size_t capacity = expected > 0 ? static_cast<size_t>(expected) + 1 : 65536;
    // The extra byte leaves room for the read that reports the end: a 10-byte file gets 11, so the
    // second read returns 0 without growing the buffer.
    bytes.resize(capacity);
    size_t filled = 0;
    for (;;) {
      // A read into no space returns 0 and would pass for the end of the file, so a full buffer
      // grows first: 65536 becomes 163840.
      if (filled == bytes.size()) bytes.resize(bytes.size() + bytes.size() / 2 + 65536);
      const ssize_t got = pq::fs::read(fd, bytes.data() + filled, bytes.size() - filled);
      if (got < 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        bytes.clear();
        return error;
      }
      if (got == 0) break;
      filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    bytes.shrink_to_fit();
    return 0;
  } catch (const std::bad_alloc&) {
    bytes.clear();
    bytes.shrink_to_fit();
    return ENOMEM;
  } catch (const std::length_error&) {
    bytes.clear();
    return ENOMEM;
  }
}

PQFileLockFacts read_lock_facts(int fd) {
  PQFileLockFacts facts;
  unsigned flags = 0;
  if (pq::fs::inode_flags(fd, &flags) != 0) {
    // A file system without inode flags has none to deny writing.
    if (errno != ENOTTY && errno != ENOTSUP && errno != EINVAL && errno != ENOSYS) return facts;
    flags = 0;
  }
  struct statvfs volume {};
  if (pq::fs::fstatvfs(fd, &volume) != 0) return facts;
  facts.inodeFlags = flags;
  facts.readOnlyMount = (volume.f_flag & ST_RDONLY) != 0;
  // Set only after both queries worked; pq_file_is_locked takes unknown facts as locked.
  facts.known = true;
  return facts;
}

bool in_group(gid_t group) {
  // getgroups need not list the effective group, so that one is compared on its own.
  if (getegid() == group) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<size_t>(i)] == group) return true;
  return false;
}

}  // namespace

PQFileReadResult pq_read_whole_file(const std::string& path, bool readLockFacts) {
  PQFileReadResult result;
  // Non-blocking, so that a FIFO named like a photo is refused rather than waited on.
  pq::fs::UniqueFd fd(pq::fs::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) {
    result.error = errno;
    return result;
  }
  struct stat info {};
  if (pq::fs::fstat(fd.get(), &info) != 0) {
    result.error = errno;
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = EINVAL;
    return result;
  }
  result.identity = pq_file_identity(info);
  if (const int error = read_to_end(fd.get(), static_cast<int64_t>(info.st_size), result.bytes)) {
    result.error = error;
    return result;
  }
  if (readLockFacts) result.lockFacts = read_lock_facts(fd.get());
  return result;
}

bool pq_file_is_locked(const PQFileIdentity& identity, const PQFileLockFacts& facts) {
  if (!facts.known) return true;
  if ((facts.inodeFlags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0) return true;
  if (facts.readOnlyMount) return true;
  const uid_t user = geteuid();
  // Root may write whatever the mode says, so only a file with no write bit at all counts as
  // locked: 0444 does, 0644 does not.
  if (user == 0) return (identity.mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  // The first class that matches decides alone, as in the kernel: for mode 0464 the owner is
  // locked out although the group may write.
  if (user == identity.owner) return (identity.mode & S_IWUSR) == 0;
  if (in_group(identity.group)) return (identity.mode & S_IWGRP) == 0;
  return (identity.mode & S_IWOTH) == 0;
}
