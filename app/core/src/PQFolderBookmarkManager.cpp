/*
 * Remembers folders under settings keys, with a cache in front of the settings. The manager hands
 * out one shared bookmark per key, so callers using the same key see the same cached path. A
 * bookmark loads its path on first use and later answers from memory. Only absolute paths are
 * accepted, both when loading and when saving.
 */
#include "pqcore/PQFolderBookmarkManager.h"

#include <filesystem>

#include "pqcore/PQLog.h"
#include "pqcore/PQUserDefaults.h"
#include "pqplatform/utf8.h"

PQFolderBookmark::PQFolderBookmark(std::string key) : key_(std::move(key)) {}

std::optional<std::string> PQFolderBookmark::url() {
  {
    std::lock_guard lock(mutex_);
    // isValid_ means that the settings were consulted, not that a folder was found; a cached
    // nullopt is an answer too and spares another lookup.
    if (isValid_) return url_cache_;
  }
  std::optional<std::string> found;
  if (const auto stored = PQUserDefaults::defaultsObjectForKey(key_); stored && stored->is_string()) {
    const auto path = stored->get<std::string>();
    if (!path.empty() && path.front() == '/') found = path;
  }
  setCachedURL(found);
  return found;
}

void PQFolderBookmark::setURL(const std::optional<std::string>& url) {
  std::string path;
  if (url && !url->empty()) {
    std::error_code error;
    // A relative path is tied to the current directory now, since a later run may start elsewhere:
    // "pics" under /home/a becomes /home/a/pics.
    const auto absolute = std::filesystem::absolute(*url, error);
    path = error ? *url : absolute.string();
  }
  if (path.empty() || path.front() != '/') {
    PQUserDefaults::setDefaultsObject(std::nullopt, key_);
    setCachedURL(std::nullopt);
    return;
  }
  // The settings file holds UTF-8 text only; saving such a path changed would
  // point the next run at another folder, so it is remembered for this run alone.
  if (pq::is_valid_utf8(path)) {
    PQUserDefaults::setDefaultsObject(nlohmann::json(path), key_);
  } else {
    pq_log(PQLogLevelError, "folder %s under %s is not UTF-8 text; remembered for this run only", path.c_str(),
           key_.c_str());
    // A folder saved earlier under this key would otherwise come back in the next run.
    PQUserDefaults::setDefaultsObject(std::nullopt, key_);
  }
  setCachedURL(path);
}

// Does not load anything: before the first url() or setURL() this is simply the initial value.
std::optional<std::string> PQFolderBookmark::cachedURL() const {
  std::lock_guard lock(mutex_);
  return url_cache_;
}

bool PQFolderBookmark::isValid() const {
  std::lock_guard lock(mutex_);
  return isValid_;
}

void PQFolderBookmark::setCachedURL(const std::optional<std::string>& url) {
  std::lock_guard lock(mutex_);
  url_cache_ = url;
  isValid_ = true;
}

std::shared_ptr<PQFolderBookmarkManager> PQFolderBookmarkManager::sharedManager() {
  static const std::shared_ptr<PQFolderBookmarkManager> manager = std::make_shared<PQFolderBookmarkManager>();
  return manager;
}

std::shared_ptr<PQFolderBookmark> PQFolderBookmarkManager::folderBookmarkForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  // The lookup inserts an empty pointer for a new key, which is filled in under the same lock, so
  // two threads cannot end up with different bookmarks.
  auto& bookmark = bookmarks_[key];
  if (!bookmark) bookmark = std::make_shared<PQFolderBookmark>(key);
  return bookmark;
}

std::optional<std::string> PQFolderBookmarkManager::urlForKey(const std::string& key) {
  return folderBookmarkForKey(key)->url();
}

void PQFolderBookmarkManager::setURL(const std::optional<std::string>& url, const std::string& key) {
  folderBookmarkForKey(key)->setURL(url);
}
