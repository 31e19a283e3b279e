/*
 * Shows attributed text in its bounds while mouse events pass through to whatever lies beneath, so
 * a label can sit on a clickable view.
 */
#include "pqui/PQClickTransparentTextField.h"

#include "pquikit/canvas.h"

using namespace pq::kit;

PQClickTransparentTextField::PQClickTransparentTextField(const Rect& frame) : View(frame) {
  // Qt must not stop the press here either.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PQClickTransparentTextField::setAttributedStringValue(const AttributedString& text) {
  text_ = text;
  update();
}

void PQClickTransparentTextField::draw(Canvas& canvas, const Rect&) { canvas.drawText(text_, bounds()); }
