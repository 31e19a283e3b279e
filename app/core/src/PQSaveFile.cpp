#include "pqcore/PQSaveFile.h"

#include <fcntl.h>

#include <cerrno>

#include "pqcore/PQLog.h"
#include "pqcore/PQTemporaryFile.h"
#include "pqplatform/error_record.h"
#include "pqplatform/file_system.h"

namespace {

bool fail(const std::string& destination, int error, std::string* reason) {
  const std::string text = pq::posix_error_text(error);
  pq_log(PQLogLevelError, "save file: %s could not be saved: %s (%d)", destination.c_str(), text.c_str(), error);
  if (reason) *reason = text;
  return false;
}

}  // namespace

bool pq_save_file(const std::string& destination, std::span<const uint8_t> bytes, mode_t mode, std::string* reason) {
  const std::string folder = pq_path_folder(destination);
  const std::string name = pq_path_last_component(destination);
  if (name.empty()) return fail(destination, EISDIR, reason);

  pq::fs::UniqueFd folderFd(pq::fs::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd.valid()) return fail(destination, errno, reason);
  std::string temporaryName;
  const int fd = pq_create_temporary_file(folderFd.get(), name, mode, &temporaryName);
  if (fd < 0) return fail(destination, errno, reason);

  int error = pq_fill_temporary_file(fd, bytes);
  // The rename replaces whatever the name held, a link included, and never follows it.
  if (error == 0 && pq::fs::renameat(folderFd.get(), temporaryName, folderFd.get(), name) != 0) error = errno;
  if (error != 0) {
    pq::fs::unlinkat(folderFd.get(), temporaryName, 0);
    return fail(destination, error, reason);
  }
  // The new file is in place; a folder that cannot be flushed only loses the
  // guarantee that the rename survives a power loss.
  if (pq::fs::fsync(folderFd.get()) != 0)
    pq_log(PQLogLevelError, "save file: error syncing folder: %s (%d)", folder.c_str(), errno);
  return true;
}

bool pq_save_file(const std::string& destination, std::string_view text, mode_t mode, std::string* reason) {
  return pq_save_file(destination, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), mode, reason);
}
