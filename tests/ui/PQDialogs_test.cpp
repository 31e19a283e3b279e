// The replacement warning, the About panel and the licence agreement, each run modally
// with a scripted user.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QTextEdit>
#include <optional>
#include <string>
#include <vector>

#include "modal_script.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQBundleInfo.h"
#include "pqui/PQAboutPanel.h"
#include "pqui/PQButton.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQClickTransparentTextField.h"
#include "pqui/PQLicensePanel.h"
#include "pqui/PQReplacementWarningDialog.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIColors.h"
#include "pquikit/workspace.h"
#include "recording_launcher.h"
#include "ui_fixture.h"
#include "ui_shots.h"
#include "window_system_events.h"

namespace {

using namespace pq::kit;
using pq::test::ModalScript;

// A failed assertion here returns from this helper alone; the calling script goes on with its next
// step.
void click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Sends the key straight to the window and handles it before returning, so keyboard focus doesn't
// matter. There is no release event.
void press_key(QWidget& window, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &press);
}

class DialogTest : public pq::test::UiTest {
 protected:
  void SetUp() override {
    auto defaults = pq::UserDefaults::standard();
    // The stored settings outlive a single test, so the keys the dialogs read are cleared first
    // and each test starts from the defaults.
    for (const char* key : {PQReplacementWarningDialog::kCanSkipWarningKey, PQLicensePanel::kAgreedVersionKey, kPQWebHostKey})
      defaults->removeObject(key);
    // Links go to a launcher that just records the command, so no browser opens. The workspace is
    // shared by the process, which is why TearDown puts the system's launcher back.
    Workspace::shared().setLauncher(launcher);
  }
  void TearDown() override { Workspace::shared().setLauncher(Workspace::systemLauncher()); }

  std::shared_ptr<pq::test::RecordingLauncher> launcher = std::make_shared<pq::test::RecordingLauncher>();
};

// --- The replacement warning

class ReplacementWarningTest : public DialogTest {
 protected:
  // One sheet serves all tests, so a test has to set whatever state it depends on.
  PQReplacementWarningDialog& sheet = PQReplacementWarningDialog::sharedSheet();

  // Shows the warning with the user's part played by steps; the codes the handler got.
  std::vector<int64_t> show(const std::function<void()>& steps, Point refPoint = {720, 800}) {
    std::vector<int64_t> codes;
    // The script must be in place before showMessage, which doesn't return until the warning is
    // answered. That also keeps the references to codes and steps valid while the handler can run.
    ModalScript script(steps);
    sheet.showMessage(PQTitledMessage::replacementWarning(), refPoint, [&](int64_t code) { codes.push_back(code); });
    return codes;
  }
};

TEST_F(ReplacementWarningTest, AnswersOneForOKAndZeroOtherwiseAndStoresTheBoxEitherWay) {
  enum Answer { kClickOK, kClickCancel, kReturn, kEscape, kWindowSystemClose };
  struct Case {
    const char* what;
    bool stored;  // the setting before
    bool tick;    // the user clicks the box
    Answer answer;
    int64_t code;
    bool storedAfter;
  };
  // The box is stored apart from the answer: ticking it and then cancelling gives the code 0 and
  // still stores true. Each way of closing other than OK and Return gives 0.
  const std::vector<Case> cases = {
      {"OK", false, false, kClickOK, 1, false},
      {"ticked, then Cancel", false, true, kClickCancel, 0, true},
      {"unticked from stored, then OK", true, true, kClickOK, 1, false},
      {"Return", false, false, kReturn, 1, false},
      {"Escape", true, false, kEscape, 0, true},
      {"the window system's close", false, true, kWindowSystemClose, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheet.setCanSkipWarning(c.stored);
    // Empty until the script runs, so the comparison below also fails if the steps were never
    // reached.
    std::optional<int64_t> boxShown;
    const auto codes = show([&] {
      boxShown = sheet.dontShowCheckbox()->state();
      if (c.tick) click(sheet.dontShowCheckbox());
      PQWindow& panel = *sheet.panel();
      switch (c.answer) {
        case kClickOK: click(sheet.okButton()); break;
        case kClickCancel: click(sheet.cancelButton()); break;
        case kReturn: press_key(panel, Qt::Key_Return); break;
        case kEscape: press_key(panel, Qt::Key_Escape); break;
        case kWindowSystemClose: pq::test::close_from_window_system(panel); break;
      }
      clock.advance(0.2);  // a key's click shows its pressed look first
    });
    EXPECT_EQ(boxShown, c.stored ? 1 : 0);
    // Comparing the whole list proves the handler ran once, not just that it got the right code.
    EXPECT_EQ(codes, std::vector<int64_t>{c.code});
    EXPECT_EQ(sheet.canSkipWarning(), c.storedAfter);
    EXPECT_FALSE(sheet.panel()->isVisible());
    EXPECT_FALSE(sheet.isShowing());
  }
}

TEST_F(ReplacementWarningTest, ShowsTheMessageAboveTheMainWindowAndRefusesASecondShowingMeanwhile) {
  std::vector<int64_t> nested;
  QString title, text;
  const auto codes = show([&] {
    title = sheet.messageTitle()->attributedStringValue().string();
    text = sheet.messageText()->attributedStringValue().string();
    EXPECT_EQ(sheet.panel()->level(), 101);
    EXPECT_TRUE(ModalSession::isOpen());
    EXPECT_FALSE(pq::test::writeUiShot(*sheet.panel(), "replacement_warning").empty());
    // The nested request gets 0 at once and leaves the open warning alone, which is then answered
    // with 1 by ok().
    sheet.showMessage(PQTitledMessage::messageWithTitle("again", "again"), {}, [&](int64_t code) { nested.push_back(code); });
    sheet.ok();
  });
  EXPECT_EQ(title, "Note: Photos will be replaced");
  EXPECT_EQ(text, "Pressola will overwrite your original photos replacing them with Pressola versions.");
  EXPECT_EQ(nested, std::vector<int64_t>{0});
  EXPECT_EQ(codes, std::vector<int64_t>{1});
  // The actions do nothing once the warning is gone.
  sheet.cancel();
  EXPECT_FALSE(ModalSession::isOpen());
}

TEST_F(ReplacementWarningTest, PlacedByItsTopCentreAndKeptOnTheScreenNearItsEdges) {
  // The primary screen is 1440 x 900; its usable frame is {1, 1, 1438, 899}.
  struct Case {
    const char* what;
    Point refPoint;
    Point origin;
  };
  // The panel is 440 x 180 and hangs from the reference point by its top centre: (720, 800) gives
  // 720 - 220 = 500 and 800 - 180 = 620. At the top, 950 - 180 = 770 is lowered to 900 - 180 =
  // 720. At the bottom, -160 is raised to -143, which puts the top edge at 37, 36 above the usable
  // frame's 1. With x 0 the given y is ignored as well.
  const std::vector<Case> cases = {
      {"below the main window's title", {720, 800}, {500, 620}},
      {"rounded", {720.6, 800.4}, {501, 620}},
      {"above the top edge: moved down", {700, 950}, {480, 720}},
      {"at the bottom edge: 36 points stay above it", {700, 20}, {480, -143}},
      {"x 0: centred", {0, 300}, {500, 360}},
  };
  for (const Case& c : cases) {
    // The frame can still be read after the script has cancelled, because the panel is hidden
    // rather than destroyed.
    show([&] { sheet.cancel(); }, c.refPoint);
    EXPECT_EQ(sheet.panel()->frame(), Rect(c.origin, Size{440, 180})) << c.what;
  }
}

// --- The About panel

class AboutPanelTest : public DialogTest {};

TEST_F(AboutPanelTest, ShowsTheBuildsVersionAndTheWebHostAndIsCentredOrPlacedByItsTopCentre) {
  const QString version = QString::fromStdString(*pq_bundle_value("CFBundleShortVersionString"));
  const QString build = QString::fromStdString(*pq_bundle_value("CFBundleVersion"));
  ASSERT_FALSE(version.isEmpty());
  // The expected text is built from the same bundle values the panel uses, so a new version number
  // doesn't break the test.
  EXPECT_EQ(PQAboutPanel::versionText(), "VERSION " + version + " (build " + build + ")");

  for (Point refPoint : {Point{720, 800}, Point{0, 0}}) {
    PQAboutPanel about;
    ModalScript script([&] {
      // A 320 x 220 panel under (720, 800) starts at 720 - 160 = 560 and 800 - 220 = 580. With x 0
      // it is centred on the 1440 x 900 screen, at 560 and 340.
      EXPECT_EQ(about.panel()->frame(), refPoint.x ? Rect(560, 580, 320, 220) : Rect(560, 340, 320, 220));
      EXPECT_TRUE(about.siteLinkButton()->isVisible());
      if (refPoint.x) {
        EXPECT_FALSE(pq::test::writeUiShot(*about.panel(), "about_panel").empty());
      }
      about.closeWindow();
    });
    about.runWithRefPoint(refPoint);
    EXPECT_FALSE(about.panel()->isVisible());
  }
}

TEST_F(AboutPanelTest, TheLinkOpensTheAboutPageOnTheWebHostAndEveryOtherWayOutJustCloses) {
  enum Way { kLink, kBackground, kEscape, kWindowSystemClose };
  struct Case {
    const char* what;
    std::optional<nlohmann::json> webHost;
    Way way;
    std::vector<QStringList> opened;
  };
  // Each entry of the last field is a command with its arguments; an empty list means nothing was
  // launched. A host setting replaces the default host, port included, and https is put before it.
  const std::vector<Case> cases = {
      {"the link, default host", std::nullopt, kLink,
       {{"xdg-open", "https://www.pressola.example/app_services/macapp/about"}}},
      {"the link, host setting", "127.0.0.1:8443", kLink, {{"xdg-open", "https://127.0.0.1:8443/app_services/macapp/about"}}},
      {"a click on the panel", std::nullopt, kBackground, {}},
      {"Escape", std::nullopt, kEscape, {}},
      {"the window system's close", std::nullopt, kWindowSystemClose, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.webHost) pq::UserDefaults::standard()->setObject(kPQWebHostKey, *c.webHost);
    // The launcher is shared by the cases of this test, so the commands of the previous one are
    // dropped.
    launcher->started.clear();
    bool stillOpen = false;
    PQAboutPanel about;
    ModalScript script([&] {
      switch (c.way) {
        case kLink: click(about.siteLinkButton()); break;
        case kBackground: QTest::mouseClick(about.backgroundView(), Qt::LeftButton, {}, QPoint(40, 20)); break;
        case kEscape: press_key(*about.panel(), Qt::Key_Escape); break;
        case kWindowSystemClose: pq::test::close_from_window_system(*about.panel()); break;
      }
      // Read inside the script, right after the user's step, to show that the step itself closed
      // the panel and not the end of the modal run.
      stillOpen = about.panel()->isVisible();
    });
    about.runWithRefPoint({720, 800});
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(launcher->started, c.opened);
    // Without this, the host of the second case would still apply to the ones after it.
    pq::UserDefaults::standard()->removeObject(kPQWebHostKey);
  }
}

TEST_F(AboutPanelTest, WithoutAWebHostThereIsNoLink) {
  // A value of the wrong type differs from none at all: a missing key falls back to the default
  // host, while this number leaves the page's address empty and hides the link.
  pq::UserDefaults::standard()->setObject(kPQWebHostKey, 42);  // not text: the services are off
  EXPECT_EQ(PQAboutPanel::aboutPageURL(), "");
  PQAboutPanel about;
  ModalScript script([&] {
    EXPECT_FALSE(about.siteLinkButton()->isVisible());
    about.closeWindow();
  });
  about.runWithRefPoint({});
  EXPECT_TRUE(launcher->started.empty());
}

// --- The licence agreement

class LicensePanelTest : public DialogTest {
 protected:
  PQLicensePanel& panel = PQLicensePanel::sharedPanel();
};

TEST_F(LicensePanelTest, IsNeededUntilTheCurrentVersionWasAccepted) {
  struct Case {
    std::optional<int64_t> stored;
    bool needed;
  };
  // The agreement is at version 3. Any stored value from 3 up counts as accepted, a later one such
  // as 4 included; a missing value is treated like 0.
  for (const Case& c : {Case{std::nullopt, true}, Case{0, true}, Case{2, true}, Case{3, false}, Case{4, false}}) {
    if (c.stored) {
      pq::UserDefaults::standard()->setInteger(PQLicensePanel::kAgreedVersionKey, *c.stored);
    } else {
      pq::UserDefaults::standard()->removeObject(PQLicensePanel::kAgreedVersionKey);
    }
    EXPECT_EQ(panel.needToShowPanel(), c.needed) << c.stored.value_or(-1);
  }
}

TEST_F(LicensePanelTest, OKWaitsForTheTickedBoxThenAcceptsAndStoresTheVersion) {
  std::vector<bool> okEnabled;
  // Both start with the opposite of what is expected, so the test fails if the script never runs.
  bool neededWhileShown = true, stillRunningAfterEarlyOK = false;
  QString shownText;
  ModalScript script([&] {
    neededWhileShown = panel.needToShowPanel();
    shownText = panel.licenseField()->toPlainText();
    EXPECT_FALSE(pq::test::writeUiShot(*panel.panel(), "license_panel_unticked").empty());
    okEnabled.push_back(panel.okButton()->isEnabled());
    // Calls the button's action directly, which gets past its disabled state, so the panel's own
    // check of the box is what refuses here.
    panel.okButton(*panel.okButton());  // not yet accepted: nothing
    press_key(*panel.panel(), Qt::Key_Return);
    // A key's click takes effect after a short delay; moving the clock past it makes sure a
    // wrongly accepted Return would show in the next line.
    clock.advance(0.2);
    stillRunningAfterEarlyOK = panel.isRunning();
    // Ticked, unticked and ticked again: OK must follow the box both ways, not just become enabled
    // once.
    click(panel.agreeCheckbox());
    okEnabled.push_back(panel.okButton()->isEnabled());
    click(panel.agreeCheckbox());
    okEnabled.push_back(panel.okButton()->isEnabled());
    click(panel.agreeCheckbox());
    okEnabled.push_back(panel.okButton()->isEnabled());
    EXPECT_FALSE(pq::test::writeUiShot(*panel.panel(), "license_panel_ticked").empty());
    click(panel.okButton());
  });
  EXPECT_TRUE(panel.runPanel());
  // While the panel is open it reports that it needn't be shown, although nothing is accepted yet,
  // so a caller asking meanwhile doesn't open it twice.
  EXPECT_FALSE(neededWhileShown);
  EXPECT_TRUE(stillRunningAfterEarlyOK);
  EXPECT_EQ(okEnabled, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(pq::UserDefaults::standard()->integerForKey(PQLicensePanel::kAgreedVersionKey), 3);
  EXPECT_FALSE(panel.needToShowPanel());
  EXPECT_EQ(panel.panel(), nullptr);  // made again for the next showing
  EXPECT_TRUE(shownText.contains("Version 3"));
  EXPECT_TRUE(shownText.contains("without warranty"));
}

TEST_F(LicensePanelTest, QuitTheWindowSystemsCloseAndQuittingTheApplicationRefuse) {
  enum Way { kQuit, kQuitTicked, kWindowSystemClose, kSessionAborted };
  for (Way way : {kQuit, kQuitTicked, kWindowSystemClose, kSessionAborted}) {
    // An older accepted version is stored before each way out, so the checks can tell that a
    // refusal neither raises nor clears it.
    pq::UserDefaults::standard()->setInteger(PQLicensePanel::kAgreedVersionKey, 2);
    ModalScript script([&] {
      switch (way) {
        case kQuit: click(panel.quitButton()); break;
        // A ticked box isn't acceptance by itself; leaving through Quit still refuses.
        case kQuitTicked:
          click(panel.agreeCheckbox());
          click(panel.quitButton());
          break;
        case kWindowSystemClose: pq::test::close_from_window_system(*panel.panel()); break;
        // Ends the session from outside the panel, without any of its buttons, and must count as a
        // refusal too.
        case kSessionAborted: ModalSession::stop(kModalResponseAbort); break;
      }
    });
    EXPECT_FALSE(panel.runPanel()) << way;
    EXPECT_EQ(pq::UserDefaults::standard()->integerForKey(PQLicensePanel::kAgreedVersionKey), 2) << way;
    EXPECT_TRUE(panel.needToShowPanel()) << way;
  }
}

TEST_F(LicensePanelTest, TheAgreementIsCompiledInAndSaysWhatTheUserAcceptsInPlainMarkdown) {
  const QString text = PQLicensePanel::agreementText();
  ASSERT_FALSE(text.isEmpty());
  // Phrases are compared without regard to case, so the text may be recapitalised but must keep
  // these points.
  for (const char* point : {"Version 3", "as is, without warranty", "keep backups", "anonymous",
                            "only while the preference that allows it is on"}) {
    EXPECT_TRUE(text.contains(point, Qt::CaseInsensitive)) << point;
  }
  // Nothing in it to follow.
  EXPECT_FALSE(text.contains("http")) << "links";
  // "](" is the middle of a Markdown link, so this also catches links whose target doesn't contain
  // http.
  EXPECT_FALSE(text.contains("](")) << "links";
}

}  // namespace
