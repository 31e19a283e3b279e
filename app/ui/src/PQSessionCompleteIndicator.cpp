#include "pqui/PQSessionCompleteIndicator.h"

#include <QGuiApplication>

#include "PQDialogSupport.h"
#include "pqui/PQLocalizedText.h"
#include "pqcore/PQUtilities.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/font.h"
#include "pquikit/image_library.h"

using pq::kit::AttributedString;
using pq::kit::Canvas;
using pq::kit::Image;
using pq::kit::ImageLibrary;
using pq::kit::MouseEvent;
using pq::kit::Rect;
using pq::kit::Size;

namespace {

constexpr float kTracking = 50;
constexpr const char* kArrowNormal = "main_session_complete_view_skipped_button_n";
constexpr const char* kArrowPressed = "main_session_complete_view_skipped_button_h";

struct Variant {
  double captionPoints;
  double skippedPoints;
  double captionLift;  // with skipped photos; 1 without
  double skippedDrop;
};

constexpr Variant kLarge{14, 12, 10, 9};
constexpr Variant kSmall{12, 11, 9, 7};

pq::kit::TextAttributes attributes(double points, pq::kit::Color color) {
  return pq_text("Roboto-Light", points, color, kTracking);
}

Size image_size(const char* name) {
  auto image = ImageLibrary::named(name);
  return image ? image->size() : Size{};
}

}  // namespace

PQSessionCompleteIndicator::PQSessionCompleteIndicator(uint64_t skipCount, bool zelome)
    : skipCount_(skipCount), zelome_(zelome) {
  pq_register_image_drawings();
  auto background = backgroundImageForSkipCount(skipCount, zelome);
  setFrame({0, 0, background ? background->size().width : 0, background ? background->size().height : 0});
}

std::optional<Image> PQSessionCompleteIndicator::backgroundImageForSkipCount(uint64_t skipCount, bool zelome) {
  std::string name = std::string(zelome ? "zelome" : "main") + "_session_complete" + (skipCount ? "_skipped" : "");
  return ImageLibrary::named(name);
}

void PQSessionCompleteIndicator::setClickHilight(bool hilight) {
  if (hilight == clickHilight_) return;
  clickHilight_ = hilight;
  setNeedsDisplay();
}

void PQSessionCompleteIndicator::setMouseOver(bool over) {
  if (over == mouseOver_) return;
  mouseOver_ = over;
  setNeedsDisplay();
}

AttributedString PQSessionCompleteIndicator::captionString() const {
  const Variant& v = zelome_ ? kSmall : kLarge;
  return {pq_localized_text("SESSION COMPLETED"), attributes(v.captionPoints, pq_gaugeColor())};
}

AttributedString PQSessionCompleteIndicator::skipCountString() const {
  const Variant& v = zelome_ ? kSmall : kLarge;
  const QString text = skipCount_ == 1 ? pq_localized_text("One photo was skipped")
                                       : pq_localized_text("%lu photos were skipped").replace("%lu", QString::number(skipCount_));
  pq::kit::Color color = pq_mediumTextColor();
  if (mouseOver_) color = pq_gaugeColor();
  if (clickHilight_) color = pq_gaugeHilightColor();
  return {text, attributes(v.skippedPoints, color)};
}

PQSessionCompleteIndicator::Layout PQSessionCompleteIndicator::viewLayout() const {
  const Variant& v = zelome_ ? kSmall : kLarge;
  const double cx = bounds().midX(), cy = bounds().midY();
  Layout layout;
  const Size caption = captionString().size();
  const double lift = skipCount_ ? v.captionLift : 1;
  layout.captionRect = {cx - caption.width / 2, cy - caption.height / 2 + lift, caption.width + 1, caption.height};
  if (skipCount_ == 0) return layout;
  const Size skipped = skipCountString().size();
  layout.skippedTextRect = {cx - skipped.width / 2, cy - skipped.height / 2 - v.skippedDrop, skipped.width + 1,
                            skipped.height};
  const Size arrow = image_size(kArrowNormal);
  layout.arrowButtonRect = {layout.skippedTextRect.maxX() + 3, layout.skippedTextRect.midY() - arrow.height / 2 - 2,
                            arrow.width, arrow.height};
  layout.clickRect = layout.skippedTextRect.united(layout.arrowButtonRect);
  return layout;
}

void PQSessionCompleteIndicator::draw(Canvas& canvas, const Rect&) {
  // No clearing first: a child widget paints over its parent's drawing, and clearing
  // would cut a hole through the window.
  canvas.save();
  if (auto background = backgroundImageForSkipCount(skipCount_, zelome_)) canvas.drawImage(*background, bounds());
  const Layout layout = viewLayout();
  canvas.drawText(captionString(), layout.captionRect);
  if (skipCount_) {
    canvas.drawText(skipCountString(), layout.skippedTextRect);
    if (auto arrow = ImageLibrary::named(clickHilight_ ? kArrowPressed : kArrowNormal))
      canvas.drawImage(*arrow, layout.arrowButtonRect);
  }
  canvas.restore();
}

// Presses outside the skipped line, and every press without one, change nothing.
void PQSessionCompleteIndicator::mouseDown(const MouseEvent& event) {
  if (skipCount_ == 0 || !viewLayout().clickRect.contains(event.location)) return;
  press_.press();
}

void PQSessionCompleteIndicator::mouseDragged(const MouseEvent& event) {
  press_.drag(viewLayout().clickRect.contains(event.location));
}

void PQSessionCompleteIndicator::mouseUp(const MouseEvent&) {
  if (press_.release() && action_) action_(*this);
}

void PQSessionCompleteIndicator::mouseMoved(const MouseEvent& event) {
  if (!tracksMouse() || QGuiApplication::applicationState() != Qt::ApplicationActive) return;
  setMouseOver(viewLayout().clickRect.contains(event.location));
}
