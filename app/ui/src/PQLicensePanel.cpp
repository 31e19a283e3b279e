/*
 * Shows the license agreement as a modal dialog and records the agreed version in the user
 * defaults. runPanel builds the window on demand, blocks in a modal session and tears the window
 * down again, so the widget pointers are valid only between loadPanel and releasePanel. The button
 * handlers just stop the session; agree_ carries the answer back to runPanel. needToShowPanel
 * compares the stored version with the current one.
 */
#include "pqui/PQLicensePanel.h"

#include <QFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "PQDialogSupport.h"
#include "pqplatform/user_defaults.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQClickTransparentTextField.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQSimpleBackgroundView.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/image_library.h"
#include "pquikit/modal.h"

using namespace pq::kit;

namespace {

constexpr Size kPanelSize{560, 460};
const char* const kAgreementResource = ":/license.md";

const char* const kLicenseFieldStyle =
    "QTextEdit { background-color: rgb(33, 34, 40); color: rgb(203, 205, 214);"
    " border: 1px solid rgb(14, 14, 16); border-radius: 4px; }"
    "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 0; }"
    "QScrollBar::handle:vertical { background: rgba(144, 147, 167, 128); border-radius: 3px; min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

// Markdown's headings come big and bold; under the panel's caption a slightly larger
// regular weight is enough.
void quietenHeadings(QTextDocument& document) {
  QTextCharFormat heading;
  heading.setFontWeight(QFont::Normal);
  // A step relative to the base size, not a point size; merging it replaces the step a heading
  // already has.
  heading.setProperty(QTextFormat::FontSizeAdjustment, 1);
  heading.setForeground(pq_lighterTextColor().toQt());
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // Level 0 is ordinary text, which keeps its look.
    if (block.blockFormat().headingLevel() == 0) continue;
    QTextCursor cursor(block);
    // The cursor starts at the block's beginning, so moving with the anchor kept selects the whole
    // heading. Merging then changes only weight, size step and colour; other formatting, such as
    // italics, survives.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(heading);
  }
}

}  // namespace

PQLicensePanel& PQLicensePanel::sharedPanel() {
  // Never destroyed, like the application it belongs to.
  static PQLicensePanel* shared = new PQLicensePanel;
  return *shared;
}

PQLicensePanel::PQLicensePanel() { pq::UserDefaults::standard()->registerDefaults({{kAgreedVersionKey, 0}}); }

// A stored version below kAgreementVersion asks for consent, so raising that constant asks
// everyone again: with 1 stored and 2 current, 1 < 2 gives true. While the panel is already
// running the answer is false.
bool PQLicensePanel::needToShowPanel() const {
  if (running_) return false;
  return pq::UserDefaults::standard()->integerForKey(kAgreedVersionKey).value_or(0) < kAgreementVersion;
}

QString PQLicensePanel::agreementText() {
  QFile file(QString::fromLatin1(kAgreementResource));
  // A resource that cannot be opened gives an empty string, not an error.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

void PQLicensePanel::loadPanel() {
  pq_register_image_drawings();
  panel_ = pq_make_dialog_window(kPanelSize, this);
  auto* content = new PQSimpleColorView(Rect({0, 0}, kPanelSize));
  content->setDrawBlock([](PQSimpleColorView&, Canvas& canvas, const Rect& r) { pq_draw_dialog_background(canvas, r); });
  panel_->setContentView(content);

  // Coordinates grow upwards from the bottom left: 372 + 64 = 436, which leaves a margin of 24
  // below the top of the 460 high panel. The buttons sit near y 26, at the bottom.
  canImageView_ = new PQSimpleBackgroundView(Rect(24, 372, 64, 64));
  canImageView_->setBackgroundImage(ImageLibrary::named("can_big"));
  content->addSubview(canImageView_);
  mainCaption_ = new PQClickTransparentTextField(Rect(104, 388, 432, 32));
  mainCaption_->setAttributedStringValue(AttributedString(
      pq_localized_text("Pressola License Agreement"),
      labelAttributesWithFont(Font::named("Lato-Light", 24), 0, pq_lightTextColor(), 30, TextAlignment::Left)));
  content->addSubview(mainCaption_);

  licenseField_ = new QTextEdit;
  licenseField_->setReadOnly(true);
  // Selectable, but no link is ever followed.
  licenseField_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  licenseField_->setStyleSheet(QString::fromLatin1(kLicenseFieldStyle));
  licenseField_->setFont(Font::named("Roboto-Light", 13).qfont());
  licenseField_->document()->setDocumentMargin(14);
  content->placeChildWidget(licenseField_, Rect(24, 76, 512, 280));

  agreeCheckbox_ = new PQCheckbox(Rect(24, 30, 260, 20));
  agreeCheckbox_->setDarkMode(true);
  agreeCheckbox_->setTitle(pq_localized_text("I agree to the License Agreement"));
  agreeCheckbox_->setAction([this](PQButton& sender) { agreeCheckbox(sender); });
  agreeCheckbox_->setObjectName(QStringLiteral("agreeCheckbox"));
  content->addSubview(agreeCheckbox_);

  // The right edge is 456 + 80 = 536, in line with the text field's 24 + 512. Quit ends at 364 +
  // 80 = 444, a gap of 12 before OK.
  okButton_ = new PQButton(Rect(456, 26, 80, 28));
  pq_install_dialog_button_look(*okButton_, pq_localized_text("OK"), true);
  okButton_->setAction([this](PQButton& sender) { okButton(sender); });
  okButton_->setObjectName(QStringLiteral("okButton"));
  content->addSubview(okButton_);
  quitButton_ = new PQButton(Rect(364, 26, 80, 28));
  pq_install_dialog_button_look(*quitButton_, pq_localized_text("Quit"), false);
  quitButton_->setAction([this](PQButton& sender) { quitButton(sender); });
  quitButton_->setObjectName(QStringLiteral("quitButton"));
  content->addSubview(quitButton_);
}

// Needs a loaded panel, since the buttons are dereferenced. Their blocks capture this and are
// cleared while the buttons still exist; after the reset the raw pointers would dangle, so they
// are nulled for the handlers that test them.
void PQLicensePanel::releasePanel() {
  for (PQButton* button : {static_cast<PQButton*>(agreeCheckbox_), okButton_, quitButton_}) button->clearBlocks();
  panel_.reset();
  agreeCheckbox_ = nullptr;
  licenseField_ = nullptr;
  okButton_ = quitButton_ = nullptr;
  canImageView_ = nullptr;
  mainCaption_ = nullptr;
}

// Blocks until the user answers and returns true only for an agreement. A nested call while the
// panel is up returns false at once.
bool PQLicensePanel::runPanel() {
  if (running_) return false;
  if (!panel_) loadPanel();
  licenseField_->setMarkdown(agreementText());
  quietenHeadings(*licenseField_->document());
  // The box is cleared before adjustPanel reads it, so OK starts out disabled.
  agreeCheckbox_->setState(0);
  adjustPanel();
  panel_->center();
  running_ = true;
  agree_ = false;
  ModalSession::run(*panel_);
  running_ = false;
  panel_->orderOut();
  releasePanel();
  if (!agree_) return false;
  // Written only after an agreement: quitting leaves the old version stored, and needToShowPanel
  // goes on answering as before.
  pq::UserDefaults::standard()->setInteger(kAgreedVersionKey, kAgreementVersion);
  return true;
}

void PQLicensePanel::agreeCheckbox(PQButton&) { adjustPanel(); }

void PQLicensePanel::okButton(PQButton&) {
  // Checks the box itself and doesn't rely on the button being disabled, so agree_ cannot become
  // true without the tick.
  if (!running_ || agreeCheckbox_->state() != 1) return;
  agree_ = true;
  ModalSession::stop(kModalResponseOK);
}

void PQLicensePanel::quitButton(PQButton&) {
  if (running_) ModalSession::stop(kModalResponseCancel);
}

void PQLicensePanel::adjustPanel() {
  if (!panel_) return;
  // OK follows the checkbox. This runs once before the panel shows and again on each press of the
  // box.
  okButton_->setEnabled(agreeCheckbox_->state() == 1);
  licenseField_->viewport()->update();
}

// Closing the window counts as Quit. The close itself is refused, because runPanel orders the
// window out and releases it once the session has stopped.
std::optional<bool> PQLicensePanel::windowShouldClose(Window&) {
  if (quitButton_) quitButton(*quitButton_);
  return false;
}

// Gives nullopt without clicking while OK is missing or disabled, so the default action cannot get
// past an unticked box.
std::optional<bool> PQLicensePanel::simulateDefaultButtonClick() {
  if (!okButton_ || !okButton_->isEnabled()) return std::nullopt;
  okButton_->simulateClick();
  return true;
}
