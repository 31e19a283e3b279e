#include "pe_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pe {
namespace {

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool read_source(const std::string& path, std::vector<unsigned char>* bytes, std::string* error) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st {};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = "not a regular file";
    return false;
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size == 0) {
    *error = "empty file";
    return false;
  }
  if (size > kMaxSourceBytes) {
    *error = "file too large";
    return false;
  }
  try {
    bytes->resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    *error = "out of memory";
    return false;
  }
  uint64_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(f.fd, bytes->data() + done, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? std::strerror(errno) : "file shrank while being read";
      return false;
    }
    done += static_cast<uint64_t>(n);
  }
  return true;
}

WriteResult write_new_file(const std::string& path, const unsigned char* data, uint64_t size,
                           std::string* error) {
  Fd f{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)};
  if (f.fd < 0) {
    if (errno == EEXIST) return WriteResult::Exists;
    *error = std::strerror(errno);
    return WriteResult::Failed;
  }
  uint64_t done = 0;
  bool ok = true;
  while (done < size) {
    const ssize_t n = ::write(f.fd, data + done, static_cast<size_t>(size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? std::strerror(errno) : "nothing written";
      ok = false;
      break;
    }
    done += static_cast<uint64_t>(n);
  }
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0 && ok) {
    *error = std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(path.c_str());
    return WriteResult::Failed;
  }
  return WriteResult::Written;
}

bool path_taken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool make_folders(const std::string& path, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  if (!std::filesystem::is_directory(path, ec)) {
    *error = "not a folder";
    return false;
  }
  return true;
}

}  // namespace pe
