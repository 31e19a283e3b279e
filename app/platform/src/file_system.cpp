/*
 * Wraps the POSIX and Linux file calls and lets an optional hook make a chosen call fail, so that
 * error paths can be provoked at will. Most results follow the system calls, -1 with errno set;
 * realpath() answers none instead, and write_all() returns the errno itself. Interrupted calls are
 * repeated by open(), openat(), fsync() and write_all(), while the other wrappers pass EINTR on to
 * the caller.
 */
#include "pqplatform/file_system.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace pq::fs {

namespace {

std::mutex hook_mutex;
FaultHook hook;
// Lets calls skip the mutex while no hook is set. It is stored after the hook, under the same
// mutex.
std::atomic<bool> hook_set{false};

// The errno the hook wants this call to fail with, or 0.
int injected(Call call) {
  if (!hook_set.load(std::memory_order_acquire)) return 0;
  FaultHook current;
  {
    std::lock_guard lock(hook_mutex);
    // The copy is called unlocked, so a slow hook does not hold up other threads and a hook may
    // replace itself.
    current = hook;
  }
  return current ? current(call) : 0;
}

// Returns from the enclosing function before the system call is made, so an injected failure
// leaves the file untouched. The do-while makes the macro a single statement that is closed by the
// semicolon after it.
#define PQ_FS_FAULT(call, failure)  \
  do {                              \
    if (const int e = injected(call)) { \
      errno = e;                    \
      return failure;               \
    }                               \
  } while (0)

}  // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new one.
const char* call_name(Call call) {
  switch (call) {
    case Call::Open: return "open";
    case Call::OpenAt: return "openat";
    case Call::Read: return "read";
    case Call::Write: return "write";
    case Call::Close: return "close";
    case Call::Fstat: return "fstat";
    case Call::FstatAt: return "fstatat";
    case Call::Stat: return "stat";
    case Call::Fchmod: return "fchmod";
    case Call::Fchown: return "fchown";
    case Call::Fsync: return "fsync";
    case Call::Fstatvfs: return "fstatvfs";
    case Call::InodeFlags: return "inode_flags";
    case Call::RenameAt: return "renameat";
    case Call::RenameAtNoReplace: return "renameat_noreplace";
    case Call::LinkAt: return "linkat";
    case Call::UnlinkAt: return "unlinkat";
    case Call::Mkdir: return "mkdir";
    case Call::Realpath: return "realpath";
  }
  return "?";
}

void set_fault_hook(FaultHook replacement) {
  std::lock_guard lock(hook_mutex);
  hook = std::move(replacement);
  hook_set.store(static_cast<bool>(hook), std::memory_order_release);
}

int open(const std::string& path, int flags, mode_t mode) {
  PQ_FS_FAULT(Call::Open, -1);
  int fd;
  // The hook was asked once, before this loop, so an injected EINTR reaches the caller and is not
  // retried.
  do fd = ::open(path.c_str(), flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int openat(int dirfd, const std::string& name, int flags, mode_t mode) {
  PQ_FS_FAULT(Call::OpenAt, -1);
  int fd;
  do fd = ::openat(dirfd, name.c_str(), flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t read(int fd, void* buffer, size_t count) {
  PQ_FS_FAULT(Call::Read, -1);
  return ::read(fd, buffer, count);
}

// A single attempt: a short count or EINTR goes back to the caller. write_all() deals with both.
ssize_t write(int fd, const void* buffer, size_t count) {
  PQ_FS_FAULT(Call::Write, -1);
  return ::write(fd, buffer, count);
}

int close(int fd) {
  if (const int e = injected(Call::Close)) {
    // Linux releases the descriptor even when close reports an error.
    ::close(fd);
    errno = e;
    return -1;
  }
  // Not repeated on EINTR: the descriptor is already released, and its number may by then belong
  // to a file another thread has opened.
  return ::close(fd);
}

int fstat(int fd, struct stat* info) {
  PQ_FS_FAULT(Call::Fstat, -1);
  return ::fstat(fd, info);
}

int fstatat(int dirfd, const std::string& name, struct stat* info, int flags) {
  PQ_FS_FAULT(Call::FstatAt, -1);
  return ::fstatat(dirfd, name.c_str(), info, flags);
}

int stat(const std::string& path, struct stat* info) {
  PQ_FS_FAULT(Call::Stat, -1);
  return ::stat(path.c_str(), info);
}

int fchmod(int fd, mode_t mode) {
  PQ_FS_FAULT(Call::Fchmod, -1);
  return ::fchmod(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  PQ_FS_FAULT(Call::Fchown, -1);
  return ::fchown(fd, owner, group);
}

int fsync(int fd) {
  PQ_FS_FAULT(Call::Fsync, -1);
  int result;
  do result = ::fsync(fd);
  while (result != 0 && errno == EINTR);
  return result;
}

int fstatvfs(int fd, struct statvfs* info) {
  PQ_FS_FAULT(Call::Fstatvfs, -1);
  return ::fstatvfs(fd, info);
}

int inode_flags(int fd, unsigned* flags) {
  PQ_FS_FAULT(Call::InodeFlags, -1);
  // The kernel reads and writes an int here whatever the macro's declared type says.
  int value = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &value) != 0) return -1;
  *flags = static_cast<unsigned>(value);
  return 0;
}

int renameat(int from_dirfd, const std::string& from, int to_dirfd, const std::string& to) {
  PQ_FS_FAULT(Call::RenameAt, -1);
  return ::renameat(from_dirfd, from.c_str(), to_dirfd, to.c_str());
}

// RENAME_NOREPLACE makes the kernel refuse with EEXIST when the target exists, in one atomic step
// that a check followed by a rename could not give. A file system without support for the flag
// answers EINVAL.
int renameat_noreplace(int from_dirfd, const std::string& from, int to_dirfd, const std::string& to) {
  PQ_FS_FAULT(Call::RenameAtNoReplace, -1);
  return static_cast<int>(
      ::syscall(SYS_renameat2, from_dirfd, from.c_str(), to_dirfd, to.c_str(), RENAME_NOREPLACE));
}

int linkat(int from_dirfd, const std::string& from, int to_dirfd, const std::string& to) {
  PQ_FS_FAULT(Call::LinkAt, -1);
  // With flags 0 a symbolic link is linked itself, not the file it points to.
  return ::linkat(from_dirfd, from.c_str(), to_dirfd, to.c_str(), 0);
}

int unlinkat(int dirfd, const std::string& name, int flags) {
  PQ_FS_FAULT(Call::UnlinkAt, -1);
  return ::unlinkat(dirfd, name.c_str(), flags);
}

int mkdir(const std::string& path, mode_t mode) {
  PQ_FS_FAULT(Call::Mkdir, -1);
  return ::mkdir(path.c_str(), mode);
}

std::optional<std::string> realpath(const std::string& path) {
  PQ_FS_FAULT(Call::Realpath, std::nullopt);
  // Given a null buffer, the system call allocates the result with malloc, so it has to be
  // released with free, even if building the string throws.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

// Returns 0 or an errno. It goes through the write() above, so the hook is asked for each chunk
// and can fail a file half way. After an error, part of the data may already be written.
int write_all(int fd, const void* buffer, size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  // A short write just moves the start of the next chunk. 2.5 GiB goes out as 1, 1 and 0.5 GiB
  // when each call writes all it is given.
  while (done < count) {
    // Linux moves at most about 2 GiB per call; asking for less keeps the result in range.
    const size_t chunk = count - done < (size_t{1} << 30) ? count - done : (size_t{1} << 30);
    const ssize_t wrote = write(fd, bytes + done, chunk);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Zero bytes sets no errno and could repeat without end, so it is made an error.
    if (wrote == 0) return EIO;
    done += static_cast<size_t>(wrote);
  }
  return 0;
}

}  // namespace pq::fs
