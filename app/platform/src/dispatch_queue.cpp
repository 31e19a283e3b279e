/*
 * Runs posted work on background threads: the serial queue has one thread and so keeps posting
 * order, while the global queue shares one list among several workers. async() appends under the
 * mutex and wakes a thread; loop() takes the front item and runs it with the mutex released, so
 * work may post more work. The destructors ask the loops to stop, then join them.
 */
#include "pqplatform/dispatch_queue.h"

#include <algorithm>
#include <future>

namespace pq {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), thread_([this] { loop(); }) {}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SerialQueue::async(Work work) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
  }
  wake_.notify_one();
}

// Must not be called from the queue's own thread: the new item could start only after the current
// one returns, which would be waiting here. Capturing by reference works because this frame stays
// until the item has run.
void SerialQueue::sync(Work work) {
  std::promise<void> done;
  auto finished = done.get_future();
  async([&] {
    work();
    done.set_value();
  });
  finished.wait();
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

void SerialQueue::loop() {
  for (;;) {
    Work work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      // Stopping ends the wait but not the loop; only an empty list does, so work still pending at
      // destruction is run first.
      if (pending_.empty()) return;
      work = std::move(pending_.front());
      pending_.pop_front();
    }
    work();
  }
}

GlobalQueue::GlobalQueue(unsigned workers) {
  workers = std::max(1u, workers);
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { loop(); });
}

GlobalQueue::~GlobalQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

GlobalQueue& GlobalQueue::defaultPriority() {
  // Never destroyed: work may still be running while the process exits.
  static GlobalQueue* const queue = new GlobalQueue(std::max(2u, std::thread::hardware_concurrency()));
  return *queue;
}

void GlobalQueue::async(Work work) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void GlobalQueue::loop() {
  for (;;) {
    Work work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (pending_.empty()) return;
      work = std::move(pending_.front());
      pending_.pop_front();
    }
    work();
  }
}

}  // namespace pq
