/*
 * Supplies the process-wide activity object, whose begin() hands out a token that end() takes
 * back. One kind does nothing; the other records each begin and end in one list under its mutex.
 * The first kind is made on request whenever none is set, so process_activity() does not answer
 * null.
 */
#include "pqplatform/process_activity.h"

#include <algorithm>

namespace pq {

// One token serves for all, since end() ignores it.
ProcessActivity::Token NullProcessActivity::begin(uint64_t, const std::string&) { return 1; }
void NullProcessActivity::end(Token) {}

ProcessActivity::Token RecordingProcessActivity::begin(uint64_t options, const std::string& reason) {
  std::lock_guard lock(mutex_);
  const Token token = next_++;
  entries_.push_back({true, token, options, reason});
  return token;
}

void RecordingProcessActivity::end(Token token) {
  std::lock_guard lock(mutex_);
  // The token is not checked against earlier entries; activeCount() relies on each end having its
  // begin.
  entries_.push_back({false, token, 0, {}});
}

std::vector<RecordingProcessActivity::Entry> RecordingProcessActivity::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

size_t RecordingProcessActivity::activeCount() const {
  std::lock_guard lock(mutex_);
  const auto begun = std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.began; });
  // Entries that did not begin are ends: with 5 entries of which 3 began, 3 - (5 - 3) leaves 1
  // active.
  return static_cast<size_t>(begun) - (entries_.size() - static_cast<size_t>(begun));
}

namespace {
std::mutex activity_mutex;
std::shared_ptr<ProcessActivity> activity;
}  // namespace

std::shared_ptr<ProcessActivity> process_activity() {
  std::lock_guard lock(activity_mutex);
  if (!activity) activity = std::make_shared<NullProcessActivity>();
  return activity;
}

void set_process_activity(std::shared_ptr<ProcessActivity> replacement) {
  std::lock_guard lock(activity_mutex);
  activity = std::move(replacement);
}

}  // namespace pq
