#pragma once

#include <QString>
#include <optional>

#include "pquikit/color.h"
#include "pquikit/layer.h"
#include "pquikit/text.h"

// A layer that draws a text centred in its bounds, on an optional background colour.
// Setting any of the text properties redraws it.
class PQTextLayer : public pq::kit::Layer {
 public:
  const QString& text() const { return text_; }
  void setText(const QString& text);
  const pq::kit::TextAttributes& textAttributes() const { return textAttributes_; }
  void setTextAttributes(const pq::kit::TextAttributes& attributes);
  const pq::kit::AttributedString& textAttributedString() const { return textAttributedString_; }
  void setTextAttributedString(const pq::kit::AttributedString& text);
  std::optional<pq::kit::Color> textBackgroundColor() const { return textBackgroundColor_; }
  void setTextBackgroundColor(std::optional<pq::kit::Color> color);
  // The width the text may take (0: no limit); set by layoutWithLimit.
  double widthLimit() const { return widthLimit_; }

  // The attributed string when not empty, else the text with the attributes when the text
  // is not empty, else none.
  std::optional<pq::kit::AttributedString> resolveTextAttributedString() const;
  // Bounds {0, 0, w, h} of the text measured within the limit, each side rounded up to
  // whole points and then to an even number; none gives a zero rect.
  void layoutWithLimit(double width);
  // The rounding of layoutWithLimit for a measured size.
  static pq::kit::Size layoutSizeForTextSize(pq::kit::Size measured);

  void draw(pq::kit::Canvas& canvas) override;

 private:
  QString text_;
  pq::kit::TextAttributes textAttributes_;
  pq::kit::AttributedString textAttributedString_;
  std::optional<pq::kit::Color> textBackgroundColor_;
  double widthLimit_ = 0;
};
