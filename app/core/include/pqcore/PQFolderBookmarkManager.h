#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// A folder remembered under one settings key, as an absolute path string.
// The key is read at most once per run; later outside changes are not seen.
class PQFolderBookmark {
 public:
  explicit PQFolderBookmark(std::string key);

  // None when nothing usable is stored: only an absolute path string counts.
  std::optional<std::string> url();
  // None removes the key; a relative path is made absolute first.
  void setURL(const std::optional<std::string>& url);

  const std::string& key() const { return key_; }
  std::optional<std::string> cachedURL() const;
  bool isValid() const;
  void setCachedURL(const std::optional<std::string>& url);

 private:
  const std::string key_;
  mutable std::mutex mutex_;
  std::optional<std::string> url_cache_;
  bool isValid_ = false;
};

class PQFolderBookmarkManager {
 public:
  static std::shared_ptr<PQFolderBookmarkManager> sharedManager();

  std::shared_ptr<PQFolderBookmark> folderBookmarkForKey(const std::string& key);
  std::optional<std::string> urlForKey(const std::string& key);
  void setURL(const std::optional<std::string>& url, const std::string& key);

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<PQFolderBookmark>> bookmarks_;
};
