#pragma once

#include <functional>
#include <optional>

#include "pquikit/image.h"
#include "pquikit/view.h"

// An image view that acts as a button: the release of a press that began on it sends the
// action, wherever the pointer is then. The image is centred, scaled down to fit.
class PQClickableImageView : public pq::kit::View {
  Q_OBJECT

 public:
  using Action = std::function<void(PQClickableImageView&)>;

  explicit PQClickableImageView(const pq::kit::Rect& frame = {}) : View(frame) {}

  const std::optional<pq::kit::Image>& image() const { return image_; }
  void setImage(std::optional<pq::kit::Image> image);
  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  void mouseDown(const pq::kit::MouseEvent&) override { pressed_ = true; }
  void mouseDragged(const pq::kit::MouseEvent&) override {}
  void mouseUp(const pq::kit::MouseEvent& event) override;

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;

 private:
  std::optional<pq::kit::Image> image_;
  Action action_;
  bool pressed_ = false;
};
