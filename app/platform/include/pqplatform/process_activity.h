#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pq {

// Keeps the system from idling the process while a scan runs. Linux has no
// counterpart without a further dependency, so its form does nothing.
class ProcessActivity {
 public:
  using Token = uint64_t;
  virtual ~ProcessActivity() = default;

  virtual Token begin(uint64_t options, const std::string& reason) = 0;
  virtual void end(Token token) = 0;
};

class NullProcessActivity final : public ProcessActivity {
 public:
  Token begin(uint64_t options, const std::string& reason) override;
  void end(Token token) override;
};

// Records every call, for tests.
class RecordingProcessActivity final : public ProcessActivity {
 public:
  struct Entry {
    bool began;  // false for an end
    Token token;
    uint64_t options;
    std::string reason;
  };

  Token begin(uint64_t options, const std::string& reason) override;
  void end(Token token) override;

  std::vector<Entry> entries() const;
  size_t activeCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  Token next_ = 1;
};

// The process's activity service; the null form unless one was installed.
std::shared_ptr<ProcessActivity> process_activity();
void set_process_activity(std::shared_ptr<ProcessActivity> activity);

}  // namespace pq
