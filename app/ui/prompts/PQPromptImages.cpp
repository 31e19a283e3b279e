// The pictures of the tall prompt screens: the four backgrounds (with and without the
// logo, the regular and the professional edition's), the large default button, the small
// back and forward arrows and the professional edition's small logo.

#include <QString>
#include <cmath>
#include <numbers>

#include "PQImageSets.h"
#include "PQToggleLooks.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/text.h"

using namespace pq::kit;

namespace {

using Mode = PQToggleLookMode;

Color arrowColor(Mode mode) {
  if (mode == Mode::Pressed) return pq_darkerTextColor();
  if (mode == Mode::Over) return pq_lighterTextColor();
  return pq_mediumTextColor();
}

// The gauge mark: an open ring, its gap at the bottom, with a needle turned up and right.
void drawMark(Canvas& c, Point centre, double diameter) {
  double radius = diameter / 2;
  double ring = std::max(2.0, diameter / 12);
  Path arc;
  arc.arc(centre, radius - ring / 2, 225, -45, true);
  c.stroke(arc, pq_gaugeColor(), ring);
  c.save();
  c.translate(centre.x, centre.y);
  c.rotate(50 * std::numbers::pi / 180);
  double needle = ring * 0.8;
  c.fill(Path::roundedRect(Rect(0, -needle / 2, radius * 0.72, needle), needle / 2, needle / 2), Color::white());
  c.restore();
  double hub = ring * 1.6;
  c.fill(Path::oval(Rect(centre.x - hub / 2, centre.y - hub / 2, hub, hub)), Color::white());
}

// The mark, the name and, for the professional edition, a "PRO" badge, centred on a line.
void drawLogo(Canvas& c, Point centre, double markDiameter, double nameSize, bool pro) {
  AttributedString name(QStringLiteral("Pressola"), {Font::named("Roboto-Light", nameSize), Color::white(), 0, {}});
  Size nameSize2 = name.size();
  AttributedString badge(QStringLiteral("PRO"),
                         {Font::named("Roboto-Regular", nameSize * 0.45), pq_darkLineColor(), nameSize * 0.04, {}});
  Size badgeText = badge.size();
  Size badgeSize{badgeText.width + nameSize * 0.5, badgeText.height + nameSize * 0.1};
  double markGap = markDiameter / 4, badgeGap = nameSize / 5;
  double width = markDiameter + markGap + nameSize2.width + (pro ? badgeGap + badgeSize.width : 0);
  double x = centre.x - width / 2;
  drawMark(c, {x + markDiameter / 2, centre.y}, markDiameter);
  x += markDiameter + markGap;
  c.drawText(name, Rect(x, centre.y - nameSize2.height / 2, nameSize2.width + 1, nameSize2.height));
  if (!pro) return;
  x += nameSize2.width + badgeGap;
  Rect box(x, centre.y - badgeSize.height / 2, badgeSize.width, badgeSize.height);
  c.fill(Path::roundedRect(box, 3, 3), pq_gaugeColor());
  c.drawText(badge, Rect(box.midX() - badgeText.width / 2, box.midY() - badgeText.height / 2, badgeText.width + 1,
                         badgeText.height));
}

// A dark ground, lighter at the top; the professional edition's leans towards the gauge.
void drawTallBackground(Canvas& c, const Rect& r, bool pro) {
  Color top = pro ? Color::rgb255(38, 56, 62) : Color::rgb255(52, 54, 63);
  Color bottom = Color::rgb255(29, 30, 35);
  c.fillLinearGradient(Path::rect(r), Gradient{{{0, top}, {1, bottom}}}, {r.midX(), r.maxY()}, {r.midX(), r.y});
  // A faint gauge ring behind the upper part, the logo's motif.
  Path ring;
  ring.arc({r.midX(), r.maxY() - 110}, 190, 225, -45, true);
  c.stroke(ring, Color::white(0.7, 0.035), 26);
}

void drawButtonBackground(Canvas& c, const Rect& r, Mode mode) {
  Rect pill = r.insetBy(1, 1);
  // The gauge's shades by press state, as on the check boxes' on pictures.
  c.fill(Path::roundedRect(pill, pill.height / 2, pill.height / 2), pq_toggle_on_fill(mode));
}

void drawArrow(Canvas& c, const Rect& r, bool back, Mode mode) {
  double inset = 1.5, tip = back ? r.x + inset : r.maxX() - inset, tail = back ? r.maxX() - inset : r.x + inset;
  Path chevron;
  chevron.moveTo({tail, r.maxY() - inset});
  chevron.lineTo({tip, r.midY()});
  chevron.lineTo({tail, r.y + inset});
  c.stroke(chevron, arrowColor(mode), 1.5);
}

void registerDrawing(const QString& name, ImageLibrary::Drawing drawing) {
  ImageLibrary::registerDrawing(name.toStdString(), std::move(drawing));
}

}  // namespace

void pq_register_prompt_images() {
  struct Background {
    const char* name;
    bool logo;
    bool pro;
  };
  for (Background b : {Background{"tall_background_logo_regular", true, false},
                       Background{"tall_background_nologo_regular", false, false},
                       Background{"tall_background_logo_pro", true, true},
                       Background{"tall_background_getpro_nologo", false, true}}) {
    registerDrawing(b.name, [b](Canvas& c, const Rect& r) {
      drawTallBackground(c, r, b.pro);
      // Above the screens' first line of text (their topmost frames end at y 496).
      if (b.logo) drawLogo(c, {r.midX(), r.y + 500}, 40, 32, b.pro);
    });
  }
  for (Mode mode : kPQToggleLookModes) {
    const char* suffix = pq_toggle_look_suffix(mode);
    registerDrawing(QStringLiteral("tall_screen_default_button_background_%1").arg(suffix),
                    [mode](Canvas& c, const Rect& r) { drawButtonBackground(c, r, mode); });
    for (bool back : {true, false})
      registerDrawing(QStringLiteral("arrow_%1_%2").arg(back ? "back" : "forward", suffix),
                      [back, mode](Canvas& c, const Rect& r) { drawArrow(c, r, back, mode); });
  }
  registerDrawing(QStringLiteral("pressolapro_logo_small"),
                  [](Canvas& c, const Rect& r) { drawLogo(c, r.center(), 26, 20, true); });
}
