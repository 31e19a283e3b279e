#pragma once

#include <QString>

#include "pquikit/text.h"
#include "pquikit/view.h"

// A text that clicks pass through: its hit test finds no view, so the press reaches what
// lies behind it.
class PQClickTransparentTextField : public pq::kit::View {
  Q_OBJECT

 public:
  explicit PQClickTransparentTextField(const pq::kit::Rect& frame = {});

  const pq::kit::AttributedString& attributedStringValue() const { return text_; }
  void setAttributedStringValue(const pq::kit::AttributedString& text);

  View* hitTest(pq::kit::Point) override { return nullptr; }

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;

 private:
  pq::kit::AttributedString text_;
};
