#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Every file access of the application core goes through these thin wrappers over
// the system calls, so that a test can make any single call fail. Each returns what
// the system call returns and leaves errno set the same way.
namespace pq::fs {

enum class Call {
  Open,
  OpenAt,
  Read,
  Write,
  Close,
  Fstat,
  FstatAt,
  Stat,
  Fchmod,
  Fchown,
  Fsync,
  Fstatvfs,
  InodeFlags,
  RenameAt,
  RenameAtNoReplace,
  LinkAt,
  UnlinkAt,
  Mkdir,
  Realpath,
};

const char* call_name(Call call);

// The test seam: asked before every call. A non-zero answer is an errno value; the
// call is then not made and fails with it. Process-wide; null removes the hook.
using FaultHook = std::function<int(Call call)>;
void set_fault_hook(FaultHook hook);

// Installs a hook for one scope.
class ScopedFaultHook {
 public:
  explicit ScopedFaultHook(FaultHook hook) { set_fault_hook(std::move(hook)); }
  ~ScopedFaultHook() { set_fault_hook(nullptr); }
  ScopedFaultHook(const ScopedFaultHook&) = delete;
  ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;
};

int open(const std::string& path, int flags, mode_t mode = 0);
int openat(int dirfd, const std::string& name, int flags, mode_t mode = 0);
ssize_t read(int fd, void* buffer, size_t count);
ssize_t write(int fd, const void* buffer, size_t count);
int close(int fd);
int fstat(int fd, struct stat* info);
int fstatat(int dirfd, const std::string& name, struct stat* info, int flags);
int stat(const std::string& path, struct stat* info);
int fchmod(int fd, mode_t mode);
int fchown(int fd, uid_t owner, gid_t group);
int fsync(int fd);
int fstatvfs(int fd, struct statvfs* info);
// The inode flags (immutable, append-only, ...) of an open file.
int inode_flags(int fd, unsigned* flags);
int renameat(int from_dirfd, const std::string& from, int to_dirfd, const std::string& to);
// Fails with EEXIST when the target exists; EINVAL or ENOSYS where the file system
// or kernel cannot tell.
int renameat_noreplace(int from_dirfd, const std::string& from, int to_dirfd, const std::string& to);
int linkat(int from_dirfd, const std::string& from, int to_dirfd, const std::string& to);
int unlinkat(int dirfd, const std::string& name, int flags);
int mkdir(const std::string& path, mode_t mode);
// None on failure, with errno set.
std::optional<std::string> realpath(const std::string& path);

// Writes every byte, going on after short writes and interruptions; 0, or the errno.
int write_all(int fd, const void* buffer, size_t count);

// Closes on destruction; the close result is of no interest on that path.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset() {
    if (fd_ >= 0) pq::fs::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace pq::fs
