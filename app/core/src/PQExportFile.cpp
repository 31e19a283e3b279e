/*
 * Writes exported data to a destination without replacing a file already there. The folders are
 * made first, then the data goes into a temporary file in the same folder, which gets its final
 * name only when complete. If the name is taken, numbered ones are tried.
 */
#include "pqcore/PQExportFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "pqcore/PQLog.h"
#include "pqcore/PQTemporaryFile.h"
#include "pqplatform/file_system.h"

namespace {

constexpr int kMaximumNameAttempts = 10000;

// Gives the temporary file its first free destination name; 0 or the errno.
int publish(int folderFd, const std::string& temporaryName, const std::string& name, std::string* published) {
  bool canRename = true;
  for (int attempt = 0; attempt < kMaximumNameAttempts; ++attempt) {
    const std::string candidate = pq_export_name(name, attempt);
    if (canRename) {
      if (pq::fs::renameat_noreplace(folderFd, temporaryName, folderFd, candidate) == 0) {
        *published = candidate;
        return 0;
      }
      if (errno == EEXIST) continue;
      // Only these two errors mean that the rename variant is not supported; others end the
      // export. The same candidate is then tried with a link, as are all later ones.
      if (errno != EINVAL && errno != ENOSYS) return errno;
      canRename = false;  // a file system without the no-replace rename: a link cannot replace either
    }
    if (pq::fs::linkat(folderFd, temporaryName, folderFd, candidate) == 0) {
      *published = candidate;
      if (pq::fs::unlinkat(folderFd, temporaryName, 0) != 0)
        pq_log(PQLogLevelError, "export: could not remove the temporary file %s (%d)", temporaryName.c_str(), errno);
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

// Makes missing parents first by calling itself, ending at a folder that exists, at the root or at
// ".".
int pq_make_folders(const std::string& folder) {
  struct stat info {};
  if (pq::fs::stat(folder, &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const std::string parent = pq_path_folder(folder);
  if (parent != folder && parent != ".")
    if (const int error = pq_make_folders(parent)) return error;
  if (pq::fs::mkdir(folder, 0777) == 0) return 0;
  if (errno != EEXIST) return errno;
  // Made by someone else meanwhile.
  if (pq::fs::stat(folder, &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// Attempt 2 turns "photo.jpg" into "photo-2.jpg" and ".jpg" into ".jpg-2".
std::string pq_export_name(const std::string& name, int attempt) {
  if (attempt == 0) return name;
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return name + "-" + std::to_string(attempt);
  return name.substr(0, dot) + "-" + std::to_string(attempt) + name.substr(dot);
}

// Reports code 9 when the folders cannot be made and code 10 for any later failure, each with its
// errno record.
PQExportResult pq_export_file(std::span<const uint8_t> data, const std::string& destination) {
  PQExportResult result;
  const std::string folder = pq_path_folder(destination);
  const std::string name = pq_path_last_component(destination);

  if (const int error = pq_make_folders(folder)) {
    result.code = 9;
    result.error = pq::posix_error_record(error);
    return result;
  }
  const auto writeFailed = [&](int error) {
    result.code = 10;
    result.error = pq::posix_error_record(error);
    return result;
  };
  if (name.empty()) return writeFailed(EISDIR);

  pq::fs::UniqueFd folderFd(pq::fs::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd.valid()) return writeFailed(errno);
  std::string temporaryName;
  const int fd = pq_create_temporary_file(folderFd.get(), name, 0666, &temporaryName);
  if (fd < 0) return writeFailed(errno);

  std::string published;
  int error = pq_fill_temporary_file(fd, data);
  if (error == 0) error = publish(folderFd.get(), temporaryName, name, &published);
  if (error != 0) {
    // The error was saved before this call, which may change errno.
    pq::fs::unlinkat(folderFd.get(), temporaryName, 0);
    return writeFailed(error);
  }
  // The file already has its name here, so a failed sync is logged and the export still succeeds.
  if (pq::fs::fsync(folderFd.get()) != 0)
    pq_log(PQLogLevelError, "export: error syncing folder: %s (%d)", folder.c_str(), errno);
  // The root is left out so that the path reads "/a.jpg" and not "//a.jpg".
  result.writtenPath = (folder == "/" ? "" : folder) + "/" + published;
  return result;
}
