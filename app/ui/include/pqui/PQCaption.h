#pragma once

#include <QString>
#include <optional>

#include "pqui/PQSimpleColorView.h"
#include "pquikit/font.h"
#include "pquikit/text.h"

// One line of text with a font, a colour and an alignment, centred vertically in the view:
// the captions beside the preferences' panes. Setting a property does not redraw; it is
// drawn at the next redraw.
class PQCaption : public PQSimpleColorView {
  Q_OBJECT

 public:
  explicit PQCaption(const pq::kit::Rect& frame = {});

  const QString& text() const { return text_; }
  void setText(const QString& text) { text_ = text; }
  // None: the system font of 12 pt.
  const std::optional<pq::kit::Font>& font() const { return font_; }
  void setFont(std::optional<pq::kit::Font> font) { font_ = std::move(font); }
  // None: black.
  const std::optional<pq::kit::Color>& textColor() const { return textColor_; }
  void setTextColor(std::optional<pq::kit::Color> color) { textColor_ = color; }
  pq::kit::TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(pq::kit::TextAlignment alignment) { textAlignment_ = alignment; }

  // The font and colour (or their stand-ins), without kerning.
  pq::kit::TextAttributes textAttributes() const;
  // Where the text goes in the bounds: one point wider than the text, at the left edge, at
  // the right edge or centred.
  pq::kit::Rect textRect() const;

 private:
  QString text_;
  std::optional<pq::kit::Font> font_;
  std::optional<pq::kit::Color> textColor_;
  pq::kit::TextAlignment textAlignment_ = pq::kit::TextAlignment::Left;
};
