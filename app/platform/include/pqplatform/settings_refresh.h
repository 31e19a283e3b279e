#pragma once

#include <functional>
#include <memory>

#include "pqplatform/user_defaults.h"

namespace pq {

// Runs a refresh on the main executor after settings change: a change may come on any
// thread, and a burst of changes made before the refresh has run gives one refresh. Made,
// destroyed and refreshed on the main thread; once it is gone, no refresh runs.
class SettingsRefresh {
 public:
  SettingsRefresh(std::shared_ptr<UserDefaults> defaults, std::function<void()> refresh);
  ~SettingsRefresh();
  SettingsRefresh(const SettingsRefresh&) = delete;
  SettingsRefresh& operator=(const SettingsRefresh&) = delete;

  // Schedules a refresh as a change would; any thread. Nothing without a main executor.
  void schedule();

 private:
  struct State;
  static void schedule(const std::weak_ptr<State>& weak);

  std::shared_ptr<State> state_;
  std::shared_ptr<UserDefaults> defaults_;
  UserDefaults::ObserverToken observer_ = 0;
};

}  // namespace pq
