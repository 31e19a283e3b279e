/*
 * Sizes and paints one row of a popup menu. The title is measured once, on construction, and
 * titleBounds later places the text inside that frame. The setters store state and ask for a
 * repaint; draw fills the ground, then paints either the separator line or the highlight with the
 * title over it.
 */
#include "pqui/PQPopupMenuItem.h"

#include <algorithm>
#include <cmath>

#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/canvas.h"

using namespace pq::kit;

float pq_popup_title_height(const TextAttributes& attributes) {
  return static_cast<float>(AttributedString(QStringLiteral("X"), attributes).size().height);
}

// The title gets 10 units on each side: a 230 wide title gives 250, a 120 wide one is raised to
// 200.
Size PQPopupMenuItem::itemSizeWithTitle(const QString& title, const TextAttributes& attributes) {
  if (title.isEmpty()) return {200, 18};
  double w = AttributedString(title, attributes).size().width;
  return {std::max(w + 10 + 10, 200.0), 30};
}

PQPopupMenuItem::PQPopupMenuItem(const QString& title, const QString& identification)
    : View(Rect(Point{}, itemSizeWithTitle(title, titleTextAttributes(false)))),
      title_(title),
      identification_(identification) {
  // The open menu takes every press and move itself.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The frame keeps its size, so a title too long for it is truncated when drawn.
void PQPopupMenuItem::setTitle(const QString& title) {
  title_ = title;
  update();
}

void PQPopupMenuItem::setHilight(bool hilight) {
  if (hilight_ == hilight) return;
  hilight_ = hilight;
  update();
}

TextAttributes PQPopupMenuItem::titleTextAttributes(bool highlighted) {
  TextAttributes a;
  a.font = Font::named("Roboto-Regular", 11);
  a.color = highlighted ? Color::white() : pq_popupMenuTitleColor();
  return a;
}

// Highlighting changes the colour alone, so the plain attributes give the height for both states.
Rect PQPopupMenuItem::titleBounds() const {
  float th = pq_popup_title_height(titleTextAttributes(false));
  Rect b = bounds();
  return {10, (b.height - th) / 2 + 2, b.width - 20, th};
}

void PQPopupMenuItem::draw(Canvas& canvas, const Rect&) {
  Rect b = bounds();
  canvas.fill(b, pq_popupMenuItemBackgroundColor());
  if (isSeperator()) {
    // In an 18 high row this is round(9) - 1 = 8, a line from 8 to 9.
    canvas.fill(Rect(b.x, std::round(b.y + b.height / 2) - 1, b.width, 1), pq_popupMenuSeperatorColor());
    return;
  }
  if (hilight_) canvas.fill(b.insetBy(1, 0), pq_popupMenuHilightColor());
  drawInRectAndTruncateIfNeeded(canvas, title_, titleTextAttributes(hilight_), titleBounds());
}
