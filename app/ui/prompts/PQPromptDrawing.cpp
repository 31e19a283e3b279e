/*
 * Draws the text and buttons the prompt screens share. Button pictures are looked up by a name
 * ending in the draw mode's suffix, and a picture that is not found is left out while the title is
 * still drawn. Titles are measured first and then placed, and both kinds of small button use the
 * same attributes and the same title rect, so their text sits on one line.
 */
#include "PQPromptDrawing.h"

#include <cmath>

#include "PQDialogSupport.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

// The cast comes first and can change the result: 0.4999999999 becomes 0.5 as a float and rounds
// to 1, where the double would round to 0.
double pq_prompt_round(double value) { return std::round(static_cast<float>(value)); }

void pq_draw_centred_lines(Canvas& canvas, const Rect& bounds, const QString& text, double size, float tracking,
                           float lineHeight) {
  canvas.drawText(AttributedString(text, labelAttributesWithFont(Font::named("Roboto-Light", size), tracking,
                                                                 Color::white(), lineHeight, TextAlignment::Center)),
                  bounds);
}

void pq_draw_centred_button_title(Canvas& canvas, const Rect& b, const AttributedString& title) {
  Size s = title.size();
  // An 80 by 16 title in a 200 by 44 button is drawn at (60, 15), 81 wide.
  canvas.drawText(title, Rect(b.midX() - s.width / 2, b.midY() - s.height / 2 + 1, s.width + 1, s.height));
}

void pq_draw_default_button(Canvas& canvas, const Rect& b, PQButtonDrawMode mode, const QString& title) {
  std::string name = std::string("tall_screen_default_button_background_") + pq_picture_mode_suffix(mode);
  if (auto background = ImageLibrary::named(name)) canvas.drawImage(*background, b);
  pq_draw_centred_button_title(canvas, b,
                               AttributedString(title, {Font::named("Roboto-Regular", 14), pq_darkLineColor(), 0, {}}));
}

Color pq_prompt_small_button_color(PQButtonDrawMode mode) {
  if (mode == PQButtonDrawModeMouseOver) return pq_lighterTextColor();
  if (mode == PQButtonDrawModeHilight) return pq_darkerTextColor();
  // Any mode other than mouse-over and highlight gets the medium colour.
  return pq_mediumTextColor();
}

TextAttributes pq_prompt_small_button_attributes(PQButtonDrawMode mode) {
  return pq_text("Roboto-Regular", 10, pq_prompt_small_button_color(mode), 50);
}

namespace {

// The title's rect on the button's text line, its left edge at x.
Rect smallTitleRect(const Rect& b, double x, Size s) {
  // Rounding comes before the added point: height 24 with a 13-point text gives 5.5, rounded to 6,
  // then 7. Only y is rounded; x stays as given.
  return Rect(x, pq_prompt_round(b.midY() - s.height / 2) + 1, s.width + 1, s.height);
}

}  // namespace

void pq_draw_arrow_button(Canvas& canvas, const Rect& b, PQButtonDrawMode mode, PQPromptArrow arrow,
                          const QString& title) {
  const bool back = arrow == PQPromptArrow::Back;
  std::string name = std::string(back ? "arrow_back_" : "arrow_forward_") + pq_picture_mode_suffix(mode);
  Size arrowSize;
  if (auto image = ImageLibrary::named(name)) {
    arrowSize = image->size();
    double x = back ? b.minX() : b.maxX() - arrowSize.width;
    canvas.drawImage(*image, Point{x, pq_prompt_round(b.midY() - arrowSize.height / 2)});
  }
  AttributedString text(title, pq_prompt_small_button_attributes(mode));
  Size s = text.size();
  // In a button 90 wide with a 6-wide arrow and a 30-wide title, the forward arrow starts at 84
  // and the title at 90 - 6 - 30 - 2 = 52, ending at 82.
  double x = back ? b.minX() + arrowSize.width + 2 : b.maxX() - arrowSize.width - s.width - 2;
  canvas.drawText(text, smallTitleRect(b, x, s));
}

void pq_draw_text_button(Canvas& canvas, const Rect& b, PQButtonDrawMode mode, TextAlignment alignment,
                         const QString& title) {
  AttributedString text(title, pq_prompt_small_button_attributes(mode));
  Size s = text.size();
  // Only Right moves the title to the right edge; every other alignment, centred included, starts
  // at the left.
  double x = alignment == TextAlignment::Right ? b.maxX() - s.width : b.minX();
  canvas.drawText(text, smallTitleRect(b, x, s));
}
