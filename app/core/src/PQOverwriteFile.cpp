#include "pqcore/PQOverwriteFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "pqcore/PQLog.h"
#include "pqcore/PQTemporaryFile.h"
#include "pqplatform/error_record.h"
#include "pqplatform/file_system.h"

namespace {

constexpr const char* kMethodName = "-[NSData(PQOverwriteFile) overwriteURL:]";

void log_error_line(const char* format, int error_number) {
  pq_log(PQLogLevelError, format, pq::posix_error_text(error_number).c_str(), static_cast<long>(error_number));
}

// The owner and group where this user may set them; only a refusal is forgiven.
int copy_ownership(int fd, const PQFileIdentity& original) {
  if (pq::fs::fchown(fd, original.owner, original.group) == 0) return 0;
  if (errno != EPERM) return errno;
  if (pq::fs::fchown(fd, static_cast<uid_t>(-1), original.group) == 0 || errno == EPERM) return 0;
  return errno;
}

// Everything up to a complete, flushed and closed temporary file; 0 or the errno.
int fill_temporary_file(int fd, std::span<const uint8_t> data, const PQFileIdentity& original) {
  pq::fs::UniqueFd file(fd);
  if (const int error = pq::fs::write_all(file.get(), data.data(), data.size())) return error;
  if (const int error = copy_ownership(file.get(), original)) return error;
  // After the owner change, which may clear set-id bits.
  if (pq::fs::fchmod(file.get(), original.mode & 07777) != 0) return errno;
  if (pq::fs::fsync(file.get()) != 0) return errno;
  if (pq::fs::close(file.release()) != 0) return errno;
  return 0;
}

bool fail(const std::string& path, const std::optional<std::string>& temporary) {
  pq_log(PQLogLevelError, "url path: %s, temp file url: %s", path.c_str(),
         temporary ? temporary->c_str() : "(null)");
  return false;
}

}  // namespace

bool PQOverwriteFile::overwriteURL(std::span<const uint8_t> data, const std::string& path,
                                   const PQFileIdentity& expected) {
  // A link stays a link: the photo it points to is replaced in its own folder.
  const std::optional<std::string> target = pq::fs::realpath(path);
  if (!target) {
    pq_log(PQLogLevelError, "%s failed to find a temp url for url %s", kMethodName, path.c_str());
    return fail(path, std::nullopt);
  }
  const std::string folder = pq_path_folder(*target);
  const std::string name = pq_path_last_component(*target);

  pq::fs::UniqueFd folderFd(pq::fs::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::string temporaryName;
  const int temporaryFd = folderFd.valid() ? pq_create_temporary_file(folderFd.get(), name, 0600, &temporaryName) : -1;
  if (temporaryFd < 0) {
    pq_log(PQLogLevelError, "%s failed to find a temp url for url %s", kMethodName, path.c_str());
    return fail(path, std::nullopt);
  }
  const std::string temporaryPath = (folder == "/" ? "" : folder) + "/" + temporaryName;
  const auto removeTemporary = [&] { pq::fs::unlinkat(folderFd.get(), temporaryName, 0); };

  if (const int error = fill_temporary_file(temporaryFd, data, expected)) {
    log_error_line("overwriteURL: error writing to temp file: %s (%ld)", error);
    removeTemporary();
    return fail(path, temporaryPath);
  }

  // The photo must still be the file whose bytes were optimized.
  struct stat now {};
  if (pq::fs::fstatat(folderFd.get(), name, &now, AT_SYMLINK_NOFOLLOW) != 0) {
    log_error_line("overwriteURL: error calling replaceItemAtURL: %s (%ld)", errno);
    removeTemporary();
    return fail(path, temporaryPath);
  }
  if (!S_ISREG(now.st_mode) || !pq_file_identity(now).sameFileUnchanged(expected)) {
    pq_log(PQLogLevelError, "overwriteURL: error calling replaceItemAtURL: %s (%ld)",
           "the original changed since it was read", 0L);
    removeTemporary();
    return fail(path, temporaryPath);
  }

  if (pq::fs::renameat(folderFd.get(), temporaryName, folderFd.get(), name) != 0) {
    log_error_line("overwriteURL: error calling replaceItemAtURL: %s (%ld)", errno);
    removeTemporary();
    return fail(path, temporaryPath);
  }

  // The photo holds the new bytes now; a folder that cannot be flushed only loses
  // the guarantee that the rename survives a power loss.
  if (pq::fs::fsync(folderFd.get()) != 0)
    log_error_line("overwriteURL: error syncing folder: %s (%ld)", errno);
  return true;
}
