/*
 * Runs the newsletter prompt against a local sign-up server, from typed fields to the completion
 * call, and checks status, screen, stored settings, events and the forms that arrived. The
 * controller sets its status at once but does the work that follows in a run queued on the test
 * executor; a test either runs that queue by hand or waits with runUntil(). Completion codes
 * collect in `results`, 0 for going on and 1 for going back, and one showing may add one code.
 * Server forms and events add up over a test, so loops compare them with a count taken before.
 * Properties are set first, then the view is made, then it is announced as shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pqcore/PQLog.h"
#include "pqservices/PQBundleInfo.h"
#include "pqservices/PQHTTPForm.h"
#include "pqservices/PQSalesChannel.h"
#include "pqui/PQButton.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQNewsletterSignupController.h"
#include "pqui/PQProgressSpinner.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQTallScreenErrorView.h"
#include "pqui/PQVerticallyCenteredTextFieldCell.h"
#include "pqui/PQWindow.h"
#include "prompt_test_support.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::PromptTest;
using pq::test::renderWidget;
using pq::test::SignupServer;

const QString kTitle = QStringLiteral("Great Tips\nOnce a Month!");
const QString kText = QStringLiteral("We'll send you a digest of articles,\nupdates and optimization tips");
const std::string kName = "Ann Lee";
const std::string kEmail = "ann.lee@mail.example";

// A snapshot of what the user sees, taken in one go so that the expectations read the same moment.
struct Look {
  bool submitShown;  // the button container in the pane, else the progress container
  bool submitEnabled;
  bool fieldsEnabled;
  bool errorShown;
  bool spinning;
};

class PQNewsletterSignupTest : public PromptTest {
 protected:
  // Stores the address of the test server in the setting the controller reads. A test may store
  // another one later, as the setting is looked up again when needed.
  PQNewsletterSignupTest() {
    server.trust();
    store("web-host", server.host());
  }

  // Made as the start-up sequence makes it, then shown: at status 1 afterwards.
  void show(bool optional = false, bool canGoBack = false, const QString& title = kTitle) {
    // Called again, this replaces the controller, so `root` and `submit` from the earlier showing
    // are stale until they are set below.
    c = std::make_unique<PQNewsletterSignupController>();
    c->setPromptTitle(title);
    c->setPromptText(kText);
    c->setButtonTitle(QStringLiteral("Submit"));
    c->setOptional(optional);
    c->setCanGoBack(canGoBack);
    c->setCompletion(recordingCompletion());
    root = c->viewWithContentScale(2);
    // In a helper an ASSERT leaves the helper alone, not the test, which would carry on with what
    // is set so far.
    ASSERT_NE(root, nullptr);
    submit = button("submit_button");  // found while its container is in the view tree
    ASSERT_NE(submit, nullptr);
    c->willShowView();
    c->didShowView();
    // The start of the showing is queued; without this run the status would not have reached idle.
    clock.executor().runPending();
    ASSERT_EQ(c->status(), PQNewsletterSignupStatusIdle);
  }

  PQVerticallyCenteredTextFieldCell* field(const char* name) {
    return find<PQVerticallyCenteredTextFieldCell>(root, name);
  }
  PQButton* button(const char* name) { return find<PQButton>(root, name); }

  void fill(const std::string& name, const std::string& email) {
    field("name_field")->setStringValue(QString::fromStdString(name));
    field("email_field")->setStringValue(QString::fromStdString(email));
  }

  // Works in both states of the pane. The submit button is read through the kept pointer, because
  // its container may be outside the view tree, where a search from the root does not find it. The
  // error view and the spinner may be missing, hence the null checks before they are asked
  // anything.
  Look look() {
    auto* pane = find<View>(root, "pane_container");
    auto* errorView = find<PQTallScreenErrorView>(root, "error_view");
    auto* spinner = find<PQProgressSpinner>(pane, "progress_indicator");  // only while shown
    // Direct children only: what counts is which container the pane holds at this moment.
    return {pane->findChild<View*>("button_container", Qt::FindDirectChildrenOnly) != nullptr,
            submit->isEnabled(), field("name_field")->isEnabled() && field("email_field")->isEnabled(),
            errorView && !errorView->isHidden(), spinner && spinner->isAnimating()};
  }

  std::map<std::string, std::string> expectedForm(const std::string& name = kName,
                                                  const std::string& email = kEmail) const {
    // Compared as a whole map, so a missing, renamed or additional field fails the test. Without a
    // sales channel the field is still expected, with an empty value.
    return {{"client", "retail"},
            {"version", pq_bundle_value("CFBundleShortVersionString").value()},
            {"sales-channel", pq_sales_channel().value_or("")},
            {"serial", "na"},
            {"name", name},
            {"email", email}};
  }

  void shot(const std::string& name) { EXPECT_FALSE(pq::test::writeUiShot(*root, "prompts/" + name).empty()); }

  // Declared before the controller and so destroyed after it: a post still on its way is cancelled
  // while its server exists.
  SignupServer server;
  std::unique_ptr<PQNewsletterSignupController> c;
  // Points into the controller's view tree and owns nothing; a window that takes the view as its
  // content destroys it with itself.
  View* root = nullptr;
  PQButton* submit = nullptr;
};

TEST_F(PQNewsletterSignupTest, SubmittingPostsTheSixFieldsAndFollowsTheServersAnswer) {
  struct Case {
    const char* what;
    int status;        // the server's answer
    double hold;       // seconds before it answers
    std::string host;  // the "web-host" setting; empty: the server
    // The HTTP status when the server answered, and 799 in the rows where no answer came:
    // connection refused, host setting not usable, or time run out.
    int64_t code;
    // Separate from the code: in the time-out row the form does arrive, but the answer would take
    // 3 seconds and the form waits 0.4.
    bool reachesServer;
  };
  const std::vector<Case> cases = {
      {"200", 200, 0, "", 200, true},
      {"404", 404, 0, "", 404, true},
      {"closed port", 200, 0, "127.0.0.1:1", 799, false},
      {"refused host setting", 200, 0, "https://127.0.0.1", 799, false},
      {"time-out", 200, 3, "", 799, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    store("web-host", row.host.empty() ? server.host() : row.host);
    // Storing null removes the setting, so a success in one row cannot pass for one in the next.
    store("did-prompt-newsletter", nullptr);
    server.status = row.status;
    server.hold = row.hold;
    results.clear();
    const size_t formsBefore = server.forms().size();
    show();
    // Taken after show(), so its last entry is the event for showing the prompt and everything
    // later belongs to the submit.
    const std::vector<std::string> eventsBefore = events();
    c->setFormTimeout(0.4);
    fill(kName, kEmail);
    ASSERT_TRUE(press(submit));
    // The status changes within the press itself, before the queued run has made a form.
    EXPECT_EQ(c->status(), PQNewsletterSignupStatusSending);
    const bool sent = row.code == 200;
    // Waits for either ending, so a row that ends the wrong way fails in the checks below instead
    // of by running out of time.
    ASSERT_TRUE(runUntil([&] { return !results.empty() || c->status() == PQNewsletterSignupStatusSendFailed; }));
    // A little longer, so that a second form, event or completion would turn up in the counts.
    runFor(0.05);

    const auto forms = server.forms();
    ASSERT_EQ(forms.size(), formsBefore + (row.reachesServer ? 1 : 0));
    if (row.reachesServer) {
      EXPECT_EQ(forms.back(), expectedForm());
    }
    EXPECT_EQ(c->form()->resultCode(), row.code);
    // The prompt counts as done only after a success; a failure leaves the setting absent.
    EXPECT_EQ(stored("did-prompt-newsletter"), sent ? std::optional<nlohmann::json>(true) : std::nullopt);
    const std::vector<std::string> all = events();
    std::vector<std::string> posted(all.begin() + long(eventsBefore.size()), all.end());
    EXPECT_EQ(eventsBefore.back(), "UI/EmailSignup/ShowPrompt");
    EXPECT_EQ(posted, sent ? std::vector<std::string>{"UI/EmailSignup/Submitted"} : std::vector<std::string>{});
    EXPECT_EQ(results, sent ? std::vector<int>{0} : std::vector<int>{});
    Look l = look();
    if (sent) {
      EXPECT_EQ(c->status(), PQNewsletterSignupStatusDone);
      // After a success the screen stays in its busy look: the progress container remains, the
      // fields stay disabled and the spinner goes on.
      EXPECT_FALSE(l.submitShown);
      EXPECT_FALSE(l.fieldsEnabled);
      EXPECT_TRUE(l.spinning);
      EXPECT_FALSE(l.errorShown);
    } else {
      EXPECT_EQ(c->status(), PQNewsletterSignupStatusSendFailed);
      auto* errorView = find<PQTallScreenErrorView>(root, "error_view");
      EXPECT_EQ(errorView->title(), "Sending failed");
      EXPECT_EQ(errorView->message(), QStringLiteral("An error occured (%1) while trying to signup to the newsletter")
                                          .arg(row.code));
      // A failure brings everything back for another try without a new showing.
      EXPECT_TRUE(l.submitShown);
      EXPECT_TRUE(l.submitEnabled);
      EXPECT_TRUE(l.fieldsEnabled);
      EXPECT_TRUE(l.errorShown);
      EXPECT_FALSE(l.spinning);
      EXPECT_EQ(field("email_field")->stringValue().toStdString(), kEmail);  // kept as typed
    }
    if (row.code == 404) shot("newsletter_error_404");
    // The refused setting gives 799 as well, so the host picks out the closed port and one picture
    // is made.
    if (row.code == 799 && !row.reachesServer && row.host == "127.0.0.1:1") shot("newsletter_error_799");
  }
}

TEST_F(PQNewsletterSignupTest, SubmittingAgainAfterAFailurePostsANewForm) {
  server.status = 404;
  show();
  fill(kName, kEmail);
  ASSERT_TRUE(press(submit));
  ASSERT_TRUE(runUntil([&] { return c->status() == PQNewsletterSignupStatusSendFailed; }));
  auto first = c->form();
  server.status = 200;
  // A changed address shows that the second submit reads the fields again instead of repeating the
  // first form.
  field("email_field")->setStringValue("ann@mail.example");
  ASSERT_TRUE(press(submit));
  ASSERT_TRUE(runUntil([&] { return !results.empty(); }));
  // A form serves one attempt; the retry must have made its own.
  EXPECT_NE(c->form(), first);
  ASSERT_EQ(server.forms().size(), 2u);
  EXPECT_EQ(server.forms()[1], expectedForm(kName, "ann@mail.example"));
  EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(PQNewsletterSignupTest, SkipAndBackWhileTheServerHoldsItsReplyCancelThePost) {
  struct Case {
    const char* button;
    int result;
    // Skipping marks the prompt as done, going back leaves the setting absent.
    std::optional<nlohmann::json> didPrompt;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"skip_button", 0, true, {"UI/EmailSignup/ShowPrompt", "UI/EmailSignup/Skipped"}},
      {"back_button", 1, std::nullopt, {"UI/EmailSignup/ShowPrompt"}},
  };
  server.hold = 0.5;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.button);
    store("did-prompt-newsletter", nullptr);
    results.clear();
    const size_t formsBefore = server.forms().size();
    const size_t eventsBefore = events().size();
    show(false, true);
    fill(kName, kEmail);
    ASSERT_TRUE(press(submit));
    // Waits until the form has arrived, so the press below falls between the post and the held
    // answer.
    ASSERT_TRUE(runUntil([&] { return server.forms().size() == formsBefore + 1; }));
    ASSERT_TRUE(press(button(row.button)));
    // The post is cancelled within the press, not in a later run.
    EXPECT_FALSE(c->form()->busy());
    EXPECT_EQ(results, std::vector<int>{row.result});
    runFor(0.8);  // past the server's answer
    // 0.8 seconds is past the 0.5 of the hold. An answer still listened to would have added a
    // second result by now.
    EXPECT_EQ(results, std::vector<int>{row.result});
    EXPECT_EQ(c->status(), PQNewsletterSignupStatusSending);  // the status does not change
    EXPECT_EQ(stored("did-prompt-newsletter"), row.didPrompt);
    const std::vector<std::string> all = events();
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(eventsBefore), all.end()), row.events);
  }
}

TEST_F(PQNewsletterSignupTest, WithTheCheckboxOffASubmitFinishesWithoutSending) {
  show(true);
  auto* checkbox = find<PQCheckbox>(root, "newsletter_signup_checkbox");
  EXPECT_FALSE(checkbox->isHidden());
  // The optional prompt offers the checkbox in place of the skip button.
  EXPECT_TRUE(button("skip_button")->isHidden());
  EXPECT_EQ(checkbox->state(), 1);
  shot("newsletter_optional_checkbox");
  ASSERT_TRUE(press(checkbox));
  EXPECT_EQ(checkbox->state(), 0);
  ASSERT_TRUE(press(submit));  // optional: no valid input needed
  ASSERT_TRUE(runUntil([&] { return !results.empty(); }));
  runFor(0.2);
  EXPECT_EQ(results, std::vector<int>{0});
  // Finishing without a sign-up still marks the prompt as done.
  EXPECT_EQ(stored("did-prompt-newsletter"), true);
  EXPECT_TRUE(server.forms().empty());
  // Neither a submitted nor a skipped event: this way out posts none of its own.
  EXPECT_EQ(events(), std::vector<std::string>{"UI/EmailSignup/ShowPrompt"});
}

TEST_F(PQNewsletterSignupTest, ReturnSubmitsValidInputElseBeeps) {
  struct Case {
    bool optional;
    std::string name;
    std::string email;
    Qt::Key key;
    bool submits;
  };
  // A required prompt needs a name and an address standing alone, so text before a good address is
  // refused. An optional one takes anything, even empty fields, and the last two rows still make a
  // form.
  const std::vector<Case> cases = {
      {false, kName, kEmail, Qt::Key_Return, true},
      {false, kName, kEmail, Qt::Key_Enter, true},
      {false, "", kEmail, Qt::Key_Return, false},
      {false, kName, "www.example.org " + kEmail, Qt::Key_Return, false},
      {true, "", "", Qt::Key_Return, true},
      {true, "", "not an address", Qt::Key_Enter, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name + " / " + row.email);
    show(row.optional);
    fill(row.name, row.email);
    EXPECT_EQ(submit->isEnabled(), row.submits);
    // The count runs on over the rows, so the difference is what matters.
    const int beepsBefore = beeps();
    // Sent to the inner line edit, where the keyboard focus would be, so the key takes the same
    // way as real typing.
    QTest::keyClick(&field("email_field")->lineEdit(), row.key);
    EXPECT_EQ(beeps() - beepsBefore, row.submits ? 0 : 1);
    EXPECT_EQ(c->status(), row.submits ? PQNewsletterSignupStatusSending : PQNewsletterSignupStatusIdle);
    clock.executor().runPending();
    // The form appears with the queued run; after a refused key the run has nothing to do and
    // there is none.
    EXPECT_EQ(c->form() != nullptr, row.submits);
    c.reset();  // cancels the post
  }
}

TEST_F(PQNewsletterSignupTest, UseStagingSendsToTheStagingHost) {
  // The normal host points to a port that refuses, so a form that arrives must have used the
  // staging setting.
  store("web-host", "127.0.0.1:1");
  store("web-staging-host", server.host());
  store("use_staging", true);
  show();
  EXPECT_EQ(c->server(), server.host());
  fill(kName, kEmail);
  ASSERT_TRUE(press(submit));
  ASSERT_TRUE(runUntil([&] { return !results.empty(); }));
  EXPECT_EQ(server.forms().size(), 1u);
  EXPECT_EQ(c->form()->URL(), "https://" + server.host() + SignupServer::kPath);
  store("use_staging", false);
  // No new showing is needed: the host follows the setting at once.
  EXPECT_EQ(c->server(), "127.0.0.1:1");
}

TEST_F(PQNewsletterSignupTest, TheNameAndTheAddressNeverReachTheLog) {
  // Switched on so that the lines about the form are written; with it off the search below could
  // miss a leak.
  pq_diagnostic_logging = true;
  // The failure comes first. `results` is not cleared between the rounds, so after a success the
  // wait in the next round would end at once.
  for (int status : {404, 200}) {
    server.status = status;
    show();
    fill(kName, kEmail);
    ASSERT_TRUE(press(submit));
    ASSERT_TRUE(runUntil([&] { return !results.empty() || c->status() == PQNewsletterSignupStatusSendFailed; }));
  }
  pq_diagnostic_logging = false;
  std::ifstream in(pq_log_file_path());
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Proves that the post was logged at all; without it an empty log would pass the next check.
  EXPECT_NE(log.find("will post: fields"), std::string::npos) << log;
  // The parts are searched one by one, so a shortened or split name or address is found too.
  for (const char* secret : {"Ann", "Lee", "ann.lee", "mail.example"}) EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// Faults of the screen's state machine, each checked where it used to bite.

TEST_F(PQNewsletterSignupTest, ADoubleSubmitPostsOneForm) {
  server.hold = 0.3;
  show();
  fill(kName, kEmail);
  ASSERT_TRUE(press(submit));
  // Called directly, as a disabled button would swallow a second click and hide whether the
  // controller itself holds back.
  c->submit_button(nullptr);  // twice in one turn
  c->doCommandBySelector("insertNewline:");
  // The server has the form now and holds its answer for 0.3 seconds, so the next two calls come
  // during the exchange.
  ASSERT_TRUE(runUntil([&] { return server.forms().size() == 1; }));
  c->submit_button(nullptr);  // while the form is on its way
  c->doCommandBySelector("insertNewline:");
  ASSERT_TRUE(runUntil([&] { return !results.empty(); }));
  // Time for a second form to arrive, if one had been sent.
  runFor(0.5);
  EXPECT_EQ(server.forms().size(), 1u);
  EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(PQNewsletterSignupTest, AShowingCompletesOnce) {
  // SKIP while the completion of status 9 is due, then SKIP and BACK again.
  show(false, true);
  c->setStatus(PQNewsletterSignupStatusDone);
  // The completion for the finished status is already queued; the skip gets in first, and the
  // queued run must then add nothing.
  ASSERT_TRUE(press(button("skip_button")));
  clock.executor().runPending();
  // The result of the press is not checked: it makes no difference whether the button refuses or
  // the controller ignores it.
  press(button("skip_button"));
  press(button("back_button"));
  EXPECT_EQ(results, std::vector<int>{0});
  EXPECT_EQ(events(), (std::vector<std::string>{"UI/EmailSignup/ShowPrompt", "UI/EmailSignup/Skipped"}));

  // Two runs of the state machine in status 9.
  results.clear();
  show();
  c->setStatus(PQNewsletterSignupStatusDone);
  c->setStatus(PQNewsletterSignupStatusDone);
  clock.executor().runPending();
  // Called once more by hand, after the queue is empty: a finished showing must stay finished.
  c->processState();
  EXPECT_EQ(results, std::vector<int>{0});

  // SKIP while the run for status 7 is still queued: nothing is posted after it.
  results.clear();
  show();
  fill(kName, kEmail);
  ASSERT_TRUE(press(submit));
  ASSERT_TRUE(press(button("skip_button")));
  runFor(0.3);
  EXPECT_TRUE(server.forms().empty());
  // The queued run found the showing already over, so it did not even make a form.
  EXPECT_EQ(c->form(), nullptr);
  EXPECT_EQ(results, std::vector<int>{0});

  // A new showing may end again, and starts over with the fields as they were.
  c->willShowView();
  clock.executor().runPending();
  EXPECT_EQ(c->status(), PQNewsletterSignupStatusIdle);
  EXPECT_EQ(field("name_field")->stringValue().toStdString(), kName);
  EXPECT_EQ(events().back(), "UI/EmailSignup/ShowPrompt");
  ASSERT_TRUE(press(button("skip_button")));
  // One code from the skipped showing and one from the new one, both from the same controller.
  EXPECT_EQ(results, (std::vector<int>{0, 0}));
}

TEST_F(PQNewsletterSignupTest, DrawingOfTheButtonsTheHeadingAndTheVersionLine) {
  show(false, true);
  EXPECT_FALSE(submit->isEnabled());  // nothing typed yet
  QImage disabled = renderWidget(*submit);
  fill(kName, kEmail);
  ASSERT_TRUE(submit->isEnabled());
  QImage enabled = renderWidget(*submit);
  // A point of the button's face away from its title.
  EXPECT_EQ(pixelAt(enabled, 12, 22).alpha(), 255);
  // Half of 255, with room for rounding: the disabled button is drawn at half opacity.
  EXPECT_NEAR(pixelAt(disabled, 12, 22).alpha(), 128, 3);
  // The same colour, only fainter (premultiplied: one level of rounding either way).
  QColor faint = pixelAt(disabled, 12, 22), full = pixelAt(enabled, 12, 22);
  EXPECT_NEAR(faint.red(), full.red(), 3);
  EXPECT_NEAR(faint.green(), full.green(), 3);
  EXPECT_NEAR(faint.blue(), full.blue(), 3);

  c->setShowingProgress(true);
  auto* dummy = find<PQSimpleColorView>(root, "dummy_button");
  ASSERT_NE(dummy, nullptr);
  EXPECT_NEAR(pixelAt(renderWidget(*dummy), 12, 22).alpha(), 128, 3);
  c->setShowingProgress(false);

  // SKIP ends 2 points left of its arrow, which ends at the button's right edge.
  QImage skip = renderWidget(*button("skip_button"), 4);
  // Lists the columns in which some pixel has an alpha above 40, so the faint edge of a smoothed
  // glyph does not count as ink.
  auto inkColumns = [&](int from, int to) {
    std::vector<int> columns;
    for (int x = from; x < to; ++x)
      for (int y = 0; y < skip.height(); ++y)
        if (qAlpha(skip.pixel(x, y)) > 40) {
          columns.push_back(x);
          break;
        }
    return columns;
  };
  // The button is 90 points wide and the arrow takes the last 8, which is pixel columns 328 to
  // 359; the text is looked for to the left of them.
  const std::vector<int> arrow = inkColumns((90 - 8) * 4, 90 * 4);
  const std::vector<int> text = inkColumns(0, (90 - 8) * 4);
  ASSERT_FALSE(arrow.empty());
  ASSERT_FALSE(text.empty());
  EXPECT_GE(arrow.back(), (90 - 1) * 4 - 4);
  // The column after the last inked one, in points, is the text's right edge: 90 less 8 for the
  // arrow less 2 for the gap is 80, give or take one.
  EXPECT_NEAR((text.back() + 1) / 4.0, 90 - 8 - 2, 1.0);

  // A title draws the heading and no version line; an empty one the reverse.
  auto ink = [](QWidget* w) {
    QImage image = renderWidget(*w);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
    return n;
  };
  EXPECT_GT(ink(find<PQSimpleColorView>(root, "heading_field")), 200);
  EXPECT_EQ(ink(find<PQSimpleColorView>(root, "version_field")), 0);
  // Changed on the view already built, so both lines must react without a new one.
  c->setPromptTitle({});
  EXPECT_EQ(ink(find<PQSimpleColorView>(root, "heading_field")), 0);
  EXPECT_GT(ink(find<PQSimpleColorView>(root, "version_field")), 50);
}

// As a new user meets it: in a window, typing, tabbing, clicking.
TEST_F(PQNewsletterSignupTest, InAWindow) {
  server.status = 404;
  // Long enough to look at the busy screen before the failure arrives.
  server.hold = 0.3;
  c = std::make_unique<PQNewsletterSignupController>();
  c->setPromptTitle(kTitle);
  c->setPromptText(kText);
  c->setButtonTitle(QStringLiteral("Submit"));
  c->setCompletion(recordingCompletion());
  PQWindow window(Rect(300, 150, 420, 600));
  // Takes the window's own scale and does not go through show(), because the view must be in its
  // window before it is announced as shown.
  root = c->viewWithContentScale(window.backingScaleFactor());
  submit = button("submit_button");
  window.setContentView(root);
  window.setContentSize({420, 600});
  EXPECT_EQ(root->frame(), Rect(0, 0, 420, 600));
  window.makeKeyAndOrderFront();
  // Focus, and with it every key sent to the focus widget below, depends on the window being
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  c->willShowView();
  c->didShowView();
  clock.executor().runPending();

  auto* name = field("name_field");
  auto* email = field("email_field");
  ASSERT_EQ(QApplication::focusWidget(), &name->lineEdit());
  // The blue insertion point, at the start of the empty name field.
  QImage caret = renderWidget(*name, 2);
  // Counts pixels of pure blue. With the field empty there is no typed text to be mistaken for the
  // caret.
  int blue = 0;
  for (int y = 0; y < caret.height(); ++y)
    for (int x = 0; x < caret.width(); ++x) blue += caret.pixelColor(x, y) == QColor(0, 0, 255);
  EXPECT_GT(blue, 10);

  QTest::keyClicks(QApplication::focusWidget(), "Ann Lee");
  EXPECT_FALSE(submit->isEnabled());
  shot("newsletter_typing");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), &email->lineEdit());
  QTest::keyClicks(QApplication::focusWidget(), "ann@mail");
  // An address whose domain has no dot is not enough; the next keys complete it.
  EXPECT_FALSE(submit->isEnabled());
  QTest::keyClicks(QApplication::focusWidget(), ".example");
  EXPECT_TRUE(submit->isEnabled());
  EXPECT_TRUE(name->pqPlaceholderText().isEmpty());

  QTest::mouseClick(submit, Qt::LeftButton, {}, submit->rect().center());
  EXPECT_EQ(c->status(), PQNewsletterSignupStatusSending);
  clock.executor().runPending();
  auto* spinner = find<PQProgressSpinner>(root, "progress_indicator");
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isAnimating());
  const int spoke = spinner->leadSpoke();
  // The spinner turns with the test clock, so a quarter of a second is enough to see another spoke
  // lead.
  clock.advance(0.26);
  EXPECT_NE(spinner->leadSpoke(), spoke);
  EXPECT_FALSE(email->isEnabled());

  ASSERT_TRUE(runUntil([&] { return c->status() == PQNewsletterSignupStatusSendFailed; }));
  EXPECT_EQ(find<PQTallScreenErrorView>(root, "error_view")->message(),
            "An error occured (404) while trying to signup to the newsletter");
  EXPECT_TRUE(email->isEnabled());
  QTest::mouseClick(&email->lineEdit(), Qt::LeftButton);
  // The click may put the caret anywhere in the text; End makes sure that the next letter is
  // appended.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QTest::keyClicks(QApplication::focusWidget(), "s");
  EXPECT_EQ(email->stringValue(), "ann@mail.examples");
  // A failed attempt does not end the showing.
  EXPECT_TRUE(results.empty());
  window.orderOut();
}

TEST_F(PQNewsletterSignupTest, AViewAWindowTookAlongIsBuiltAgain) {
  show();
  // The awkward moment for losing the view: the submit button's container is not part of the tree
  // that the window destroys.
  c->setShowingProgress(true);  // the button container outside the tree
  {
    PQWindow window(Rect(300, 150, 420, 600));
    window.setContentView(root);
  }
  EXPECT_EQ(c->view(), nullptr);
  // Must get along without a view.
  c->adjust();
  root = c->viewWithContentScale(2);
  ASSERT_NE(root, nullptr);
  // The old pointer belongs to the earlier view; everything found before has to be looked up
  // again.
  submit = button("submit_button");
  c->willShowView();
  clock.executor().runPending();
  fill(kName, kEmail);
  // The new button reacts to the new fields, so the two are connected again after the rebuild.
  EXPECT_TRUE(submit->isEnabled());
  ASSERT_TRUE(press(button("skip_button")));
  EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(PQNewsletterSignupTest, Screenshots) {
  show();
  shot("newsletter_empty");
  fill(kName, kEmail);
  shot("newsletter_filled");
  // Far longer than the test takes, so the busy look is still there for the picture; dropping the
  // controller afterwards cancels the post.
  server.hold = 5;
  ASSERT_TRUE(press(submit));
  ASSERT_TRUE(runUntil([&] { return server.forms().size() == 1; }));
  shot("newsletter_busy");
  c.reset();

  show(false, true);
  shot("newsletter_with_back");
  // An empty title brings up the version line in place of the heading.
  show(false, false, QString());
  shot("newsletter_empty_title");
}

}  // namespace
