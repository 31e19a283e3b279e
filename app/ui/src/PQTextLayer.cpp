/*
 * Lays out and draws one piece of text, centred in the layer on whole coordinates. The setters
 * only request a redraw; the bounds change in layoutWithLimit, which must be called again after a
 * change of text or attributes if the size should follow.
 */
#include "pqui/PQTextLayer.h"

#include <cmath>

#include "pquikit/canvas.h"

using namespace pq::kit;

void PQTextLayer::setText(const QString& text) {
  text_ = text;
  setNeedsDisplay();
}

void PQTextLayer::setTextAttributes(const TextAttributes& attributes) {
  textAttributes_ = attributes;
  setNeedsDisplay();
}

void PQTextLayer::setTextAttributedString(const AttributedString& text) {
  textAttributedString_ = text;
  setNeedsDisplay();
}

void PQTextLayer::setTextBackgroundColor(std::optional<Color> color) {
  textBackgroundColor_ = color;
  setNeedsDisplay();
}

std::optional<AttributedString> PQTextLayer::resolveTextAttributedString() const {
  // A non-empty attributed string wins over the plain text and its attributes.
  if (!textAttributedString_.isEmpty()) return textAttributedString_;
  if (!text_.isEmpty()) return AttributedString(text_, textAttributes_);
  return std::nullopt;
}

Size PQTextLayer::layoutSizeForTextSize(Size measured) {
  auto evenCeiling = [](double v) {
    // Rounds up to an even number: 20.3 becomes 21 and then 22, while 19.5 becomes 20.
    double c = std::ceil(v);
    return std::fmod(c, 2.0) != 0 ? c + 1 : c;
  };
  return {evenCeiling(measured.width), evenCeiling(measured.height)};
}

void PQTextLayer::layoutWithLimit(double width) {
  // Kept for draw, which must measure with the same limit to get the same line breaks.
  widthLimit_ = width;
  auto text = resolveTextAttributedString();
  Size size = text ? layoutSizeForTextSize(text->boundingSize(width)) : Size{};
  setBounds({0, 0, size.width, size.height});
}

void PQTextLayer::draw(Canvas& canvas) {
  auto text = resolveTextAttributedString();
  if (!text || text->isEmpty()) return;
  Size s = text->boundingSize(widthLimit_);
  Rect b = bounds();
  Rect box(std::round(b.midX() - s.width / 2), std::round(b.midY() - s.height / 2), s.width, s.height);
  if (textBackgroundColor_) canvas.fill(box, *textBackgroundColor_);
  canvas.drawText(*text, box);
}
