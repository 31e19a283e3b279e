#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pqplatform/dispatch_queue.h"

// The delegate's per-walk state: a mutable string dictionary it owns.
using PQScanContext = std::map<std::string, std::string>;
using PQScanContextRef = std::shared_ptr<PQScanContext>;

class PQFileScannerDelegate {
 public:
  virtual ~PQFileScannerDelegate() = default;

  virtual void willRun() = 0;
  virtual void didRun() = 0;
  virtual PQScanContextRef contextForBaseURL(const std::string& url) = 0;
  // No stops the run.
  virtual bool processFileAtPath(const std::string& path, const PQScanContextRef& context) = 0;
  virtual bool shouldProcessFileAtPath(const std::string& path) = 0;
  virtual void willCountFilesInURL(const std::string& url) = 0;
  virtual void didCountFilesInURL(const std::string& url, uint64_t count) = 0;
  virtual void willProcessDirectory(const std::string& name, const PQScanContextRef& context) = 0;
  virtual void didProcessDirectory(const std::string& name, const PQScanContextRef& context) = 0;
  // Asked before a walk enters a folder below a dropped one; no skips it without a trace.
  virtual bool shouldEnterDirectoryAtPath(const std::string& /*path*/, const PQScanContextRef& /*context*/) {
    return true;
  }
};

// Walks the URLs of a job on its own serial queue: every URL known is counted
// before the next one is processed.
class PQFileScanner : public std::enable_shared_from_this<PQFileScanner> {
 public:
  static constexpr const char* PQFileScannerURLKey = "PQFileScannerURLKey";
  static constexpr const char* PQFileScannerFileCountKey = "PQFileScannerFileCountKey";
  static constexpr const char* PQFileScannerDidProcessURL = "PQFileScannerDidProcessURL";

  // Seconds on a clock that never steps back; replaceable for tests.
  using Clock = std::function<double()>;

  PQFileScanner();
  ~PQFileScanner();

  void setDelegate(PQFileScannerDelegate* delegate) { delegate_ = delegate; }
  void addURL(const std::string& url);
  // Appends only while a run is in progress, so the running loop is sure to take them.
  bool addURLsIfRunning(const std::vector<std::string>& urls);
  void run();
  void abort();
  bool running() const;
  uint64_t currentURLFileCount() const { return currentURLFileCount_.load(); }
  bool timeoutFlag() const { return timeoutFlag_.load(); }
  void setClock(Clock clock) { clock_ = std::move(clock); }

  // Waits until the queue has run everything handed to it so far (tests, shutdown).
  void drain();

  static bool probeForEligbleFilesInURLs(const std::vector<std::string>& urls, PQFileScannerDelegate* delegate,
                                         double timeout, Clock clock = nullptr);

 private:
  struct Entry {
    std::string url;
    std::optional<uint64_t> fileCount;
    bool didProcess = false;
  };
  using Block = std::function<bool(const std::string& path, const PQScanContextRef& context)>;

  void doRun();
  uint64_t countFilesInURL(const std::string& url);
  bool processURL(const std::string& url);
  bool enumerateURL(const std::string& url, double timeout, const Block& block);
  bool processFolder(const std::string& folder, const Block& block, double deadline, const PQScanContextRef& context,
                     uint64_t& iterationCounter);
  bool runSynchronousProbeWithTimeout(double timeout);
  double now() const;

  std::unique_ptr<pq::SerialQueue> queue_;
  PQFileScannerDelegate* delegate_ = nullptr;
  mutable std::recursive_mutex lock_;
  // Entries are shared so the loop can mark one outside the lock while abort empties the list.
  std::vector<std::shared_ptr<Entry>> urls_;
  bool running_ = false;
  std::atomic<bool> timeoutFlag_{false};
  std::atomic<uint64_t> currentURLFileCount_{0};
  Clock clock_;
};
