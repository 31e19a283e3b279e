/*
 * Turns settings changes into refreshes on the main executor, with one pending flag folding a
 * burst into a single posted call. The observer and the posted call hold the state weakly, so
 * neither keeps it alive.
 */
#include "pqplatform/settings_refresh.h"

#include <atomic>

#include "pqplatform/main_executor.h"

namespace pq {

struct SettingsRefresh::State {
  std::function<void()> refresh;  // read and cleared on the main thread only
  std::atomic<bool> pending{false};
};

SettingsRefresh::SettingsRefresh(std::shared_ptr<UserDefaults> defaults, std::function<void()> refresh)
    : state_(std::make_shared<State>()), defaults_(std::move(defaults)) {
  state_->refresh = std::move(refresh);
  std::weak_ptr<State> weak = state_;
  observer_ = defaults_->addObserver([weak](const std::string&) { schedule(weak); });
}

SettingsRefresh::~SettingsRefresh() {
  defaults_->removeObserver(observer_);
  state_->refresh = nullptr;
}

void SettingsRefresh::schedule() { schedule(state_); }

void SettingsRefresh::schedule(const std::weak_ptr<State>& weak) {
  auto state = weak.lock();
  // Of several threads arriving together, exchange lets one through to post.
  if (!state || state->pending.exchange(true)) return;
  auto executor = main_executor();
  if (!executor) {
    // Left set, the flag would block every later refresh.
    state->pending = false;
    return;
  }
  executor->post([weak] {
    auto state = weak.lock();
    if (!state) return;
    // Cleared before the refresh, so that a change made while it runs schedules another.
    state->pending = false;
    if (state->refresh) state->refresh();
  });
}

}  // namespace pq
