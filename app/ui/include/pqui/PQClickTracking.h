#pragma once

#include <functional>

// The press the application's own buttons track themselves: pressed from the press on,
// the pressed look following the pointer in and out, and a click when the release comes
// with the pointer last seen inside.
class PQClickTracking {
 public:
  // setPressed shows or removes the pressed look.
  explicit PQClickTracking(std::function<void(bool)> setPressed) : setPressed_(std::move(setPressed)) {}

  bool isTracking() const { return tracking_; }
  void press();
  void drag(bool inside);
  // Ends the press; answers whether it makes a click.
  bool release();

 private:
  std::function<void(bool)> setPressed_;
  bool tracking_ = false;
  bool inside_ = false;
};
