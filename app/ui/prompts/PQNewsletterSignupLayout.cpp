// The newsletter sign-up screen's layout.

#include <QLineEdit>

#include "PQPromptLayouts.h"
#include "pqui/PQButton.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQEmailCheck.h"
#include "pqui/PQNewsletterSignupController.h"
#include "pqui/PQProgressSpinner.h"
#include "pqui/PQSimpleBackgroundView.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQTallScreenErrorView.h"
#include "pqui/PQVerticallyCenteredTextFieldCell.h"
#include "pquikit/font.h"

using namespace pq::kit;

namespace {

// A text field inside its frame view, one point in on every side.
PQVerticallyCenteredTextFieldCell* addField(View* root, const char* name, const Rect& background) {
  // A 300 by 40 frame at (60, 300) gives a field of 298 by 38 at (61, 301), which leaves the
  // frame's line visible.
  auto* field = pq_prompt_view<PQVerticallyCenteredTextFieldCell>(root, name, background.insetBy(1, 1));
  field->setFont(Font::named("Roboto-Light", 13));
  field->setTextColor(Color::white());
  // The address check's limit caps the name field as well, since both fields are made here.
  field->lineEdit().setMaxLength(static_cast<int>(PQEmailCheck::kMaximumLength));
  return field;
}

}  // namespace

// The order matters: views first, then actions, then the root, then awakeFromNib, which uses the
// views made here without checking them.
void pq_build_PQNewsletterSignup(PQNewsletterSignupController& owner) {
  auto* root = pq_prompt_root();
  // This frame and the version line's overlap from y 432 to 436. They never draw together, since
  // the heading needs a prompt title and the version line needs none.
  owner.heading_field = pq_prompt_view<PQSimpleColorView>(root, "heading_field", Rect(40, 432, 340, 64));
  owner.version_field = pq_prompt_view<PQSimpleColorView>(root, "version_field", Rect(40, 420, 340, 16));
  owner.description_field = pq_prompt_view<PQSimpleColorView>(root, "description_field", Rect(40, 376, 340, 40));

  const Rect nameFrame(60, 300, 300, 40), emailFrame(60, 250, 300, 40);
  // The frames are added before the fields so that the fields lie on top of them and take the
  // clicks.
  owner.name_field_background = pq_prompt_view<PQSimpleColorView>(root, "name_field_background", nameFrame);
  owner.email_field_background = pq_prompt_view<PQSimpleColorView>(root, "email_field_background", emailFrame);
  owner.name_field = addField(root, "name_field", nameFrame);
  owner.email_field = addField(root, "email_field", emailFrame);
  QWidget::setTabOrder(&owner.name_field->lineEdit(), &owner.email_field->lineEdit());

  owner.newsletter_signup_checkbox_ =
      pq_prompt_view<PQCheckbox>(root, "newsletter_signup_checkbox", Rect(60, 222, 300, 18));
  // On, so that a submit posts the form even where the box stays hidden.
  owner.newsletter_signup_checkbox_->setState(1);

  const Rect pane(110, 164, 200, 44);
  owner.pane_container = pq_prompt_view<View>(root, "pane_container", pane);
  // Frames inside the pane use its own coordinates, so pane.bounds() is needed here instead of
  // pane, which would shift the contents by (110, 164).
  owner.button_container = pq_prompt_view<View>(owner.pane_container, "button_container", pane.bounds());
  owner.submit_button_ = pq_prompt_view<PQButton>(owner.button_container, "submit_button", pane.bounds());
  // Left without a parent on purpose: the button container starts in the pane, and
  // setShowingProgress exchanges the two. While it is outside the tree, the controller has to
  // delete it.
  owner.progress_container = pq_prompt_view<View>(nullptr, "progress_container", pane.bounds());
  owner.dummy_button = pq_prompt_view<PQSimpleColorView>(owner.progress_container, "dummy_button", pane.bounds());
  // At the dummy button's right end, centred on its height.
  const double spinner = PQProgressSpinner::kSize;
  // With a spinner size of 16, x would be 200 - 16 - 14 = 170 and y (44 - 16) / 2 = 14.
  owner.progress_indicator = pq_prompt_view<PQProgressSpinner>(
      owner.progress_container, "progress_indicator",
      Rect(pane.width - spinner - 14, (pane.height - spinner) / 2, spinner, spinner));

  owner.error_view = pq_prompt_view<PQTallScreenErrorView>(root, "error_view", Rect(40, 96, 340, 56));
  owner.error_view->hide();
  owner.back_button_ = pq_prompt_view<PQButton>(root, "back_button", Rect(20, 20, 90, 24));
  owner.skip_button_ = pq_prompt_view<PQButton>(root, "skip_button", Rect(310, 20, 90, 24));

  // The actions hold a reference to the owner, so it has to exist whenever a control fires.
  owner.submit_button_->setAction([&owner](PQButton& sender) { owner.submit_button(&sender); });
  owner.skip_button_->setAction([&owner](PQButton& sender) { owner.skip_button(&sender); });
  owner.back_button_->setAction([&owner](PQButton& sender) { owner.back_button(&sender); });
  owner.newsletter_signup_checkbox_->setAction(
      [&owner](PQButton& sender) { owner.newsletter_signup_checkbox(&sender); });
  for (PQVerticallyCenteredTextFieldCell* field : {owner.name_field.data(), owner.email_field.data()}) {
    // With root as the context object, these connections end when the view tree is destroyed.
    QObject::connect(&field->lineEdit(), &QLineEdit::textChanged, root, [&owner] { owner.controlTextDidChange(); });
    // Return in either field takes the command path, which checks the input and beeps when it
    // cannot be submitted.
    QObject::connect(&field->lineEdit(), &QLineEdit::returnPressed, root,
                     [&owner] { owner.doCommandBySelector("insertNewline:"); });
  }

  // The root is installed first because awakeFromNib asks the owner for its background view.
  owner.setView(root);
  owner.awakeFromNib();
}
