#include "pqui/PQPixelTextField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/text.h"

using namespace pq::kit;

namespace {

constexpr double kInset = 10;

Font fieldFont() { return Font::named("Roboto-Regular", 11); }

TextAttributes unitAttributes() {
  TextAttributes a;
  a.font = fieldFont();
  a.color = pq_darkWindowBackgroundColor();
  return a;
}

}  // namespace

int pq_pixel_field_int_value(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  // Accumulated as a magnitude bounded just past the int32 range, so no length of digits
  // can wrap it.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    magnitude = magnitude * 10 + (text[i].unicode() - u'0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return static_cast<int>(-magnitude);  // -2^31 at most
  return static_cast<int>(std::min<int64_t>(magnitude, std::numeric_limits<int32_t>::max()));
}

// The line edit: Return and Enter end here instead of travelling on to the window.
class PQPixelTextField::Editor : public QLineEdit {
 public:
  explicit Editor(QWidget* parent) : QLineEdit(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
  }
};

PQPixelTextField::PQPixelTextField(const Rect& frame) : View(frame), editor_(new Editor(this)) {
  editor_->setFrame(false);
  editor_->setFont(fieldFont().qfont());
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, pq_mediumTextColor().toQt());
  editor_->setPalette(palette);
  editor_->setAutoFillBackground(false);
  connect(editor_, &QLineEdit::editingFinished, this, [this] {
    if (!action_) return;
    Action action = action_;  // the action may replace itself
    action(*this);
  });
  placeEditor();
}

int PQPixelTextField::intValue() const { return pq_pixel_field_int_value(editor_->text()); }

void PQPixelTextField::setIntValue(int value) { editor_->setText(QString::number(value)); }

QString PQPixelTextField::stringValue() const { return editor_->text(); }

void PQPixelTextField::setStringValue(const QString& text) { editor_->setText(text); }

void PQPixelTextField::selectText() {
  editor_->setFocus(Qt::OtherFocusReason);
  editor_->selectAll();
}

bool PQPixelTextField::isEditing() const { return editor_->hasFocus(); }

void PQPixelTextField::endEditing() {
  if (editor_->hasFocus()) editor_->clearFocus();
}

Rect PQPixelTextField::valueRect() const {
  Rect r = bounds();
  double h = QFontMetricsF(editor_->font()).height();
  return {r.x + kInset, r.y + r.height / 2 - h / 2 - 2, r.width - 2 * kInset, h};
}

void PQPixelTextField::placeEditor() {
  // The editor fills the field; its margins put the text into valueRect(), edited or not.
  placeChildWidget(editor_, bounds());
  Rect v = valueRect();
  Rect r = bounds();
  int top = static_cast<int>(std::lround(r.maxY() - v.maxY()));
  int bottom = static_cast<int>(std::lround(v.y - r.y));
  int overlap = std::min(top, bottom);  // both sides keep room for the line edit's own margin
  editor_->setTextMargins(static_cast<int>(kInset), top - overlap, static_cast<int>(kInset), bottom - overlap);
}

void PQPixelTextField::layoutSubviews() { placeEditor(); }

void PQPixelTextField::draw(Canvas& canvas, const Rect&) {
  Rect f = bounds();
  canvas.fill(f, Color::white());
  AttributedString unit(QStringLiteral("px"), unitAttributes());
  Size s = unit.size();
  canvas.drawText(unit, Rect(f.x + f.width - s.width - 11, f.y + f.height / 2 - s.height / 2 - 2, s.width + 1, s.height));
}

bool PQPixelTextField::focusNextPrevChild(bool next) {
  if (!nextKeyView_) return View::focusNextPrevChild(next);
  // The chain from here until it ends or comes round to this field.
  std::vector<PQPixelTextField*> chain;
  bool cycle = false;
  for (PQPixelTextField* f = nextKeyView_; f; f = f->nextKeyView_) {
    if (f == this) {
      cycle = true;
      break;
    }
    if (std::find(chain.begin(), chain.end(), f) != chain.end()) break;
    chain.push_back(f);
  }
  // Backwards only makes sense round a loop.
  if (!next && !cycle) return View::focusNextPrevChild(next);
  if (!next) std::reverse(chain.begin(), chain.end());
  for (PQPixelTextField* f : chain) {
    if (f->isVisible() && f->isEnabled()) {
      f->selectText();
      return true;
    }
  }
  return true;  // no other field to go to: the focus stays
}
