#pragma once

#include <atomic>
#include <functional>
#include <thread>

// SIGINT, SIGTERM and SIGHUP end the program in order, never in the middle of
// a photo: the first one hands one call to the main executor; later ones change
// nothing.
class PQSignalWatcher {
 public:
  // Blocks the three signals in the calling thread. main() calls it before any
  // thread starts, so every thread inherits the mask and only the watcher sees them.
  static void blockQuitSignals();

  // Starts watching on a thread of its own; quitInOrder runs on the main executor
  // (pq::main_executor()) at the first signal.
  explicit PQSignalWatcher(std::function<void()> quitInOrder);
  ~PQSignalWatcher();
  PQSignalWatcher(const PQSignalWatcher&) = delete;
  PQSignalWatcher& operator=(const PQSignalWatcher&) = delete;

  // Signals taken so far, the ignored ones included.
  int receivedCount() const { return received_.load(); }
  bool quitRequested() const { return handedOver_.load(); }

 private:
  void watch();

  std::function<void()> quitInOrder_;
  int signalFd_ = -1;
  int stopFd_ = -1;
  int setupErrno_ = 0;
  std::atomic<int> received_{0};
  std::atomic<bool> handedOver_{false};
  std::thread thread_;
};
