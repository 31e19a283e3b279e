/*
 * Works out the program's per-user folders from the XDG variables, falling back for data,
 * configuration and state to folders below the home folder. Each path function answers an empty
 * string when it finds no absolute base. They only build names; nothing is created until
 * make_private_folders() is called, which answers false for an empty path, so their results can be
 * passed straight to it.
 */
#include "pqplatform/app_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace pq {

namespace {

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // With HOME unset or relative, the password database is asked. The entry's texts point into
  // buffer, so the folder has to be copied into the returned string before buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

// XDG variables count only when they hold an absolute path.
std::string xdg_folder(const char* variable, const char* fallback_below_home) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
  const std::string home = home_folder();
  if (home.empty()) return {};
  return home + "/" + fallback_below_home;
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string application_support_path() {
  const std::string base = xdg_folder("XDG_DATA_HOME", ".local/share");
  return base.empty() ? base : base + "/pressola";
}

std::string configuration_path() {
  const std::string base = xdg_folder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base + "/pressola";
}

std::string state_path() {
  const std::string base = xdg_folder("XDG_STATE_HOME", ".local/state");
  return base.empty() ? base : base + "/pressola";
}

std::string runtime_path() {
  if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value != nullptr && value[0] == '/')
    return std::string(value) + "/pressola";
  return {};
}

bool make_private_folders(const std::string& path) {
  if (path.empty()) return false;
  if (is_folder(path)) return true;
  // The search starts past the leading slash: for /a/b/c the parents tried are /a and /a/b. A
  // parent that cannot be made shows up when the last mkdir fails.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (!parent.empty() && !is_folder(parent)) mkdir(parent.c_str(), 0700);
  }
  // EEXIST may mean that another process made the folder first; the check below still turns away a
  // plain file of that name.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return is_folder(path);
}

}  // namespace pq
