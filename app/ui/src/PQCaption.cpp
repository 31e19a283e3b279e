/*
 * Draws a text over a colour view, placed by textRect() each time the draw block runs, so the view
 * keeps no layout of its own.
 */
#include "pqui/PQCaption.h"

#include "pquikit/canvas.h"

using namespace pq::kit;

PQCaption::PQCaption(const Rect& frame) : PQSimpleColorView(frame) {
  setDrawBlock([](PQSimpleColorView& v, Canvas& c, const Rect&) {
    auto& caption = static_cast<PQCaption&>(v);
    c.drawText(caption.text_, caption.textAttributes(), caption.textRect());
  });
}

TextAttributes PQCaption::textAttributes() const {
  TextAttributes a;
  a.font = font_.value_or(Font::systemFont(12));
  a.color = textColor_.value_or(Color::black());
  return a;
}

Rect PQCaption::textRect() const {
  Size s = AttributedString(text_, textAttributes()).size();
  Rect b = bounds();
  // The extra point counts in the alignment: a text 40 wide, aligned right, starts 41 before the
  // right edge.
  double w = s.width + 1;
  double y = b.y + b.height / 2 - s.height / 2;
  double x = b.x;
  if (textAlignment_ == TextAlignment::Center) x = b.x + b.width / 2 - w / 2;
  if (textAlignment_ == TextAlignment::Right) x = b.x + b.width - w;
  return {x, y, w, s.height};
}
