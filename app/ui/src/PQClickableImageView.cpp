/*
 * Shows an optional picture centred in the view and calls the action when a press ends.
 */
#include "pqui/PQClickableImageView.h"

#include <algorithm>

#include "pquikit/canvas.h"

using namespace pq::kit;

void PQClickableImageView::setImage(std::optional<Image> image) {
  image_ = std::move(image);
  update();
}

void PQClickableImageView::mouseUp(const MouseEvent&) {
  if (!pressed_) return;
  pressed_ = false;
  if (action_) {
    Action action = action_;
    action(*this);
  }
}

void PQClickableImageView::draw(Canvas& canvas, const Rect&) {
  if (!image_ || image_->size().width <= 0 || image_->size().height <= 0) return;
  Rect b = bounds();
  Size s = image_->size();
  // The 1.0 keeps small pictures from being enlarged: 200 by 100 in a 100 by 100 view is drawn 100
  // by 50.
  double scale = std::min({1.0, b.width / s.width, b.height / s.height});
  double w = s.width * scale, h = s.height * scale;
  canvas.drawImage(*image_, Rect(b.midX() - w / 2, b.midY() - h / 2, w, h));
}
