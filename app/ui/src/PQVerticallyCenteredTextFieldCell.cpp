/*
 * Wraps a line edit in a view that centres it vertically, insets it by a horizontal margin and
 * paints the placeholder itself. Font, margin and layout changes all compute the text rect anew
 * and move the editor there. During editWithFrame a flag makes that computation return its input
 * unchanged, so the order of steps there matters.
 */
#include "pqui/PQVerticallyCenteredTextFieldCell.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/text.h"

using namespace pq::kit;

namespace {

// A line edit that paints its caret in a colour of its own, after (over) Qt's.
class InsertionPointLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

  // When empty, only Qt's own caret is seen.
  std::optional<Color> caretColor;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLineEdit::paintEvent(event);
    if (!caretColor || !hasFocus() || isReadOnly()) return;
    // Qt's cursor rect is wider than the caret, which stands 5 pixels in from its left.
    const QRect r = cursorRect();
    const int width = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    QPainter painter(this);
    painter.fillRect(QRect(r.x() + 5, r.y(), width, r.height() - 1), caretColor->toQt());
  }
};

}  // namespace

PQVerticallyCenteredTextFieldCell::PQVerticallyCenteredTextFieldCell(const Rect& frame)
    : View(frame), editor_(new InsertionPointLineEdit(this)) {
  editor_->setFrame(false);
  editor_->setTextMargins(0, 0, 0, 0);
  editor_->setContentsMargins(0, 0, 0, 0);
  editor_->setAttribute(Qt::WA_TranslucentBackground);
  editor_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px; }"));
  // Applies the default font to the editor through the same path as a later change.
  setFont(font_);
  placeEditor(drawingRectForBounds(bounds()));
}

void PQVerticallyCenteredTextFieldCell::setPqPlaceholderText(const QString& text) {
  placeholder_ = text;
  update();
}

void PQVerticallyCenteredTextFieldCell::setPqHorizontalMargin(double margin) {
  horizontalMargin_ = margin;
  placeEditor(drawingRectForBounds(bounds()));
  update();
}

void PQVerticallyCenteredTextFieldCell::setFont(const Font& font) {
  font_ = font;
  editor_->setFont(font.qfont());
  // The rect depends on the font's height, so the editor must be placed again after the font
  // changes.
  placeEditor(drawingRectForBounds(bounds()));
}

void PQVerticallyCenteredTextFieldCell::setTextColor(Color color) {
  QPalette p = editor_->palette();
  p.setColor(QPalette::Text, color.toQt());
  editor_->setPalette(p);
}

std::optional<Color> PQVerticallyCenteredTextFieldCell::insertionPointColor() const {
  // The cast holds because the constructor creates editor_ as this type.
  return static_cast<const InsertionPointLineEdit*>(editor_)->caretColor;
}

void PQVerticallyCenteredTextFieldCell::setInsertionPointColor(std::optional<Color> color) {
  static_cast<InsertionPointLineEdit*>(editor_)->caretColor = color;
  editor_->update();
}

QString PQVerticallyCenteredTextFieldCell::stringValue() const { return editor_->text(); }
void PQVerticallyCenteredTextFieldCell::setStringValue(const QString& text) { editor_->setText(text); }

double PQVerticallyCenteredTextFieldCell::naturalHeight() const {
  // Measures a fixed letter rather than the content, so the height depends on the font alone and
  // an empty field is placed like a full one.
  return std::ceil(AttributedString(QStringLiteral("X"), {font_, Color::black(), 0, {}}).size().height);
}

Rect PQVerticallyCenteredTextFieldCell::drawingRectForBounds(const Rect& b) const {
  Rect r = b;
  if (mIsEditingOrSelecting) return r;
  // With a height of 30 and a natural height of 17, d is 13: the rect becomes 17 high and moves up
  // by 6.5 + 2 = 8.5. If the text is as tall as the bounds or taller, height and y stay as they
  // are.
  double d = r.height - naturalHeight();
  if (d > 0) {
    // Half the spare height below the text and 2 points more: centred, raised by 2.
    r.height -= d;
    r.y += d / 2 + 2;
  }
  r.x += horizontalMargin_;
  r.width -= 2 * horizontalMargin_;
  return r;
}

void PQVerticallyCenteredTextFieldCell::editWithFrame(const Rect& frame) {
  // Computed before the flag is set; afterwards drawingRectForBounds would return the frame
  // itself, neither centred nor inset.
  Rect rect = drawingRectForBounds(frame);
  mIsEditingOrSelecting = true;
  placeEditor(rect);
  editor_->setFocus(Qt::OtherFocusReason);
  mIsEditingOrSelecting = false;
}

void PQVerticallyCenteredTextFieldCell::selectWithFrame(const Rect& frame, int start, int length) {
  // The selection follows the focus change, so it is the last thing applied to the editor.
  editWithFrame(frame);
  editor_->setSelection(start, length);
}

void PQVerticallyCenteredTextFieldCell::placeEditor(const Rect& rect) { placeChildWidget(editor_, rect); }

void PQVerticallyCenteredTextFieldCell::layoutSubviews() { placeEditor(drawingRectForBounds(bounds())); }

void PQVerticallyCenteredTextFieldCell::draw(Canvas& canvas, const Rect&) {
  if (placeholder_.isEmpty()) return;
  Rect frame = bounds();
  AttributedString text(placeholder_, {Font::named("Roboto-Light", 14), pq_mediumTextColor(), 0, {}});
  Size s = text.boundingSize(frame.width);
  // Raised 2 above the centre like the editor's rect, to keep the placeholder in line with typed
  // text.
  canvas.drawText(text, Rect(frame.x + horizontalMargin_ + 2, frame.y + frame.height / 2 - s.height / 2 + 2, s.width,
                             s.height));
}
