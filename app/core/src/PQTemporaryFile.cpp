#include "pqcore/PQTemporaryFile.h"

#include <fcntl.h>

#include <cerrno>

#include "pqplatform/file_system.h"

namespace {
// Beyond this many taken names something is wrong with the folder; give up.
constexpr int kMaximumAttempts = 10000;
}  // namespace

std::string pq_temporary_file_name(const std::string& name, int attempt) {
  if (attempt == 0) return name + ".pressola";
  return name + "-" + std::to_string(attempt) + ".pressola";
}

int pq_create_temporary_file(int dirfd, const std::string& name, mode_t mode, std::string* taken) {
  for (int attempt = 0; attempt < kMaximumAttempts; ++attempt) {
    const std::string candidate = pq_temporary_file_name(name, attempt);
    const int fd =
        pq::fs::openat(dirfd, candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      *taken = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

int pq_fill_temporary_file(int fd, std::span<const uint8_t> data) {
  pq::fs::UniqueFd file(fd);
  if (const int error = pq::fs::write_all(file.get(), data.data(), data.size())) return error;
  if (pq::fs::fsync(file.get()) != 0) return errno;
  if (pq::fs::close(file.release()) != 0) return errno;
  return 0;
}

std::string pq_path_folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string pq_path_last_component(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
