#include "pqui/PQTallScreenErrorView.h"

#include "pqcore/PQUtilities.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"

using namespace pq::kit;

namespace {

TextAttributes centredLight10(Color color, double maximumLineHeight) {
  ParagraphStyle style;
  style.alignment = TextAlignment::Center;
  style.maximumLineHeight = maximumLineHeight;
  return {Font::named("Roboto-Light", 10), color, pq_kerning_for_tracking(10, 100), style};
}

}  // namespace

void PQTallScreenErrorView::setTitle(const QString& title) {
  title_ = title;
  update();
}

void PQTallScreenErrorView::setMessage(const QString& message) {
  message_ = message;
  update();
}

TextAttributes PQTallScreenErrorView::titleTextAttributes() { return centredLight10(pq_gaugeColor(), 0); }

TextAttributes PQTallScreenErrorView::messageTextAttributes() { return centredLight10(Color::white(), 16); }

void PQTallScreenErrorView::draw(Canvas& canvas, const Rect&) {
  Rect b = bounds();
  canvas.drawText(title_, titleTextAttributes(), Rect(b.x, b.y + b.height - 14, b.width, 14));
  // Drawn twice, laid out from the line origin and as a plain string in the rect: with one
  // text layout both land in the same place.
  Rect rest(b.x, b.y, b.width, b.height - 14);
  canvas.drawText(message_, messageTextAttributes(), rest);
  canvas.drawText(message_, messageTextAttributes(), rest);
}
