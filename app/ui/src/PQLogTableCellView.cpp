/*
 * Draws one row of the skipped files log: the file's name as a link button on the left, the reason
 * for the skip on the right. The button and the row paint separately but read the same
 * skipRecord_, so setSkipRecord has to refresh both. Without a record the row shows its background
 * and the button's picture, and a click does nothing.
 */
#include "pqui/PQLogTableCellView.h"

#include <cmath>

#include "PQDialogSupport.h"

#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQTemporaryFile.h"
#include "pqplatform/utf8.h"
#include "pqui/PQButton.h"
#include "pqui/PQToggleButton.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/workspace.h"

using namespace pq::kit;

namespace {

constexpr double kNameInset = 23;
constexpr double kReasonInset = 18;
constexpr double kTextRaise = 3;

TextAttributes row_text(Color color) { return pq_text("Roboto-Light", 12, color); }

}  // namespace

PQLogTableCellView::PQLogTableCellView(const Rect& frame) : View(frame) {
  pq_register_image_drawings();
  showInFinderButton_ = new PQButton(Rect(0, 0, frame.width / 2 - 4, frame.height));
  PQButton::DrawBlock block = [this](PQButton& button, Canvas& canvas, const Rect& r) {
    const PQButtonDrawMode mode = button.drawMode();
    const Color color = pq_dialog_link_color(mode, pq_mediumTextColor());
    if (auto image = ImageLibrary::named(std::string("show_in_finder_") + pq_picture_mode_suffix(mode))) {
      // Centred vertically and rounded to a whole coordinate to keep the picture sharp: with midY
      // 10 and a height of 15, 2.5 becomes 3.
      canvas.drawImage(*image, Point{r.x, std::round(r.midY() - image->size().height / 2)});
    }
    if (!skipRecord_) return;
    drawInRectAndTruncateIfNeeded(canvas, displayName(skipRecord_->path()), row_text(color),
                                  Rect(r.x + kNameInset, r.y + kTextRaise, r.width - kNameInset, r.height));
  };
  showInFinderButton_->setEnabledDrawBlock(block);
  showInFinderButton_->setAction([this](PQButton& sender) { showInFinderButtonAction(sender); });
  addSubview(showInFinderButton_);
  layoutSubviews();
}

// The button's blocks capture this, so they are dropped before the view's members go away.
PQLogTableCellView::~PQLogTableCellView() { showInFinderButton_->clearBlocks(); }

void PQLogTableCellView::setSkipRecord(std::shared_ptr<const PQSkipRecord> record) {
  skipRecord_ = std::move(record);
  update();
  showInFinderButton_->update();
}

void PQLogTableCellView::layoutSubviews() {
  const Rect b = bounds();
  // Replaces the provisional frame from the constructor. In a 400 wide row the button ends at 200
  // + 14 = 214 and the reason starts at 200 + 18 = 218, so the two columns stay 4 apart.
  showInFinderButton_->setFrame({0, 0, b.width / 2 + 14, b.height});
}

void PQLogTableCellView::showInFinderButtonAction(PQButton&) {
  // Uses the raw path bytes, not the display text, whose replaced characters might no longer name
  // the file.
  if (skipRecord_) Workspace::shared().revealFile(skipRecord_->path());
}

// A path is plain bytes and need not be valid UTF-8; the conversion is for showing only.
QString PQLogTableCellView::displayText(const std::string& bytes) {
  return QString::fromStdString(pq::utf8_with_replacements(bytes));
}

QString PQLogTableCellView::displayName(const std::string& path) {
  return displayText(pq_path_last_component(path));
}

void PQLogTableCellView::draw(Canvas& canvas, const Rect&) {
  const Rect r = bounds();
  canvas.fill(r, pq_darkWindowBackgroundColor());
  // The separator, one unit high, goes over the background and is drawn for empty rows too.
  canvas.fill(Rect(r.x, r.y, r.width, 1), pq_darkLineColor());
  if (!skipRecord_) return;
  // The reason's column ends at the row's edge, so a long reason ends in an ellipsis.
  const double x = r.x + r.width / 2 + kReasonInset;
  // The same kTextRaise as in the button's block keeps name and reason level.
  drawInRectAndTruncateIfNeeded(canvas,
                                QString::fromStdString(PQCompressionOperationResultString(skipRecord_->operationResult())),
                                row_text(pq_mediumTextColor()), Rect(x, r.y + kTextRaise, r.maxX() - x, r.height));
}
