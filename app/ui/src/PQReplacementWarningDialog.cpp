#include "pqui/PQReplacementWarningDialog.h"

#include "PQDialogSupport.h"
#include "pqplatform/user_defaults.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQClickTransparentTextField.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQScreenAdditions.h"
#include "pqui/PQSimpleBackgroundView.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/image_library.h"
#include "pquikit/modal.h"

using namespace pq::kit;

namespace {

constexpr Size kPanelSize{440, 180};
// Kept above the main window, as a pop-up menu would be.
constexpr int kPanelLevel = 101;
constexpr float kTitleBarHeight = 36;

}  // namespace

PQReplacementWarningDialog& PQReplacementWarningDialog::sharedSheet() {
  // Never destroyed: its window may outlive the application object at exit.
  static PQReplacementWarningDialog* shared = new PQReplacementWarningDialog;
  return *shared;
}

PQReplacementWarningDialog::PQReplacementWarningDialog() {
  pq::UserDefaults::standard()->registerDefaults({{kCanSkipWarningKey, false}});
}

bool PQReplacementWarningDialog::canSkipWarning() const {
  return pq::UserDefaults::standard()->boolForKey(kCanSkipWarningKey).value_or(false);
}

void PQReplacementWarningDialog::setCanSkipWarning(bool canSkip) {
  pq::UserDefaults::standard()->setBool(kCanSkipWarningKey, canSkip);
}

void PQReplacementWarningDialog::loadPanel() {
  if (panel_) return;
  pq_register_image_drawings();
  panel_ = pq_make_dialog_window(kPanelSize, this);
  auto* content = new PQSimpleColorView(Rect({0, 0}, kPanelSize));
  content->setDrawBlock([](PQSimpleColorView&, Canvas& canvas, const Rect& r) { pq_draw_dialog_background(canvas, r); });
  panel_->setContentView(content);

  auto* emblem = new PQSimpleBackgroundView(Rect(24, 100, 56, 56));
  emblem->setBackgroundImage(ImageLibrary::named("can_big"));
  content->addSubview(emblem);
  messageTitle_ = new PQClickTransparentTextField(Rect(96, 130, 320, 26));
  content->addSubview(messageTitle_);
  messageText_ = new PQClickTransparentTextField(Rect(96, 66, 320, 58));
  content->addSubview(messageText_);

  dontShowCheckbox_ = new PQCheckbox(Rect(24, 26, 220, 20));
  dontShowCheckbox_->setDarkMode(true);
  dontShowCheckbox_->setTitle(pq_localized_text("Don't show this message again"));
  content->addSubview(dontShowCheckbox_);

  okButton_ = new PQButton(Rect(336, 22, 80, 28));
  pq_install_dialog_button_look(*okButton_, pq_localized_text("OK"), true);
  okButton_->setAction([this](PQButton&) { ok(); });
  okButton_->setObjectName(QStringLiteral("warningOkButton"));
  content->addSubview(okButton_);
  cancelButton_ = new PQButton(Rect(244, 22, 80, 28));
  pq_install_dialog_button_look(*cancelButton_, pq_localized_text("Cancel"), false);
  cancelButton_->setAction([this](PQButton&) { cancel(); });
  cancelButton_->setObjectName(QStringLiteral("warningCancelButton"));
  content->addSubview(cancelButton_);
}

void PQReplacementWarningDialog::showMessage(const PQTitledMessage& message, Point refPoint,
                                             CompletionHandler completionHandler) {
  if (running_) {
    if (completionHandler) completionHandler(kCodeCancel);
    return;
  }
  loadPanel();
  messageTitle_->setAttributedStringValue(AttributedString(
      message.title(), labelAttributesWithFont(Font::named("Roboto-Regular", 16), 25, pq_lightTextColor(), 22,
                                               TextAlignment::Left)));
  messageText_->setAttributedStringValue(AttributedString(
      message.content(), labelAttributesWithFont(Font::named("Roboto-Light", 13), 0, pq_mediumTextColor(), 18,
                                                 TextAlignment::Left)));
  dontShowCheckbox_->setState(canSkipWarning() ? 1 : 0);
  completionHandler_ = std::move(completionHandler);

  if (auto frame = pq_dialog_frame_for_ref_point(kPanelSize, refPoint)) {
    panel_->setFrameOrigin(limitWindowFrame(findMouseScreen(refPoint), *frame, kTitleBarHeight).origin());
  } else {
    panel_->center();
  }
  panel_->setLevel(kPanelLevel);
  running_ = true;
  const int response = ModalSession::run(*panel_);
  running_ = false;
  completeWithCode(response == kModalResponseOK ? kCodeOK : kCodeCancel);
}

void PQReplacementWarningDialog::ok() {
  if (running_) ModalSession::stop(kModalResponseOK);
}

void PQReplacementWarningDialog::cancel() {
  if (running_) ModalSession::stop(kModalResponseCancel);
}

void PQReplacementWarningDialog::completeWithCode(int64_t code) {
  if (panel_) {
    panel_->orderOut();
    setCanSkipWarning(dontShowCheckbox_->state() == 1);
  }
  // The handler may show the dialog again: it is let go of first.
  CompletionHandler handler = std::move(completionHandler_);
  completionHandler_ = nullptr;
  if (handler) handler(code);
}

std::optional<bool> PQReplacementWarningDialog::windowShouldClose(Window&) {
  cancel();
  return false;
}

std::optional<bool> PQReplacementWarningDialog::simulateDefaultButtonClick() {
  if (!okButton_) return std::nullopt;
  okButton_->simulateClick();
  return true;
}

std::optional<bool> PQReplacementWarningDialog::simulateAlternateButtonClick() {
  if (!cancelButton_) return std::nullopt;
  cancelButton_->simulateClick();
  return true;
}
