#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pq {

using Work = std::function<void()>;

// Runs its work one item at a time, in submission order, on one thread of its own.
// Destruction runs what is still queued, then joins the thread.
class SerialQueue {
 public:
  explicit SerialQueue(std::string label);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void async(Work work);
  // Waits until the work has run; must not be called from the queue itself.
  void sync(Work work);
  bool isCurrent() const;
  const std::string& label() const { return label_; }

 private:
  void loop();

  std::string label_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> pending_;
  bool stopping_ = false;
  std::thread thread_;
};

// A pool of worker threads taking work in submission order; the one global
// queue of default priority lives for the whole process.
class GlobalQueue {
 public:
  explicit GlobalQueue(unsigned workers);
  ~GlobalQueue();
  GlobalQueue(const GlobalQueue&) = delete;
  GlobalQueue& operator=(const GlobalQueue&) = delete;

  static GlobalQueue& defaultPriority();

  void async(Work work);
  unsigned workerCount() const { return static_cast<unsigned>(threads_.size()); }

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> pending_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace pq
