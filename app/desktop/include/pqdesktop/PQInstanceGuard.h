#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLocalServer;
class QLockFile;

// One running program per user: two would overwrite each other's totals and
// launch count. The first start holds a lock file in a folder only this user
// can enter and listens on a local socket beside it; a later start asks it, with
// one byte, to bring its window forward, and then ends. Main thread only; the
// application object must exist, and its event loop serves later starts.
class PQInstanceGuard {
 public:
  enum class Claim {
    First,           // this process holds the lock and listens for later starts
    AlreadyRunning,  // another start holds it and was asked to raise its window
    Unguarded,       // no private folder or lock could be had; the program runs unguarded
  };

  static constexpr char kRaiseRequest = 'R';
  static constexpr char kRaiseReply = 'K';
  // A later start retries this long while the first is not listening yet,
  static constexpr int kConnectPatienceMs = 5000;
  // then waits this long for the reply.
  static constexpr int kReplyPatienceMs = 5000;
  // A peer that sends nothing is dropped after this long.
  static constexpr int kIdlePeerMs = 5000;
  static constexpr int kMaxPeers = 8;

  // $XDG_RUNTIME_DIR/pressola, else the configuration folder, each made 0700 and
  // refused when another user owns it; empty when neither will do.
  static std::string defaultFolder();

  explicit PQInstanceGuard(std::string folder = defaultFolder());
  ~PQInstanceGuard();
  PQInstanceGuard(const PQInstanceGuard&) = delete;
  PQInstanceGuard& operator=(const PQInstanceGuard&) = delete;

  // Decides once; later calls answer the same. A later start blocks here for at
  // most the two patience times.
  Claim claim();
  // Runs each time a later start asks; may be set after claim().
  void setRaiseHandler(std::function<void()> handler);

  // First: whether later starts can reach this one.
  bool listening() const;
  // AlreadyRunning: whether the first start replied.
  bool firstInstanceAnswered() const { return answered_; }

  std::string lockPath() const;
  std::string socketPath() const;

 private:
  void listen();
  void acceptPeers();
  bool askFirstToRaise() const;

  std::string folder_;
  std::optional<Claim> claim_;
  bool answered_ = false;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  std::shared_ptr<int> peers_;
  std::function<void()> raiseHandler_;
};
