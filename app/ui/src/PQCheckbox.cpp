#include "pqui/PQCheckbox.h"

#include <cmath>

#include "pqui/PQImageDrawings.h"
#include "pqui/PQUIColors.h"
#include "pqcore/PQUtilities.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"

using namespace pq::kit;

const char* pq_picture_mode_suffix(PQButtonDrawMode mode) {
  if (mode == PQButtonDrawModeHilight) return "h";
  if (mode == PQButtonDrawModeMouseOver) return "mo";
  return "n";
}

PQCheckbox::PQCheckbox(const Rect& frame) : PQButton(frame) {
  pq_register_image_drawings();
  setupDrawing();
}

void PQCheckbox::setupDrawing() {
  DrawBlock block = [](PQButton& b, Canvas& c, const Rect& r) { static_cast<PQCheckbox&>(b).drawBox(c, r); };
  setNormalDrawBlock(block);
  setHilightDrawBlock(block);
  setMouseoverDrawBlock(block);
}

void PQCheckbox::setState(int64_t state) {
  state_ = state;
  update();
}

void PQCheckbox::setDarkMode(bool dark) {
  if (darkMode_ == dark) return;
  darkMode_ = dark;
  update();
}

QString PQCheckbox::pictureName() const {
  return QStringLiteral("checkbox_%1_%2_%3")
      .arg(darkMode_ ? "dark" : "light", state_ == 1 ? "on" : "off", pq_picture_mode_suffix(drawMode()));
}

TextAttributes PQCheckbox::titleAttributes() const {
  Font font = darkMode_ ? Font::named("Roboto-Light", 10) : Font::named("Roboto-Regular", 14);
  Color color = darkMode_ ? pq_mediumTextColor() : pq_darkWindowBackgroundColor();
  TextAttributes a;
  a.font = font;
  a.color = color;
  a.kern = pq_kerning_for_tracking(static_cast<float>(font.pointSize()), 25);
  return a;
}

void PQCheckbox::drawBox(Canvas& canvas, const Rect& r) {
  float midY = static_cast<float>(r.y + r.height / 2);
  double pictureWidth = 0;
  if (auto picture = ImageLibrary::named(pictureName().toStdString())) {
    pictureWidth = picture->size().width;
    float y = std::round(midY - static_cast<float>(picture->size().height) / 2);
    canvas.drawImage(*picture, Point{r.x, y});
  }
  if (title_.isEmpty()) return;
  AttributedString title(title_, titleAttributes());
  Size s = title.size();
  canvas.drawText(title, Rect(pictureWidth + 8, midY - s.height / 2 + 1, s.width + 1, s.height));
}

bool PQCheckbox::sendAction() {
  state_ = state_ == 1 ? 0 : 1;
  update();
  return PQButton::sendAction();
}
