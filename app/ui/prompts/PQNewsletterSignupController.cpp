/*
 * Runs the newsletter sign-up screen as a small state machine. setStatus records a status and
 * queues processState on the main executor; that refreshes the controls through adjust and takes
 * the next step. Start passes to Idle, a submit moves Idle or SendFailed to Sending, and the
 * form's answer arrives in sendingDidEnd, which leads to Done or SendFailed. Done completes the
 * prompt. The submit button and the progress display take turns in one pane, so one of their
 * containers is outside the view tree and is deleted by hand.
 */
#include "pqui/PQNewsletterSignupController.h"

#include <QLineEdit>

#include "PQDialogSupport.h"
#include "pqui/PQLocalizedText.h"
#include "PQPromptDrawing.h"
#include "PQPromptLayouts.h"
#include "PQPromptServices.h"
#include "pqcore/PQAnalytics.h"
#include "pqplatform/main_executor.h"
#include "pqservices/PQHTTPForm.h"
#include "pqservices/PQSalesChannel.h"
#include "pqui/PQButton.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQEmailCheck.h"
#include "pqui/PQProgressSpinner.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQTallScreenErrorView.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pqui/PQVerticallyCenteredTextFieldCell.h"
#include "pquikit/beep.h"

using namespace pq::kit;

namespace {

// Stored on a skip, after a form was sent and on a submit with the box clear. Going back or a
// failed sending leaves it alone.
constexpr const char* kDidPromptNewsletterKey = "did-prompt-newsletter";
constexpr const char* kUseStagingKey = "use_staging";
constexpr const char* kSignupPath = "/app_services/macapp/newsletter_signup";
constexpr double kFieldMargin = 18.0;
const Color kInsertionPointColor{0, 0, 1, 1};

// The labels in use are "ShowPrompt", "Skipped" and "Submitted". A submit with the box clear posts
// none of them beyond "ShowPrompt".
void postSignupEvent(const std::string& label) {
  PQAnalytics::sharedAnalytics()->postEvent(PQNewsletterSignupController::emailSignupEventWithLabel(label));
}

}  // namespace

PQNewsletterSignupController::PQNewsletterSignupController() : formTimeout_(PQHTTPForm::kTimeout) {}

PQNewsletterSignupController::~PQNewsletterSignupController() {
  // Queued processState runs and the form's block both capture this controller, so both are
  // stopped before anything else goes.
  if (auto executor = pq::main_executor()) executor->cancel(this);
  cancelForm();
  // The blocks refer back to this controller.
  if (submit_button_) submit_button_->clearBlocks();
  for (PQSimpleColorView* view : {heading_field.data(), description_field.data(), version_field.data(),
                                  name_field_background.data(), email_field_background.data()})
    if (view) view->setDrawBlock(nullptr);
  deleteDetachedContainer();
}

// The container in the pane is deleted with its view tree. The one swapped out has no parent
// widget, so nothing else would delete it.
void PQNewsletterSignupController::deleteDetachedContainer() {
  for (View* container : {button_container.data(), progress_container.data()})
    if (container && !container->parentWidget()) delete container;
}

std::shared_ptr<PQAnalyticsEvent> PQNewsletterSignupController::emailSignupEventWithLabel(const std::string& label) {
  return PQAnalyticsEvent::eventWithCategory("UI", "EmailSignup", label);
}

void PQNewsletterSignupController::loadView() {
  // A window that went away took the old tree with it, but not the container outside it.
  deleteDetachedContainer();
  // The builder also installs the root and calls awakeFromNib, so nothing is left to do here.
  pq_build_PQNewsletterSignup(*this);
}

// Called by the layout builder once the views exist. The fields and buttons are used without null
// checks, so a view added here must first be created in the builder.
void PQNewsletterSignupController::awakeFromNib() {
  name_field->setPqHorizontalMargin(kFieldMargin);
  email_field->setPqHorizontalMargin(kFieldMargin);
  newsletter_signup_checkbox_->setDarkMode(true);
  // An empty promptTitle_ selects the whole look: logo background, no heading, and the version
  // line drawn. With a title it is the plain background, the heading and no version line. The
  // background is chosen once here, while the two text blocks read the title at each drawing.
  backgroundView()->setBackgroundImage(tallBackgroundImageWithLogo(promptTitle_.isEmpty()));
  setupHeadingField();
  setupDescriptionField();
  setupSubmitButton();
  setupVersionField();
  setupBackButton();
  setupSkipButton();
  setupTextFieldBackgrounds();
  setupDummyButton();
  newsletter_signup_checkbox_->setTitle(pq_localized_text("Get photo optimization tips"));
  // When optional_ is set, the checkbox takes the place of the skip button, and adjust enables
  // submit whatever the fields hold.
  if (optional_) {
    skip_button_->hide();
    newsletter_signup_checkbox_->show();
    newsletter_signup_checkbox_->setState(1);
  } else {
    skip_button_->show();
    newsletter_signup_checkbox_->hide();
  }
  if (!canGoBack_) back_button_->hide();
}

void PQNewsletterSignupController::setupHeadingField() {
  heading_field->setDrawBlock([this](PQSimpleColorView&, Canvas& c, const Rect& r) {
    if (!promptTitle_.isEmpty()) pq_draw_centred_lines(c, r, promptTitle_, 30, 100, 30);
  });
}

void PQNewsletterSignupController::setupDescriptionField() {
  description_field->setDrawBlock([this](PQSimpleColorView&, Canvas& c, const Rect& r) {
    if (!promptText_.isEmpty()) pq_draw_centred_lines(c, r, promptText_, 12, 35, 18);
  });
}

void PQNewsletterSignupController::setupSubmitButton() {
  submit_button_->setEnabledDrawBlock([this](PQButton& b, Canvas& c, const Rect& r) {
    pq_draw_default_button(c, r, b.drawMode(), buttonTitle_);
  });
}

void PQNewsletterSignupController::setupVersionField() {
  version_field->setDrawBlock([this](PQSimpleColorView&, Canvas& c, const Rect& r) {
    if (!promptTitle_.isEmpty()) return;
    QString line =
        pq_localized_text("VERSION %@").replace(QStringLiteral("%@"), QString::fromStdString(pq_prompt_version()));
    TextAttributes attributes = pq_text("Roboto-Light", 10, Color::white(), 50);
    Size s = AttributedString(line, attributes).size();
    // Centres the measured line: in a rect 340 wide at x 0, a text 100 wide starts at 170 - 50 =
    // 120 and gets a width of 101.
    c.drawText(line, attributes, Rect(r.x + r.width / 2 - s.width / 2, r.y + r.height / 2 - s.height / 2, s.width + 1,
                                      s.height));
  });
}

void PQNewsletterSignupController::setupBackButton() {
  // "BACK" and "SKIP" read the same in every language.
  back_button_->setEnabledDrawBlock([](PQButton& b, Canvas& c, const Rect& r) {
    pq_draw_arrow_button(c, r, b.drawMode(), PQPromptArrow::Back, QStringLiteral("BACK"));
  });
}

void PQNewsletterSignupController::setupSkipButton() {
  skip_button_->setEnabledDrawBlock([](PQButton& b, Canvas& c, const Rect& r) {
    pq_draw_arrow_button(c, r, b.drawMode(), PQPromptArrow::Forward, QStringLiteral("SKIP"));
  });
}

void PQNewsletterSignupController::setupTextFieldBackgrounds() {
  auto frame = [](PQSimpleColorView&, Canvas& c, const Rect& r) {
    // A 1-point line is centred on its path, so the half-point inset keeps all of it inside the
    // view. The text field starts one point in and does not cover it.
    c.stroke(Path::roundedRect(r.insetBy(0.5, 0.5), 3.0, 3.0), pq_darkLineColor(), 1.0);
  };
  name_field_background->setDrawBlock(frame);
  email_field_background->setDrawBlock(frame);
}

void PQNewsletterSignupController::setupDummyButton() {
  dummy_button->setDrawBlock([](PQSimpleColorView&, Canvas& c, const Rect& r) {
    // The layer fades picture and title together at half strength, so the picture does not show
    // through the title.
    c.transparencyLayer(0.5, [&](Canvas& layer) {
      pq_draw_default_button(layer, r, PQButtonDrawModeNormal, pq_localized_text("Processing..."));
    });
  });
}

void PQNewsletterSignupController::submit_button(PQButton*) {
  // Only a screen waiting for input submits: a second press while a form is on its way
  // would post again and leave the first form's answer to land on the new one.
  if (hasEnded() || (status_ != PQNewsletterSignupStatusIdle && status_ != PQNewsletterSignupStatusSendFailed)) return;
  // Nothing is sent yet: processState posts the form on its later run. The status changes at once,
  // so a second press before that run is already turned away.
  setStatus(PQNewsletterSignupStatusSending);
}

// Completes with 0, as a finished sign-up does; only the stored flag and the "Skipped" event are
// its own.
void PQNewsletterSignupController::skip_button(PQButton*) {
  if (hasEnded()) return;
  cancelForm();
  pq_prompt_store_yes(kDidPromptNewsletterKey);
  postSignupEvent("Skipped");
  complete(0);
}

// Completes with 1, the one case that does, and stores no flag.
void PQNewsletterSignupController::back_button(PQButton*) {
  if (hasEnded()) return;
  cancelForm();
  complete(1);
}

void PQNewsletterSignupController::newsletter_signup_checkbox(PQButton*) {}

void PQNewsletterSignupController::controlTextDidChange() { adjust(); }

bool PQNewsletterSignupController::doCommandBySelector(std::string_view command) {
  if (command == "insertNewline:") {
    // Return calls submit_button directly and so passes by the button's enabled state. The test
    // here must stay the same as the one adjust enables the button with.
    if (optional_ || nameAndEmailValid())
      submit_button(nullptr);
    else
      pq::kit::beep();
  }
  // False for a handled command too; the layout's Return connection ignores the result.
  return false;
}

// The queued run reads status_ when it executes, not the value given here, so a status set twice
// in between is seen only as the last one. The run is queued under this controller, which lets the
// destructor cancel it.
void PQNewsletterSignupController::setStatus(int32_t status) {
  status_ = status;
  if (auto executor = pq::main_executor()) executor->postAfter(0, this, [this] { processState(); });
}

void PQNewsletterSignupController::processState() {
  // Comes before the ended check, so the controls match the status even after the showing is over.
  adjust();
  // A showing that has ended posts nothing more and calls no completion again.
  if (hasEnded()) return;
  switch (status_) {
    case PQNewsletterSignupStatusStart:
      setStatus(PQNewsletterSignupStatusIdle);
      break;
    case PQNewsletterSignupStatusSending:
      if (newsletter_signup_checkbox_ && newsletter_signup_checkbox_->state() == 1) {
        signupToNewsletter([this](bool sent) { sendingDidEnd(sent); });
      } else {
        // With the box clear there is nothing to send, so the screen goes straight to Done without
        // a form.
        setStatus(PQNewsletterSignupStatusDone);
        pq_prompt_store_yes(kDidPromptNewsletterKey);
      }
      break;
    case PQNewsletterSignupStatusDone:
      complete(0);
      break;
    // Idle and SendFailed wait for the user; adjust has already done all they need.
    default:
      break;
  }
}

void PQNewsletterSignupController::sendingDidEnd(bool sent) {
  if (sent) {
    postSignupEvent("Submitted");
    pq_prompt_store_yes(kDidPromptNewsletterKey);
    setStatus(PQNewsletterSignupStatusDone);
    return;
  }
  // Title and message are set before the status, since adjust copies them into the error view on
  // the SendFailed run. The code shown is the form's result code, or 0 without a form.
  errorTitle_ = pq_localized_text("Sending failed");
  errorMessage_ = pq_localized_text("An error occured (%d) while trying to signup to the newsletter")
                      .replace(QStringLiteral("%d"), QString::number(form_ ? form_->resultCode() : 0));
  setStatus(PQNewsletterSignupStatusSendFailed);
}

// Sets each control from status_ and the fields alone, so it can run any number of times. It runs
// on every processState and on every text change, and does nothing until a view is installed.
void PQNewsletterSignupController::adjust() {
  if (!view()) return;
  adjustFieldPlaceholders();
  switch (status_) {
    case PQNewsletterSignupStatusStart:
    case PQNewsletterSignupStatusIdle:
    case PQNewsletterSignupStatusSendFailed: {
      const bool failed = status_ == PQNewsletterSignupStatusSendFailed;
      setShowingProgress(false);
      progress_indicator->stopAnimation();
      submit_button_->setEnabled(optional_ || nameAndEmailValid());
      name_field->setEnabled(true);
      email_field->setEnabled(true);
      if (failed) {
        error_view->setTitle(errorTitle_);
        error_view->setMessage(errorMessage_);
      }
      // Typing leaves the status at SendFailed, so the error stays up until the next submit moves
      // it to Sending.
      error_view->setVisible(failed);
      break;
    }
    case PQNewsletterSignupStatusSending:
    case PQNewsletterSignupStatusDone:
      // Done keeps the progress display, so the submit button does not come back between the
      // form's answer and the completion.
      setShowingProgress(true);
      progress_indicator->startAnimation();
      name_field->setEnabled(false);
      email_field->setEnabled(false);
      error_view->hide();
      break;
    default:
      break;
  }
}

void PQNewsletterSignupController::adjustFieldPlaceholders() {
  if (!view()) return;
  name_field->setPqPlaceholderText(name_field->stringValue().isEmpty() ? pq_localized_text("Full Name") : QString());
  email_field->setPqPlaceholderText(email_field->stringValue().isEmpty() ? pq_localized_text("Email") : QString());
}

// Keeps one container in the pane and the other without a parent.
void PQNewsletterSignupController::setShowingProgress(bool showing) {
  View* shown = showing ? progress_container.data() : button_container.data();
  View* other = showing ? button_container.data() : progress_container.data();
  // A container that has a parent is already showing, so repeated calls from adjust change
  // nothing.
  if (!shown || !pane_container || shown->parentWidget()) return;
  if (other) other->removeFromSuperview();
  shown->setFrameOrigin({0, 0});
  pane_container->addSubview(shown);
}

bool PQNewsletterSignupController::validateEmail(const QString& text) const {
  return PQEmailCheck::validateEmail(text.toStdString());
}

// The name only has to be non-empty; the address must pass PQEmailCheck. Missing fields count as
// invalid.
bool PQNewsletterSignupController::nameAndEmailValid() const {
  if (!name_field || !email_field) return false;
  return !name_field->stringValue().isEmpty() && validateEmail(email_field->stringValue());
}

// Gives the host's text, or an empty string when no host can be used. signupToNewsletter looks the
// host up itself and does not come through here.
std::string PQNewsletterSignupController::server() const {
  auto host = pq_prompt_web_host(kUseStagingKey);
  return host ? host->text : std::string();
}

void PQNewsletterSignupController::signupToNewsletter(std::function<void(bool)> block) {
  // cancelForm reaches only the form in form_, so the old one is aborted before a new one replaces
  // it.
  cancelForm();
  form_ = PQHTTPForm::create();
  // A host that cannot be used leaves the URL empty: the post fails as a connection would.
  auto host = pq_prompt_web_host(kUseStagingKey);
  form_->setURL(host ? host->url(kSignupPath) : std::string());
  form_->setTimeout(formTimeout_);
  form_->setFields(PQHTTPForm::Fields{
      {"client", "retail"},
      {"version", pq_prompt_version()},
      {"sales-channel", pq_sales_channel().value_or("")},
      {"serial", "na"},
      {"name", name_field ? name_field->stringValue().toStdString() : std::string()},
      {"email", email_field ? email_field->stringValue().toStdString() : std::string()},
  });
  form_->sendForm([block = std::move(block)](bool sent) { block(sent); });
}

// form_ is kept after the abort, so this can meet a form that has already ended, for instance when
// the destructor runs after a skip.
void PQNewsletterSignupController::cancelForm() {
  if (form_) form_->abort();
}

void PQNewsletterSignupController::willShowView() {
  PQPromptViewController::willShowView();
  // An answer for an earlier showing must not move this one.
  cancelForm();
  for (PQVerticallyCenteredTextFieldCell* field : {name_field.data(), email_field.data()})
    if (field) field->setInsertionPointColor(kInsertionPointColor);
  if (name_field) name_field->lineEdit().setFocus(Qt::OtherFocusReason);
  // Starting over drops a SendFailed or Done left from an earlier showing. processState then
  // passes on to Idle, the first status in which a submit is accepted.
  setStatus(PQNewsletterSignupStatusStart);
  postSignupEvent("ShowPrompt");
}
