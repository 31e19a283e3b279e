#pragma once

#include <QString>
#include <optional>

#include "pquikit/color.h"
#include "pquikit/font.h"
#include "pquikit/view.h"

class QLineEdit;

// A text field that shows and edits its text vertically centred: a frameless, transparent
// QLineEdit sits at the drawing rect, so display and editing share one place. The
// placeholder is drawn by the field itself whenever it is not empty (owners clear it while
// the field holds text).
class PQVerticallyCenteredTextFieldCell : public pq::kit::View {
  Q_OBJECT

 public:
  explicit PQVerticallyCenteredTextFieldCell(const pq::kit::Rect& frame = {});

  const QString& pqPlaceholderText() const { return placeholder_; }
  // Empty: no placeholder.
  void setPqPlaceholderText(const QString& text);
  double pqHorizontalMargin() const { return horizontalMargin_; }
  void setPqHorizontalMargin(double margin);

  const pq::kit::Font& font() const { return font_; }
  void setFont(const pq::kit::Font& font);
  void setTextColor(pq::kit::Color color);
  // Qt draws the caret in the text colour; a colour set here is drawn over it while the
  // field has focus (none: Qt's own).
  std::optional<pq::kit::Color> insertionPointColor() const;
  void setInsertionPointColor(std::optional<pq::kit::Color> color);
  QString stringValue() const;
  void setStringValue(const QString& text);
  QLineEdit& lineEdit() { return *editor_; }

  // The text's own height in the field's font.
  double naturalHeight() const;
  // Where the text goes for the bounds: the natural height centred, raised by 2 points,
  // inset by the margin left and right (while editing starts: the bounds as they are).
  pq::kit::Rect drawingRectForBounds(const pq::kit::Rect& bounds) const;
  // Editing and selecting start at the drawing rect of the frame.
  void editWithFrame(const pq::kit::Rect& frame);
  void selectWithFrame(const pq::kit::Rect& frame, int start, int length);

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;
  void layoutSubviews() override;

 private:
  void placeEditor(const pq::kit::Rect& rect);

  bool mIsEditingOrSelecting = false;
  QString placeholder_;
  double horizontalMargin_ = 0;
  pq::kit::Font font_ = pq::kit::Font::named("Roboto-Light", 14);
  QLineEdit* editor_;
};
