/*
 * Holds the building blocks from which the modal dialogs are put together. A dialog gets its
 * borderless window here, is placed by a reference point, paints its ground and gives its buttons
 * their look. The button look is a block that runs at each repaint and asks the button for its
 * mode, so look_for() can choose the colours afresh. Texts go through pq_text(), which turns
 * tracking into kerning for the font size.
 */
#include "PQDialogSupport.h"

#include <QRegularExpression>
#include <cmath>

#include "pqcore/PQUtilities.h"
#include "pqui/PQUIColors.h"
#include "pquikit/modal.h"
#include "pquikit/path.h"
#include "pquikit/text.h"

using namespace pq::kit;

QString pq_fill_placeholders(const QString& format, std::initializer_list<QString> values) {
  static const QRegularExpression placeholder(QStringLiteral("%@|%lu"));
  QString text;
  qsizetype from = 0;
  auto value = values.begin();
  // Stops when either placeholders or values run out: surplus values are ignored, surplus
  // placeholders stay in the text. Matching runs over the format and not the result, so "%@"
  // inside a value is left alone.
  for (auto match = placeholder.globalMatch(format); match.hasNext() && value != values.end(); ++value) {
    const QRegularExpressionMatch found = match.next();
    text += format.mid(from, found.capturedStart() - from) + *value;
    from = found.capturedEnd();
  }
  // The tail after the last replaced placeholder; with no match at all, this is the whole format.
  return text + format.mid(from);
}

TextAttributes pq_text(const char* face, double size, Color color, float tracking,
                       std::optional<TextAlignment> alignment) {
  TextAttributes attributes;
  attributes.font = Font::named(face, size);
  attributes.color = color;
  attributes.kern = pq_kerning_for_tracking(static_cast<float>(size), tracking);
  if (alignment) attributes.paragraph = ParagraphStyle{*alignment};
  return attributes;
}

std::unique_ptr<PQWindow> pq_make_dialog_window(Size size, PQWindowDelegate* delegate) {
  auto window = std::make_unique<PQWindow>(Rect({0, 0}, size), kWindowStyleBorderless);
  // No title bar: the whole window is the content, and its ground shows through.
  window->frameView()->setHasZeroFrame(true);
  window->setDelegate(delegate);
  return window;
}

std::optional<Rect> pq_dialog_frame_for_ref_point(Size size, Point refPoint) {
  if (refPoint.x == 0) return std::nullopt;
  // With y pointing up, the origin is the bottom left corner: a 300 by 200 window at (500, 700)
  // gets the origin (350, 500).
  return Rect(std::round(refPoint.x - size.width / 2), std::round(refPoint.y - size.height), size.width, size.height);
}

void pq_place_dialog(Window& window, Point refPoint) {
  if (auto frame = pq_dialog_frame_for_ref_point(window.frame().size(), refPoint)) {
    window.setFrameOrigin(frame->origin());
  } else {
    window.center();
  }
}

void pq_draw_dialog_background(Canvas& canvas, const Rect& rect) {
  const Path ground = Path::roundedRect(rect.insetBy(0.5, 0.5), 8, 8);
  canvas.fill(ground, pq_darkWindowBackgroundColor());
  canvas.stroke(ground, pq_darkLineColor(), 1);
}

namespace {

struct ButtonLook {
  Color fill;
  Color outline;
  Color text;
};

// Expects the disabled mode to have been mapped to normal by the caller. A primary button stays
// filled in every mode, while the others are filled only when pressed.
ButtonLook look_for(PQButtonDrawMode mode, bool primary) {
  if (primary) {
    Color fill = mode == PQButtonDrawModeHilight     ? pq_gaugeHilightColor()
                 : mode == PQButtonDrawModeMouseOver ? pq_gaugeMouseoverColor()
                                                     : pq_gaugeColor();
    return {fill, fill, pq_darkWindowBackgroundColor()};
  }
  if (mode == PQButtonDrawModeHilight) return {pq_gaugeHilightColor(), pq_gaugeHilightColor(), pq_darkWindowBackgroundColor()};
  if (mode == PQButtonDrawModeMouseOver) return {Color::clear(), pq_gaugeColor(), pq_gaugeColor()};
  return {Color::clear(), pq_mediumTextColor(), pq_lightTextColor()};
}

}  // namespace

void pq_install_dialog_button_look(PQButton& button, const QString& title, bool primary) {
  // Title and primary are captured by value, since the block outlives this call.
  PQButton::DrawBlock block = [title, primary](PQButton& b, Canvas& canvas, const Rect& r) {
    // The disabled look is the normal one faded by the button itself.
    const PQButtonDrawMode mode = b.drawMode() == PQButtonDrawModeDisabled ? PQButtonDrawModeNormal : b.drawMode();
    const ButtonLook look = look_for(mode, primary);
    const Path shape = Path::roundedRect(r.insetBy(0.5, 0.5), 4, 4);
    canvas.fill(shape, look.fill);
    canvas.stroke(shape, look.outline, 1);
    const AttributedString text(title, pq_text("Roboto-Regular", 12, look.text, 50, TextAlignment::Center));
    const double height = text.size().height;
    // The text is centred by its measured height, and its y is rounded to a whole point.
    canvas.drawText(text, Rect(r.x, std::round(r.midY() - height / 2), r.width, height));
  };
  button.setEnabledDrawBlock(block);
}

Color pq_dialog_link_color(PQButtonDrawMode mode, Color normal) {
  if (mode == PQButtonDrawModeMouseOver) return pq_gaugeColor();
  if (mode == PQButtonDrawModeHilight) return pq_gaugeHilightColor();
  return normal;
}

void pq_run_save_failure_alert(const std::string& reason) {
  Alert alert;
  alert.setAlertStyle(Alert::Style::Warning);
  alert.setMessageText(pq_localized_text("Can't Save Log File"));
  alert.setInformativeText(pq_fill_placeholders(pq_localized_text("Pressola faild to save the log file becaue %@"),
                                                {QString::fromStdString(reason)}));
  alert.addButton(pq_localized_text("OK"));
  alert.runModal();
}
