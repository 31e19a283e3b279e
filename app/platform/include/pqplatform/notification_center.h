#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pq {

// Named notifications between parts of the application. A post calls every
// observer of its name at once, on the posting thread, in registration order.
// Observers are keyed by an owner pointer that the center never dereferences.
class NotificationCenter {
 public:
  // The object is whatever the poster names (often itself), or null.
  using Callback = std::function<void(const void* object)>;

  static NotificationCenter& defaultCenter();

  void addObserver(const std::string& name, const void* owner, Callback callback);
  // Removes every registration of the owner; one removed while a post is under
  // way is not called after its removal.
  void removeObserver(const void* owner);
  void post(const std::string& name, const void* object);

 private:
  struct Registration;

  std::mutex mutex_;
  std::vector<std::shared_ptr<Registration>> registrations_;
};

}  // namespace pq
