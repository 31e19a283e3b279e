/*
 * Draws a button as a picture with an optional title to its right and flips its state on each
 * click. The drawing goes through a block given to the base button, which calls back into this
 * class.
 */
#include "pqui/PQToggleButton.h"

#include <cmath>

#include "pqcore/PQUtilities.h"
#include "pqui/PQImageDrawings.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

const char* pq_picture_mode_suffix(PQButtonDrawMode mode) {
  if (mode == PQButtonDrawModeHilight) return "h";
  if (mode == PQButtonDrawModeMouseOver) return "mo";
  return "n";
}

PQToggleButton::PQToggleButton(const Rect& frame) : PQButton(frame) {
  pq_register_image_drawings();
  DrawBlock block = [](PQButton& b, Canvas& c, const Rect& r) {
    // The cast holds because the block is set only on a PQToggleButton, by its own constructor.
    static_cast<PQToggleButton&>(b).drawPictureAndTitle(c, r);
  };
  setEnabledDrawBlock(block);
}

void PQToggleButton::setState(int64_t state) {
  state_ = state;
  update();
}

TextAttributes PQToggleButton::trackedTitleAttributes(const Font& font, Color color) {
  TextAttributes a;
  a.font = font;
  a.color = color;
  a.kern = pq_kerning_for_tracking(static_cast<float>(font.pointSize()), 25);
  return a;
}

void PQToggleButton::drawPictureAndTitle(Canvas& canvas, const Rect& r) {
  float midY = static_cast<float>(r.y + r.height / 2);
  double pictureWidth = 0;
  if (auto picture = ImageLibrary::named(pictureName().toStdString())) {
    pictureWidth = picture->size().width;
    // Rounded to a whole coordinate, so a picture of odd height isn't placed on a half.
    float y = std::round(midY - static_cast<float>(picture->size().height) / 2);
    canvas.drawImage(*picture, Point{r.x, y});
  }
  if (title_.isEmpty()) return;
  AttributedString title(title_, titleAttributes());
  Size s = title.size();
  canvas.drawText(title, Rect(pictureWidth + 8, midY - s.height / 2 + 1, s.width + 1, s.height));
}

bool PQToggleButton::sendAction() {
  // Any state other than 1 becomes 1. The flip comes before the base call, so the action is sent
  // with the new state in place.
  state_ = state_ == 1 ? 0 : 1;
  update();
  return PQButton::sendAction();
}
