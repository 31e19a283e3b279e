// Where the instance lock and socket live: a folder no other user can enter.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pqdesktop/PQInstanceGuard.h"
#include "pqplatform/app_folders.h"
#include "pqplatform/file_system.h"

namespace {

// Made 0700 when missing, tightened when looser; refused when it is a link or
// another user owns it, since then that user could take the socket's name.
bool is_private_folder(const std::string& path) {
  if (path.empty() || !pq::make_private_folders(path)) return false;
  pq::fs::UniqueFd folder(pq::fs::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (!folder.valid() || pq::fs::fstat(folder.get(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  if ((info.st_mode & 077) != 0 && pq::fs::fchmod(folder.get(), 0700) != 0) return false;
  return true;
}

}  // namespace

std::string PQInstanceGuard::defaultFolder() {
  for (const std::string& candidate : {pq::runtime_path(), pq::configuration_path()})
    if (is_private_folder(candidate)) return candidate;
  return {};
}
