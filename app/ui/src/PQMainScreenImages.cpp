// The main screen's own pictures: the gear of the preferences button in its three looks,
// and the product name set small and widely spaced as the logo in the corner.
#include <cmath>
#include <numbers>

#include "PQImageSets.h"
#include "pqcore/PQUtilities.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/color.h"
#include "pquikit/font.h"
#include "pquikit/image_library.h"
#include "pquikit/path.h"
#include "pquikit/text.h"

using pq::kit::Canvas;
using pq::kit::Color;
using pq::kit::Path;
using pq::kit::Point;
using pq::kit::Rect;

namespace {

constexpr int kTeeth = 8;

Point polar(Point centre, double radius, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

// A gear of eight teeth with a round hole, filling the square.
void draw_gear(Canvas& canvas, const Rect& r, Color color) {
  const Point centre = r.center();
  const double size = std::min(r.width, r.height);
  const double tip = size * 0.45;
  const double root = size * 0.33;
  const double period = 360.0 / kTeeth;
  Path gear;
  for (int i = 0; i < kTeeth; ++i) {
    const double base = i * period;
    const Point start = polar(centre, root, base - period * 0.3);
    if (i == 0) {
      gear.moveTo(start);
    } else {
      gear.lineTo(start);
    }
    gear.lineTo(polar(centre, tip, base - period * 0.2));
    gear.lineTo(polar(centre, tip, base + period * 0.2));
    gear.lineTo(polar(centre, root, base + period * 0.3));
  }
  gear.close();
  const double hole = size * 0.14;
  gear.append(Path::oval(Rect(centre.x - hole, centre.y - hole, 2 * hole, 2 * hole)));
  canvas.fill(gear, color);
}

void draw_logo(Canvas& canvas, const Rect& r) {
  pq::kit::TextAttributes attributes;
  attributes.font = pq::kit::Font::named("Roboto-Light", 13);
  attributes.color = pq_darkTextColor();
  attributes.kern = pq_kerning_for_tracking(13, 200);
  pq::kit::ParagraphStyle paragraph;
  paragraph.alignment = pq::kit::TextAlignment::Right;
  attributes.paragraph = paragraph;
  const pq::kit::AttributedString name(QString::fromStdString(pq_localized_product_name()), attributes);
  const double height = name.size().height;
  // The kern after the last letter would leave the name short of the right edge.
  canvas.drawText(name, Rect(r.x, r.midY() - height / 2, r.width + attributes.kern, height));
}

}  // namespace

void pq_register_main_screen_images() {
  using pq::kit::ImageLibrary;
  ImageLibrary::registerDrawing("main_button_preferences_n",
                                [](Canvas& canvas, const Rect& r) { draw_gear(canvas, r, pq_mediumTextColor()); });
  ImageLibrary::registerDrawing("main_button_preferences_mo",
                                [](Canvas& canvas, const Rect& r) { draw_gear(canvas, r, pq_gaugeMouseoverColor()); });
  ImageLibrary::registerDrawing("main_button_preferences_h",
                                [](Canvas& canvas, const Rect& r) { draw_gear(canvas, r, pq_gaugeHilightColor()); });
  ImageLibrary::registerDrawing("main_window_pressola_logo", draw_logo);
}
