#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pqui/PQPromptViewController.h"

class PQAnalyticsEvent;
class PQButton;
class PQCheckbox;
class PQHTTPForm;
class PQProgressSpinner;
class PQSimpleColorView;
class PQTallScreenErrorView;
class PQVerticallyCenteredTextFieldCell;

// The screen's states; 2 to 6 are not used.
enum PQNewsletterSignupStatus : int32_t {
  PQNewsletterSignupStatusStart = 0,       // just shown
  PQNewsletterSignupStatusIdle = 1,        // waiting for input
  PQNewsletterSignupStatusSending = 7,     // submitted: the form is being posted
  PQNewsletterSignupStatusSendFailed = 8,  // the post failed; the error shows
  PQNewsletterSignupStatusDone = 9,        // finished; the completion is due
};

// The newsletter sign-up prompt: a name and an e-mail address posted as a form to the
// maker's web host. The completion gets 0 when the screen is done (sent, skipped, or
// submitted with the newsletter checkbox off) and 1 for BACK. "did-prompt-newsletter" is
// set once the user skipped, the form was sent, or was submitted with the checkbox off.
// Main thread only.
class PQNewsletterSignupController : public PQPromptViewController {
 public:
  PQNewsletterSignupController();
  ~PQNewsletterSignupController() override;

  // Set by the creator before the screen is shown. The set-up reads promptTitle, optional
  // and canGoBack once, when the view is built; the drawing reads the three texts whenever
  // it draws. An empty title shows the logo and the version line instead.
  const QString& promptTitle() const { return promptTitle_; }
  void setPromptTitle(const QString& text) { promptTitle_ = text; }
  const QString& promptText() const { return promptText_; }
  void setPromptText(const QString& text) { promptText_ = text; }
  const QString& buttonTitle() const { return buttonTitle_; }
  void setButtonTitle(const QString& text) { buttonTitle_ = text; }
  // YES: the newsletter checkbox shows instead of SKIP, and submitting needs no valid input.
  bool optional() const { return optional_; }
  void setOptional(bool optional) { optional_ = optional; }
  // YES: the BACK button shows.
  bool canGoBack() const { return canGoBack_; }
  void setCanGoBack(bool canGoBack) { canGoBack_ = canGoBack; }

  // How long one post may take; the form's own limit unless changed.
  double formTimeout() const { return formTimeout_; }
  void setFormTimeout(double seconds) { formTimeout_ = seconds; }

  // Category "UI", action "EmailSignup": "ShowPrompt", "Skipped", "Submitted".
  static std::shared_ptr<PQAnalyticsEvent> emailSignupEventWithLabel(const std::string& label);

  // The buttons' and the checkbox's actions.
  void submit_button(PQButton* sender);
  void skip_button(PQButton* sender);
  void back_button(PQButton* sender);
  void newsletter_signup_checkbox(PQButton* sender);
  // The text fields' delegate: every change, and the editing commands ("insertNewline:" for
  // Return and Enter). The field's own handling of the command goes on (always NO).
  void controlTextDidChange();
  bool doCommandBySelector(std::string_view command);

  int32_t status() const { return status_; }
  // Stores the status and runs processState on the main executor's next turn.
  void setStatus(int32_t status);
  void processState();
  void adjust();
  void adjustFieldPlaceholders();
  void setShowingProgress(bool showing);

  bool validateEmail(const QString& text) const;
  bool nameAndEmailValid() const;

  // The host of the post: "web-staging-host" when "use_staging" is YES, else "web-host";
  // empty when the setting is empty or refused.
  std::string server() const;
  // Posts a new form (a running one is cancelled first); the block gets YES for HTTP 200.
  void signupToNewsletter(std::function<void(bool)> block);

  const QString& errorTitle() const { return errorTitle_; }
  const QString& errorMessage() const { return errorMessage_; }
  // The latest form; none before the first post.
  const std::shared_ptr<PQHTTPForm>& form() const { return form_; }

  // A new showing: blue insertion point, the name field focused, status 0, "ShowPrompt".
  // A post still running from an earlier showing is cancelled.
  void willShowView() override;

 protected:
  void loadView() override;

 private:
  friend void pq_build_PQNewsletterSignup(PQNewsletterSignupController& owner);

  void awakeFromNib();
  void setupHeadingField();
  void setupDescriptionField();
  void setupSubmitButton();
  void setupVersionField();
  void setupBackButton();
  void setupSkipButton();
  void setupTextFieldBackgrounds();
  void setupDummyButton();
  void sendingDidEnd(bool sent);
  void cancelForm();
  void deleteDetachedContainer();

  int32_t status_ = PQNewsletterSignupStatusStart;
  QPointer<PQSimpleColorView> heading_field;
  QPointer<PQSimpleColorView> version_field;
  QPointer<PQSimpleColorView> description_field;
  QPointer<PQVerticallyCenteredTextFieldCell> name_field;
  QPointer<PQSimpleColorView> name_field_background;
  QPointer<PQVerticallyCenteredTextFieldCell> email_field;
  QPointer<PQSimpleColorView> email_field_background;
  QPointer<PQButton> submit_button_;
  QPointer<PQButton> back_button_;
  QPointer<PQButton> skip_button_;
  QPointer<PQCheckbox> newsletter_signup_checkbox_;
  QPointer<pq::kit::View> pane_container;
  // Either container may be out of the view tree; the one outside it is deleted here.
  QPointer<pq::kit::View> button_container;
  QPointer<pq::kit::View> progress_container;
  QPointer<PQSimpleColorView> dummy_button;
  QPointer<PQProgressSpinner> progress_indicator;
  QPointer<PQTallScreenErrorView> error_view;
  QString errorTitle_;
  QString errorMessage_;
  std::shared_ptr<PQHTTPForm> form_;
  bool optional_ = false;
  bool canGoBack_ = false;
  QString promptTitle_;
  QString promptText_;
  QString buttonTitle_;
  double formTimeout_;
};
