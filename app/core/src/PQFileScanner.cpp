/*
 * Walks files and folders and hands accepted files to a delegate, on a serial queue for a normal
 * run or in the calling thread for a probe. doRun works through a shared list of entries, counting
 * the files of an entry in one turn and processing them in a later one; both passes use
 * enumerateURL with a different block. lock_ guards the list and the running flag, and clearing
 * that flag is how abort stops a folder walk. A block that returns false ends the walk. Without a
 * delegate no file is accepted.
 */
#include "pqcore/PQFileScanner.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "pqplatform/reference_time.h"

namespace {

constexpr double kDistantFuture = std::numeric_limits<double>::infinity();

// Trailing slashes go first, so "/photos/trip/" gives "trip". For "/" the result is empty, which
// is why processFolder tests the name before looking at its first character.
std::string last_component(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const auto slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string path_extension(const std::string& name) {
  const auto dot = name.rfind('.');
  // A leading dot marks a hidden name, not an extension: ".backupdb" gives nothing, while
  // "Old.backupdb" gives "backupdb".
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool is_folder(const std::string& path) {
  struct stat info{};
  // stat follows links, so a base URL that is a link to a folder is walked; entry_kind sets apart
  // the links found inside a folder.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Names in a stable order; an unreadable folder lists as empty.
std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

enum class EntryKind { Folder, LinkToFolder, Other };

EntryKind entry_kind(const std::string& path) {
  struct stat info{};
  if (::lstat(path.c_str(), &info) != 0) return EntryKind::Other;
  if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
  if (S_ISLNK(info.st_mode) && is_folder(path)) return EntryKind::LinkToFolder;
  return EntryKind::Other;
}

}  // namespace

PQFileScanner::PQFileScanner() : queue_(std::make_unique<pq::SerialQueue>("com.nodx.pressola.scan")) {}

PQFileScanner::~PQFileScanner() {
  abort();
  queue_.reset();
}

double PQFileScanner::now() const { return clock_ ? clock_() : pq::monotonic_seconds(); }

void PQFileScanner::addURL(const std::string& url) {
  std::lock_guard lock(lock_);
  // No count yet and not processed: doRun picks the next step for an entry from these two fields.
  urls_.push_back(std::make_shared<Entry>(Entry{url, std::nullopt, false}));
}

// The test and the additions share one lock, as do the last search and the clearing of the flag in
// doRun, so a run cannot end between them and drop the new entries. On false nothing was added.
bool PQFileScanner::addURLsIfRunning(const std::vector<std::string>& urls) {
  std::lock_guard lock(lock_);
  if (!running_) return false;
  for (const auto& url : urls) urls_.push_back(std::make_shared<Entry>(Entry{url, std::nullopt, false}));
  return true;
}

void PQFileScanner::run() {
  std::lock_guard lock(lock_);
  if (running_) return;
  // Set before the work is queued, so a second call to run cannot queue it twice.
  running_ = true;
  queue_->async([this] { doRun(); });
}

void PQFileScanner::abort() {
  std::lock_guard lock(lock_);
  urls_.clear();
  running_ = false;
}

bool PQFileScanner::running() const {
  std::lock_guard lock(lock_);
  return running_;
}

void PQFileScanner::drain() {
  // A task on the queue that waited for the queue would wait for itself.
  if (queue_->isCurrent()) return;
  queue_->sync([] {});
}

void PQFileScanner::doRun() {
  {
    std::lock_guard lock(lock_);
    running_ = true;
  }
  if (delegate_) delegate_->willRun();
  for (;;) {
    // Shared ownership keeps the entry alive when abort clears urls_ while it is being worked on
    // outside the lock.
    std::shared_ptr<Entry> chosen;
    bool counting = false;
    {
      std::lock_guard lock(lock_);
      if (!running_) break;
      // Uncounted entries come before processing, so URLs added in mid-run are counted first. If A
      // is counted and B has just arrived, the next turn counts B and the one after it processes
      // A.
      for (const auto& entry : urls_) {
        if (!entry->fileCount) {
          chosen = entry;
          counting = true;
          break;
        }
      }
      if (!chosen) {
        for (const auto& entry : urls_) {
          if (!entry->didProcess) {
            chosen = entry;
            break;
          }
        }
      }
      if (!chosen) {
        urls_.clear();
        running_ = false;
        break;
      }
    }
    if (counting) {
      if (delegate_) delegate_->willCountFilesInURL(chosen->url);
      const uint64_t count = countFilesInURL(chosen->url);
      chosen->fileCount = count;
      if (delegate_) delegate_->didCountFilesInURL(chosen->url, count);
    } else {
      const bool goOn = processURL(chosen->url);
      chosen->didProcess = true;
      if (!goOn) {
        std::lock_guard lock(lock_);
        urls_.clear();
        running_ = false;
      }
    }
  }
  if (delegate_) delegate_->didRun();
}

uint64_t PQFileScanner::countFilesInURL(const std::string& url) {
  uint64_t count = 0;
  enumerateURL(url, 0, [&](const std::string&, const PQScanContextRef&) {
    ++count;
    currentURLFileCount_ = count;
    return true;
  });
  currentURLFileCount_ = 0;
  return count;
}

bool PQFileScanner::processURL(const std::string& url) {
  return enumerateURL(url, 0, [this](const std::string& path, const PQScanContextRef& context) {
    return delegate_ ? delegate_->processFileAtPath(path, context) : false;
  });
}

bool PQFileScanner::enumerateURL(const std::string& url, double timeout, const Block& block) {
  // A timeout of zero or less means no deadline at all, not one that has already passed.
  const double deadline = timeout <= 0 ? kDistantFuture : now() + timeout;
  const PQScanContextRef context = delegate_ ? delegate_->contextForBaseURL(url) : nullptr;
  if (is_folder(url)) {
    const std::string name = last_component(url);
    if (delegate_) delegate_->willProcessDirectory(name, context);
    uint64_t counter = 0;
    const bool result = processFolder(url, block, deadline, context, counter);
    if (delegate_) delegate_->didProcessDirectory(name, context);
    return result;
  }
  if (delegate_ && delegate_->shouldProcessFileAtPath(url)) return block(url, context);
  return true;
}

bool PQFileScanner::processFolder(const std::string& folder, const Block& block, double deadline,
                                  const PQScanContextRef& context, uint64_t& iterationCounter) {
  const std::string name = last_component(folder);
  // A skipped folder returns true, because false would also end the walk through its siblings. The
  // base folder is held to the same test.
  if (path_extension(name) == "backupdb" || (!name.empty() && name[0] == '.')) return true;

  bool result = true;
  for (const std::string& entry : folder_entries(folder)) {
    const std::string path = folder + "/" + entry;
    switch (entry_kind(path)) {
      case EntryKind::Folder:
        if (!delegate_ || delegate_->shouldEnterDirectoryAtPath(path, context)) {
          if (delegate_) delegate_->willProcessDirectory(entry, context);
          result = processFolder(path, block, deadline, context, iterationCounter);
          if (delegate_) delegate_->didProcessDirectory(entry, context);
        }
        break;
      case EntryKind::LinkToFolder:
        // Never followed: a link back up would walk forever.
        break;
      case EntryKind::Other:
        if (entry[0] != '.' && delegate_ && delegate_->shouldProcessFileAtPath(path)) result = block(path, context);
        break;
    }
    ++iterationCounter;
    // The counter is shared by all levels of the recursion, so the clock is read once per 100
    // entries of the whole walk, not of each folder.
    if (iterationCounter % 100 == 0 && now() > deadline) {
      timeoutFlag_ = true;
      result = false;
    }
    if (!running()) result = false;
    // Leaving at the first false keeps a later entry from overwriting it, and carries the stop up
    // through every level.
    if (!result) break;
  }
  return result;
}

bool PQFileScanner::runSynchronousProbeWithTimeout(double timeout) {
  std::lock_guard lock(lock_);
  // processFolder gives up when running() is false, so the flag has to be set although nothing is
  // queued. That call takes lock_ again on this thread, so the mutex has to allow re-entry.
  running_ = true;
  timeoutFlag_ = false;
  bool found = false;
  double remaining = timeout;
  const auto entries = urls_;
  for (const auto& entry : entries) {
    const double start = now();
    enumerateURL(entry->url, remaining, [&found](const std::string&, const PQScanContextRef&) {
      found = true;
      return false;
    });
    if (found) break;
    remaining -= now() - start;
    // Passing on zero would mean no deadline to enumerateURL, so the loop must end here. With 2
    // seconds allowed and 1.5 spent on the first URL, the second gets 0.5.
    if (remaining <= 0) break;
  }
  running_ = false;
  return found;
}

bool PQFileScanner::probeForEligbleFilesInURLs(const std::vector<std::string>& urls, PQFileScannerDelegate* delegate,
                                               double timeout, Clock clock) {
  PQFileScanner scanner;
  scanner.setDelegate(delegate);
  scanner.setClock(std::move(clock));
  for (const auto& url : urls) scanner.addURL(url);
  const bool found = scanner.runSynchronousProbeWithTimeout(timeout);
  scanner.setDelegate(nullptr);
  return found;
}
