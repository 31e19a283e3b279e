#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "pqui/PQTitledMessage.h"
#include "pqui/PQWindow.h"
#include "pquikit/geometry.h"

class PQButton;
class PQCheckbox;
class PQClickTransparentTextField;

// The warning shown before photos are optimized in place: a title, a message, the check
// box "Don't show this message again", and OK and Cancel. One shared instance; its window
// is made at the first showing and kept. Main thread only.
class PQReplacementWarningDialog final : public PQWindowDelegate {
 public:
  // YES: the warning is not shown before optimizing in place (registered as NO).
  static constexpr const char* kCanSkipWarningKey = "PQReplacementWarningSheetCanSkipWarning";
  static constexpr int64_t kCodeCancel = 0;
  static constexpr int64_t kCodeOK = 1;

  using CompletionHandler = std::function<void(int64_t code)>;

  // Made on first use; registers the setting's default.
  static PQReplacementWarningDialog& sharedSheet();

  // The stored setting, which the preferences also read and write.
  bool canSkipWarning() const;
  void setCanSkipWarning(bool canSkip);

  // Shows the message modally and returns once it is closed, after calling the handler
  // with kCodeOK or kCodeCancel (a close of the window, or a quit, is Cancel). The check
  // box starts from canSkipWarning and is stored whatever the answer. With refPoint.x
  // not 0 the dialog's top centre goes there, kept on that point's screen; else it is
  // centred. A call while the dialog is showing answers kCodeCancel at once.
  void showMessage(const PQTitledMessage& message, pq::kit::Point refPoint, CompletionHandler completionHandler);

  // The buttons' actions: end the modal run with 1 or 0. Nothing while not showing.
  void ok();
  void cancel();
  // Orders the window out, stores the check box, calls and drops the handler.
  void completeWithCode(int64_t code);

  bool isShowing() const { return running_; }
  // The dialog's parts; none before the first showing.
  PQWindow* panel() const { return panel_.get(); }
  PQCheckbox* dontShowCheckbox() const { return dontShowCheckbox_; }
  PQClickTransparentTextField* messageTitle() const { return messageTitle_; }
  PQClickTransparentTextField* messageText() const { return messageText_; }
  PQButton* okButton() const { return okButton_; }
  PQButton* cancelButton() const { return cancelButton_; }

  // PQWindowDelegate: the window system's close is Cancel, Return is OK, Escape Cancel.
  std::optional<bool> windowShouldClose(pq::kit::Window& window) override;
  std::optional<bool> simulateDefaultButtonClick() override;
  std::optional<bool> simulateAlternateButtonClick() override;

 private:
  PQReplacementWarningDialog();
  void loadPanel();

  std::unique_ptr<PQWindow> panel_;
  CompletionHandler completionHandler_;
  // Views of the panel, which owns them.
  PQCheckbox* dontShowCheckbox_ = nullptr;
  PQClickTransparentTextField* messageTitle_ = nullptr;
  PQClickTransparentTextField* messageText_ = nullptr;
  PQButton* okButton_ = nullptr;
  PQButton* cancelButton_ = nullptr;
  bool running_ = false;
};
