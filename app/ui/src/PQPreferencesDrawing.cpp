// How the preferences window draws itself: its ground, the pane selector buttons, the
// captions, the separator, the folder pane with its button, and the buttons of the bar.
#include "PQPreferencesDrawing.h"

#include <QDir>
#include <QFile>
#include <any>
#include <cmath>
#include <string>

#include "PQDialogSupport.h"
#include "pqui/PQLocalizedText.h"
#include "pqui/PQButton.h"
#include "pqui/PQCaption.h"
#include "pqui/PQPreferencesWindowController.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQToggleButton.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/image_library.h"
#include "pquikit/path.h"
#include "pquikit/text.h"

using namespace pq::kit;

namespace {

Path line(Point from, Point to) {
  Path p;
  p.moveTo(from);
  p.lineTo(to);
  return p;
}

// A bar button: its picture of the block's mode at its own size, centred, origin as it falls.
PQButton::DrawBlock centred_picture(std::string family, const char* modeSuffix) {
  // The full name, such as "preferences_button_apply_n", is built once and kept by the block,
  // while the picture is looked up at each draw. A name with no registered picture draws nothing.
  return [name = family + "_" + modeSuffix](PQButton&, Canvas& c, const Rect& r) {
    if (auto image = ImageLibrary::named(name)) {
      Size s = image->size();
      c.drawImage(*image, Point{r.midX() - s.width / 2, r.midY() - s.height / 2});
    }
  };
}

}  // namespace

// Y grows upwards here, so the header band is the top 77 units of the inset rectangle. In bounds
// 400 high, r runs from 0.5 to 399.5 and the band starts at 322.5; on that half unit the 1 wide
// line fills exactly 322 to 323.
void pq_draw_preferences_window_background(PQSimpleColorView&, Canvas& c, const Rect& bounds) {
  const Rect r = bounds.insetBy(0.5, 0.5);
  const Path outline = Path::roundedRect(r, 8, 8);
  const double band = r.maxY() - 77;
  // Both fills are plain rectangles, and the clip gives them their rounded corners. It is lifted
  // before the outline is stroked, since it would cut off the outer half of that stroke.
  c.save();
  c.clip(outline);
  c.fill(r, pq_lightWindowBackgroundColor());
  c.fill(Rect(r.x, band, r.width, 77), pq_darkWindowBackgroundColor());
  c.restore();
  c.stroke(outline, pq_darkLineColor(), 1);
  c.stroke(line({r.x, band}, {r.maxX(), band}), pq_darkLineColor(), 1);

  const TextAttributes a = pq_text("Roboto-Light", 12, pq_mediumTextColor(), 50);
  const QString title = pq_localized_text("Pressola Preferences");
  const Size s = AttributedString(title, a).size();
  // Centred across the window, with the top of the text 13 units below the outline's top edge.
  c.drawText(title, a, Rect(r.midX() - s.width / 2, r.maxY() - s.height - 13, s.width + 1, s.height));
}

TextAttributes PQPreferencesWindowController::subpaneButtonTextAttributes(Color color) {
  return pq_text("Roboto-Regular", 14, color, 50);
}

// Which pane a button stands for comes from the std::string in its represented object. The pointer
// form of any_cast gives null for any other content, and such a button gets an empty title and
// never counts as current. Pointer and press colours take precedence over the current pane's
// colour, and the underline follows whichever was chosen.
void PQPreferencesWindowController::drawSubpaneButton(PQButton& button, Canvas& c, const Rect& r) const {
  const auto* identifier = std::any_cast<std::string>(&button.representedObject());
  const bool current = identifier && *identifier == currentSubpaneID_;
  Color color;
  switch (button.drawMode()) {
    case PQButtonDrawModeMouseOver: color = pq_gaugeColor(); break;
    case PQButtonDrawModeHilight: color = Color::rgb255(69, 70, 82); break;
    default: color = current ? pq_mediumTextColor() : pq_mediumTextColorTransparent(); break;
  }
  const TextAttributes a = subpaneButtonTextAttributes(color);
  const QString title = identifier ? subpaneTitleForSubpaneID(*identifier).value_or(QString()) : QString();
  const Size s = AttributedString(title, a).size();
  c.drawText(title, a, Rect(r.midX() - s.width / 2, r.midY() - s.height / 2 + 3, s.width + 1, s.height));
  if (!current) return;
  // The underline of the pane on show, in its title's colour.
  const float y = static_cast<float>(std::round(r.midY() - 11 - 0.5) + 0.5);
  // The height lies on a half unit so that the stroke fills one whole row: midY 15 gives
  // round(3.5) + 0.5 = 4.5, a line from 4 to 5.
  c.stroke(line({r.midX() - s.width / 2, y}, {r.midX() + s.width / 2, y}), color, 1);
}

// The outlets must be filled in before this and the other setup methods run, as they are used
// without a null check.
void PQPreferencesWindowController::setupCaptions() {
  for (auto [caption, text] : {std::pair{outlets_.folderPathCaption, "EXPORT TO:"},
                               std::pair{outlets_.resizeOptionsCaption, "RESIZE:"}}) {
    caption->setText(pq_localized_text(text));
    caption->setFont(Font::named("Roboto-Regular", 11));
    caption->setTextColor(pq_mediumTextColor());
    caption->setTextAlignment(TextAlignment::Right);
  }
}

void PQPreferencesWindowController::setupOperationModeSeperator() {
  outlets_.operationModeSeperator->setDrawBlock([](PQSimpleColorView&, Canvas& c, const Rect& r) {
    // In the 4 high separator midY is 2, so y is round(2.5) - 0.5 = 2.5: the grey line fills 2 to
    // 3 and the white one 1 to 2, directly below it.
    const float y = std::round(static_cast<float>(r.midY()) + 0.5f) - 0.5f;
    c.stroke(line({r.x + 1, y}, {r.maxX() - 1, y}), Color::white(151.0f / 255.0f, 0.41), 1);
    c.stroke(line({r.x + 1, y - 1.0}, {r.maxX() - 1, y - 1.0}), Color::white(), 1);
  });
}

// Reads the folder and the operation mode afresh at each draw, so a change to either shows once
// the pane is repainted. Without a folder the prompt takes the path's place; outside export mode
// the text is in the light colour.
void PQPreferencesWindowController::drawFolderPathPane(Canvas& c, const Rect& bounds) const {
  const Rect r = bounds.insetBy(0.5, 0.5);
  const Path shape = Path::roundedRect(r, 4, 4);
  c.fill(shape, Color::white());
  c.stroke(shape, pq_lightLineColor(), 1);

  const QString text = outputFolder_.empty()
                           ? pq_localized_text("Please Select a Folder")
                           : pq_abbreviated_home_path(QFile::decodeName(outputFolder_.c_str()), QDir::homePath());
  const TextAttributes a = pq_text(
      "Roboto-Regular", 12, operationMode_ == PQOperationModeExport ? pq_darkWindowBackgroundColor() : pq_lightTextColor());
  const double h = AttributedString(text, a).size().height;
  // The button is a subview of this pane, so its frame is in the pane's own coordinates and its
  // left edge ends the text. With the pane 258 wide and the button at 222, the text runs from 9.5
  // to 222 and is truncated there.
  const double right = outlets_.setFolderPathButton->frame().x;
  drawInRectAndTruncateIfNeeded(c, text, a, Rect(r.x + 9, r.y + r.height / 2 - h / 2 - 2, right - (r.x + 9), r.height - 4));
}

void PQPreferencesWindowController::setupFolderPathViewAndButton() {
  // The block holds a bare this, so the controller has to live as long as the pane can still draw.
  outlets_.folderPathPane->setDrawBlock(
      [this](PQSimpleColorView&, Canvas& c, const Rect& bounds) { drawFolderPathPane(c, bounds); });
  setupSetFolderPathButton();
}

void PQPreferencesWindowController::setupSetFolderPathButton() {
  // Rounded on the right only: the button is the folder pane's right end.
  PQButton::DrawBlock block = [](PQButton& button, Canvas& c, const Rect& bounds) {
    const Rect r = bounds.insetBy(0.5, 0.5);
    Path shape;
    // Starts at the top left, rounds the top right and bottom right corners with radius 4, and
    // ends at the square bottom left; close adds the left edge.
    shape.moveTo({r.x, r.maxY()});
    shape.arcTo({r.maxX(), r.maxY()}, {r.maxX(), r.y}, 4);
    shape.arcTo({r.maxX(), r.y}, {r.x, r.y}, 4);
    shape.lineTo({r.x, r.y});
    shape.close();
    const PQButtonDrawMode mode = button.drawMode();
    // Under the pointer the fill takes the outline's colour; pressed, both turn dark together.
    // Either way the button reads as one flat shape.
    Color fill = pq_lightWindowBackgroundColor(), stroke = pq_lightLineColor();
    if (mode == PQButtonDrawModeMouseOver) fill = pq_lightLineColor();
    if (mode == PQButtonDrawModeHilight) fill = stroke = pq_darkWindowBackgroundColor();
    c.fill(shape, fill);
    c.stroke(shape, stroke, 1);
    // The glyph's name ends in the suffix for the current mode, and without a matching picture the
    // shape stays bare. Rounding puts the glyph on whole units: in a 36 wide button a 17 wide
    // picture would start at 9.5 and is moved to 10.
    if (auto image = ImageLibrary::named(std::string("preferences_button_set_path_") + pq_picture_mode_suffix(mode))) {
      const Size s = image->size();
      c.drawImage(*image, Point{std::round(r.midX() - s.width / 2), std::round(r.midY() - s.height / 2)});
    }
  };
  PQButton* button = outlets_.setFolderPathButton;
  button->setEnabledDrawBlock(block);
}

// Apply and Cancel get a separate block for each mode, since each block is bound to one picture.
// The log button has a single block that asks the button for its mode while drawing.
void PQPreferencesWindowController::setupButtons() {
  for (auto [button, family] : {std::pair{outlets_.applyButton, "preferences_button_apply"},
                                std::pair{outlets_.cancelButton, "preferences_button_cancel"}}) {
    button->setNormalDrawBlock(centred_picture(family, "n"));
    button->setHilightDrawBlock(centred_picture(family, "h"));
    button->setMouseoverDrawBlock(centred_picture(family, "mo"));
  }

  // The special pane's text button, in the folder pane's colours.
  PQButton::DrawBlock text = [](PQButton& button, Canvas& c, const Rect& bounds) {
    const Rect r = bounds.insetBy(0.5, 0.5);
    const Path shape = Path::roundedRect(r, 4, 4);
    const PQButtonDrawMode mode = button.drawMode();
    Color fill = Color::white(), ink = pq_darkWindowBackgroundColor();
    if (mode == PQButtonDrawModeMouseOver) fill = pq_lightLineColor();
    if (mode == PQButtonDrawModeHilight) {
      fill = pq_darkWindowBackgroundColor();
      ink = Color::white();
    }
    c.fill(shape, fill);
    // Pressed, the outline takes the dark fill colour, so no light rim remains around the button.
    c.stroke(shape, mode == PQButtonDrawModeHilight ? fill : pq_lightLineColor(), 1);
    const TextAttributes a = pq_text("Roboto-Regular", 12, ink, 25);
    const QString title = pq_localized_text("Save Log File");
    const Size s = AttributedString(title, a).size();
    c.drawText(title, a, Rect(r.midX() - s.width / 2, r.midY() - s.height / 2, s.width + 1, s.height));
  };
  PQButton* save = outlets_.saveLogFileButton;
  save->setEnabledDrawBlock(text);
}
