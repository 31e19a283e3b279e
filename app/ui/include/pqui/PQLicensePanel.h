#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "pqui/PQWindow.h"

class PQButton;
class PQCheckbox;
class PQClickTransparentTextField;
class PQSimpleBackgroundView;
class QTextEdit;

// The licence agreement, shown once per agreement version before anything else: the
// emblem, the caption "Pressola License Agreement", the agreement in a read-only scrolled
// text, the check box "I agree to the License Agreement", OK (enabled only while the box
// is ticked) and Quit. One shared instance; the window exists only while shown. Main
// thread only.
class PQLicensePanel final : public PQWindowDelegate {
 public:
  // The agreement version last accepted (registered as 0).
  static constexpr const char* kAgreedVersionKey = "PQAgreedEULAVersion";
  static constexpr int64_t kAgreementVersion = 3;

  static PQLicensePanel& sharedPanel();

  // NO while the panel is showing; else YES when the accepted version is below the
  // current one (or none was ever accepted).
  bool needToShowPanel() const;
  // Shows the agreement modally. YES when the user accepted (the version is then stored),
  // NO when the user chose Quit, closed the window or the application quit: the caller
  // then ends the program.
  bool runPanel();

  // Actions: the check box adjusts the panel; OK accepts only while the box is ticked;
  // Quit ends the showing without accepting.
  void agreeCheckbox(PQButton& sender);
  void okButton(PQButton& sender);
  void quitButton(PQButton& sender);
  // OK is enabled exactly while the box is ticked; the agreement is redrawn.
  void adjustPanel();

  // The agreement (Markdown) compiled into the program.
  static QString agreementText();

  bool isRunning() const { return running_; }
  // The panel's parts while it is showing; none otherwise.
  PQWindow* panel() const { return panel_.get(); }
  PQCheckbox* agreeCheckbox() const { return agreeCheckbox_; }
  QTextEdit* licenseField() const { return licenseField_; }
  PQButton* okButton() const { return okButton_; }
  PQButton* quitButton() const { return quitButton_; }
  PQSimpleBackgroundView* canImageView() const { return canImageView_; }
  PQClickTransparentTextField* mainCaption() const { return mainCaption_; }

  // PQWindowDelegate: the window system's close is Quit; Return is OK.
  std::optional<bool> windowShouldClose(pq::kit::Window& window) override;
  std::optional<bool> simulateDefaultButtonClick() override;

 private:
  PQLicensePanel();
  void loadPanel();
  void releasePanel();

  std::unique_ptr<PQWindow> panel_;
  // Views of the panel, which owns them.
  PQCheckbox* agreeCheckbox_ = nullptr;
  QTextEdit* licenseField_ = nullptr;
  PQButton* okButton_ = nullptr;
  PQButton* quitButton_ = nullptr;
  PQSimpleBackgroundView* canImageView_ = nullptr;
  PQClickTransparentTextField* mainCaption_ = nullptr;
  bool running_ = false;
  bool agree_ = false;
};
