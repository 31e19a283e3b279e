/*
 * Draws a window's close or minimize button as one picture per state and reports finished clicks
 * to a delegate. The mouse-over and highlight setters store a flag and call adjustState, which
 * picks the state that draw then looks up by name. Mouse events go to press_, which decides
 * whether a release counts as a click.
 */
#include "pqui/PQWindowButton.h"

#include <string>

#include "pqui/PQImageDrawings.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"

using pq::kit::Image;
using pq::kit::ImageLibrary;
using pq::kit::MouseEvent;
using pq::kit::Rect;

std::optional<Image> PQWindowButton::imageForType(int32_t type, int32_t state) {
  pq_register_image_drawings();
  std::string name = "window_button";
  if (type == kClose) name += "_close";
  if (type == kMinimize) name += "_minimize";
  switch (state) {
    case kNormal:
      name += "_normal";
      break;
    case kMouseOver:
      name += "_mouseover";
      break;
    case kPressed:
      name += "_pressed";
      break;
    case kBackground:
      name += "_background";
      break;
    default:
      break;
  }
  return ImageLibrary::named(name);
}

PQWindowButton::PQWindowButton(int32_t type, PQWindowButtonDelegate* delegate) : type_(type), delegate_(delegate) {
  pq_register_image_drawings();
  // Only the size comes from the picture; without one the frame stays as it was.
  if (auto image = imageForType(type, kNormal)) setFrame({{0, 0}, image->size()});
}

// Pressed beats mouse-over, which beats the key window's normal look. With no delegate the resting
// state is background.
void PQWindowButton::adjustState() {
  int32_t state = kBackground;
  if (clickHilight_) {
    state = kPressed;
  } else if (mouseOver_) {
    state = kMouseOver;
  } else if (delegate_ && delegate_->isKeyWindow()) {
    state = kNormal;
  }
  if (state == state_) return;
  state_ = state;
  setNeedsDisplay();
}

void PQWindowButton::setMouseOver(bool mouseOver) {
  if (mouseOver == mouseOver_) return;
  mouseOver_ = mouseOver;
  adjustState();
}

void PQWindowButton::setClickHilight(bool clickHilight) {
  if (clickHilight == clickHilight_) return;
  clickHilight_ = clickHilight;
  adjustState();
}

void PQWindowButton::mouseDown(const MouseEvent&) { press_.press(); }

void PQWindowButton::mouseDragged(const MouseEvent& event) { press_.drag(bounds().contains(event.location)); }

void PQWindowButton::mouseUp(const MouseEvent&) {
  // release() comes first, so the press ends even when there is no delegate.
  if (press_.release() && delegate_) delegate_->windowButton(*this, true);
}

void PQWindowButton::draw(pq::kit::Canvas& canvas, const Rect&) {
  if (auto image = imageForType(type_, state_)) canvas.drawImage(*image, pq::kit::Point{0, 0});
}
