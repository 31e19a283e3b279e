/*
 * Delivers named notifications to registered callbacks, on the posting thread and in registration
 * order. post() gathers the matching registrations under the mutex, then calls them with it
 * released. An observer added during a post is not called by that post, and one removed before its
 * turn is skipped.
 */
#include "pqplatform/notification_center.h"

#include <algorithm>

namespace pq {

struct NotificationCenter::Registration {
  std::string name;
  const void* owner;
  Callback callback;
  bool removed = false;  // under the center's mutex
};

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed: observers may post while the process exits.
  static NotificationCenter* const center = new NotificationCenter;
  return *center;
}

void NotificationCenter::addObserver(const std::string& name, const void* owner, Callback callback) {
  auto registration = std::make_shared<Registration>(Registration{name, owner, std::move(callback)});
  std::lock_guard lock(mutex_);
  registrations_.push_back(std::move(registration));
}

// Drops the owner's registrations under every name at once.
void NotificationCenter::removeObserver(const void* owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(registrations_, [owner](const std::shared_ptr<Registration>& registration) {
    if (registration->owner != owner) return false;
    // A post under way may still hold this registration in its snapshot; the flag tells it to pass
    // over it.
    registration->removed = true;
    return true;
  });
}

void NotificationCenter::post(const std::string& name, const void* object) {
  // A snapshot, so callbacks may add and remove observers while the post runs.
  std::vector<std::shared_ptr<Registration>> matching;
  {
    std::lock_guard lock(mutex_);
    for (const auto& registration : registrations_)
      if (registration->name == name) matching.push_back(registration);
  }
  for (const auto& registration : matching) {
    {
      std::lock_guard lock(mutex_);
      if (registration->removed) continue;
    }
    // Runs unlocked, so a removal on another thread does not wait for a callback that has passed
    // the check.
    registration->callback(object);
  }
}

}  // namespace pq
