// The preferences window against a real settings file in a home of its own: what it reads
// at opening, what only Apply writes, the controls following the working copy, the height
// following the pane, the output-option lines and the log copy.

#include "pqui/PQPreferencesWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <any>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pqcore/PQAnalytics.h"
#include "pqcore/PQCore.h"
#include "pqcore/PQLog.h"
#include "pqplatform/file_system.h"
#include "pqplatform/main_executor.h"
#include "pqplatform/user_defaults.h"
#include "pqui/PQButton.h"
#include "pqui/PQCaption.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQPixelTextField.h"
#include "pqui/PQPopupMenu.h"
#include "pqui/PQRadioButton.h"
#include "pqui/PQReplacementWarningDialog.h"
#include "pqui/PQSimpleColorView.h"
#include "pqui/PQUIColors.h"
#include "pquikit/image_library.h"
#include "pquikit/modal.h"
#include "pquikit/panels.h"
#include "test_support.h"
#include "ui_shots.h"
#include "ui_test_support.h"

namespace {

using namespace pq::kit;
using nlohmann::json;
using pq::test::pixelAt;
using pq::test::renderWidget;

constexpr const char* kCanSkipWarningKey = PQReplacementWarningDialog::kCanSkipWarningKey;

// The stored form of a list with a single output option, for comparing with what the settings file
// holds.
json spec_archive(int mode, int limit) { return json::array({PQOutputSpec(mode, limit).encodeWithCoder()}); }

// A home of its own, the virtual clock as the main executor, and the Alt key as the test
// holds it.
class PreferencesTest : public TempHomeTest {
 protected:
  // The base class comes first because it provides the home whose settings file the later calls
  // write to. With the test's clock as main executor, delayed work waits for clock.advance().
  void SetUp() override {
    TempHomeTest::SetUp();
    pq::set_main_executor(clock.shared());
    pq_register_image_drawings();
    // Captures the fixture and not a value, so a test can change modifiers between two openings.
    PQPreferencesWindowController::setModifierQuery([this] { return modifiers; });
    // The folder and the logging flag outlive one settings file in this process.
    PQCore::setDefaultOutputFolderPath(std::nullopt);
    pq_set_diagnostic_logging(false);
  }
  // The controller goes first, while the executor and the hooks it may use are still in place. The
  // hooks are static and would otherwise reach the next test; the modifier query also holds a
  // pointer to this fixture.
  void TearDown() override {
    controller.reset();
    OpenPanel::setTestResponder(nullptr);
    SavePanel::setTestResponder(nullptr);
    Alert::setTestResponder(nullptr);
    PQPreferencesWindowController::setModifierQuery(nullptr);
    pq::set_main_executor(nullptr);
    TempHomeTest::TearDown();
  }

  // Every setting away from its default.
  static void storeNonDefaults() {
    PQCore::setDefaultOperationMode(PQOperationModeExport);
    PQCore::setDefaultOutputFolderPath("/photos/out");
    PQCore::setDefaultOutputSpecs({PQOutputSpec(PQResizeModeLimitWidth, 640)});
    PQReplacementWarningDialog::sharedSheet().setCanSkipWarning(true);
    PQAnalytics::setAnalyticsEnabled(false);
    pq::UserDefaults::standard()->setBool("dry_run", true);
    pq_set_diagnostic_logging(true);
  }

  // Opening again drops the earlier controller together with its unsaved edits, so references
  // taken from it, such as outlets and lines, are no longer good. The wait for activation matters
  // because key events follow the focus, which only an active window has.
  PQPreferencesWindowController& open(Point refPoint = {}) {
    controller = std::make_unique<PQPreferencesWindowController>();
    controller->prepareWithRefPoint(refPoint);
    EXPECT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    return *controller;
  }
  const PQPreferencesOutlets& o() const { return controller->outlets(); }
  // Looks the line up on each call, since adding, deleting or switching mode changes the list. An
  // index past the end throws.
  const PQOutputOptionLine& line(std::size_t i) const { return controller->outputOptionsSetup().at(i); }
  PQWindow& window() const { return *controller->window(); }

  // A click as the user makes it, through the window system's events.
  static void click(View* view) { QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center()); }
  // Works only for a pane that has a button, so "special" needs Alt set before open().
  void showPane(const char* identifier) {
    for (PQButton* button : controller->subpaneSelectorButtons())
      if (std::any_cast<std::string>(button->representedObject()) == identifier) click(button);
    // Longer than the quarter second the window takes to change its height, so the frame is at
    // rest afterwards.
    clock.advance(0.3);
    ASSERT_EQ(controller->currentSubpaneID(), identifier);
  }
  // What a choice in the popup does once its blink is over.
  static void choose(PQPopupMenu* popup, int mode) {
    // Calls the action directly, without menu or blink, so it reaches even a disabled popup. An
    // identification the popup does not know would leave the old selection in place.
    popup->selectItemWithIdentification(QString::number(mode));
    popup->action()(*popup);
  }
  // Selecting the text first makes the typed characters replace it. With pressReturn false the
  // field is left in the middle of an edit, which the tests of uncommitted text rely on.
  static void type(PQPixelTextField* field, const QString& text, bool pressReturn = true) {
    field->selectText();
    QTest::keyClicks(&field->editor(), text);
    if (pressReturn) QTest::keyClick(&field->editor(), Qt::Key_Return);
  }
  // Answers the folder panel in place of the user. The button must be enabled, which it is in
  // export mode only; in overwrite mode the click does nothing and the folder stays as it was.
  void chooseFolder(const std::string& path) {
    OpenPanel::setTestResponder([path](const OpenPanel& panel) {
      // The panel must offer exactly one folder, possibly a newly made one, and no files.
      EXPECT_TRUE(panel.canChooseDirectories());
      EXPECT_FALSE(panel.canChooseFiles());
      EXPECT_FALSE(panel.allowsMultipleSelection());
      EXPECT_TRUE(panel.canCreateDirectories());
      return std::optional<std::vector<std::string>>(std::vector<std::string>{path});
    });
    click(o().setFolderPathButton);
    OpenPanel::setTestResponder(nullptr);
  }

  // A key where the keyboard sends it: to the widget with the focus.
  void press(Qt::Key key) {
    // With no window active there is no focus widget, and the test would otherwise send the key to
    // a null pointer.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
  }

  // The raw text of the file, so comparing two readings detects a write of any key, not only of
  // those a test knows about.
  std::string settingsText() const { return read_file(settingsFile()); }
  // Reads the file anew, so it shows what reached the disk and not what the process has in memory.
  // A missing key or text that does not parse gives a null value instead of an exception.
  json stored(const char* key) const {
    const json all = json::parse(settingsText(), nullptr, false);
    return all.is_object() && all.contains(key) ? all[key] : json();
  }

  // Declared before the controller, so it is destroyed after it.
  pq::test::VirtualAnimationClock clock;
  Qt::KeyboardModifiers modifiers;
  std::unique_ptr<PQPreferencesWindowController> controller;
};

TEST_F(PreferencesTest, EachSettingIsReadAtOpeningAndWrittenOnlyByApplyInOrder) {
  storeNonDefaults();
  // The dry run and logging checkboxes live in the special pane, which is reachable only when Alt
  // is held at opening.
  modifiers = Qt::AltModifier;
  auto& c = open();
  // One row per setting: how the window shows the stored value, how a user changes it, and what
  // Apply must then store.
  struct Setting {
    const char* key;
    std::function<bool()> readAtOpening;
    std::function<void()> edit;
    // Each value differs from the one stored before, so a setting that Apply skipped would fail.
    // The warning checkbox shows the reverse of its key: a stored true reads as state 0, and
    // ticking it stores false.
    json applied;
  };
  // Edited in an order the controls allow: the folder and the limit in export mode, the
  // warning in overwrite mode.
  const Setting settings[] = {
      {"default-output-specs-array", [&] { return line(0).sizeLimitField->stringValue() == "640"; },
       [&] { type(line(0).sizeLimitField, "800"); }, spec_archive(PQResizeModeLimitWidth, 800)},
      {"default-output-folder-location", [&] { return c.outputFolderPath() == "/photos/out"; },
       [&] { chooseFolder("/photos/other"); }, "/photos/other"},
      {"default-operation-mode",
       [&] { return c.operationMode() == PQOperationModeExport && o().operationModeExportPhotosRadio->state() == 1; },
       [&] { click(o().operationModeOptimizeOriginalsRadio); }, "overwrite"},
      {kCanSkipWarningKey, [&] { return o().operationModeWarnBeforeReplacingCheckbox->state() == 0; },
       [&] { click(o().operationModeWarnBeforeReplacingCheckbox); }, false},
      {"PQAllowAnalytics", [&] { return o().allowSendingAnalyticsCheckbox->state() == 0; },
       [&] {
         // A click needs its pane on show; reading a state, as the checks at opening do, does not.
         showPane("privacy");
         click(o().allowSendingAnalyticsCheckbox);
       },
       true},
      {"dry_run", [&] { return o().dryRunCheckbox->state() == 1; },
       [&] {
         showPane("special");
         click(o().dryRunCheckbox);
       },
       false},
      {"diagnostic-logging", [&] { return o().diagnosticLoggingCheckbox->state() == 1; },
       [&] { click(o().diagnosticLoggingCheckbox); }, false},
  };
  // All rows are read before the first edit, since an edit in one row changes what others would
  // see: switching to overwrite replaces the output lines.
  for (const Setting& s : settings) EXPECT_TRUE(s.readAtOpening()) << s.key;

  const std::string before = settingsText();
  // The order of the rows matters here. The logging row opens no pane of its own and clicks in the
  // special pane that the dry run row left on show.
  for (const Setting& s : settings) {
    s.edit();
    EXPECT_EQ(settingsText(), before) << "written by editing " << s.key;
  }

  std::vector<std::string> written;
  // Notes the key of each write in turn. Comparing the whole list then checks the order and also
  // that no key is written twice.
  auto token = pq::UserDefaults::standard()->addObserver([&](const std::string& key) { written.push_back(key); });
  click(o().applyButton);
  // The observer refers to a local list, so it is taken off before the test ends.
  pq::UserDefaults::standard()->removeObserver(token);
  EXPECT_EQ(written, (std::vector<std::string>{"default-operation-mode", "default-output-folder-location",
                                               kCanSkipWarningKey, "PQAllowAnalytics", "default-output-specs-array",
                                               "dry_run", "diagnostic-logging"}));
  for (const Setting& s : settings) EXPECT_EQ(stored(s.key), s.applied) << s.key;
  // Apply must also switch the running process, not just the stored value.
  EXPECT_FALSE(pq_diagnostic_logging_enabled());
}

TEST_F(PreferencesTest, CancelAndOtherSettingsLeaveTheStoredFolderAlone) {
  storeNonDefaults();
  // Taken after the settings are stored, so it is the state that Cancel has to leave untouched.
  const std::string before = settingsText();
  open();
  type(line(0).sizeLimitField, "900");
  chooseFolder("/photos/chosen");
  EXPECT_EQ(controller->outputFolderPath(), "/photos/chosen");
  // A cancelled panel keeps the folder of the working copy.
  OpenPanel::setTestResponder([](const OpenPanel&) { return std::nullopt; });
  // The folder chosen before is in the working copy only; falling back to the stored "/photos/out"
  // would show up here.
  click(o().setFolderPathButton);
  EXPECT_EQ(controller->outputFolderPath(), "/photos/chosen");
  click(o().cancelButton);
  EXPECT_EQ(settingsText(), before);

  // Another program moves the folder while the window is open; Apply without a folder
  // chosen here does not put the old one back.
  open();
  // A second settings object on the same file plays the other program, so the change does not pass
  // through the window's own copy.
  pq::UserDefaults(settingsFile()).setString(PQCore::kOutputFolderKey, "/moved/elsewhere");
  showPane("privacy");
  click(o().allowSendingAnalyticsCheckbox);
  click(o().applyButton);
  EXPECT_EQ(stored("PQAllowAnalytics"), true);
  // The window still holds "/photos/out" from its opening, and Apply must not write that over the
  // newer value.
  EXPECT_EQ(stored(PQCore::kOutputFolderKey), "/moved/elsewhere");
}

TEST_F(PreferencesTest, ApplyWaitsForAFolderInExportModeAndTheChosenRadioStaysOn) {
  // Export mode with no folder, since SetUp cleared it: the one state in these tests where Apply
  // is disabled.
  PQCore::setDefaultOperationMode(PQOperationModeExport);
  PQCore::setDefaultOutputSpecs({PQOutputSpec(PQResizeModeLimitWidth, 640)});
  const std::string before = settingsText();
  open();
  // Nothing is being edited, though a field is on show: keys go to the window.
  EXPECT_EQ(QApplication::focusWidget(), &window());
  EXPECT_FALSE(o().applyButton->isEnabled());
  EXPECT_FALSE(o().operationModeWarnBeforeReplacingCheckbox->isEnabled());
  EXPECT_TRUE(o().setFolderPathButton->isEnabled());
  // Return stands for Apply. While the button is disabled the key must neither start a simulated
  // click nor save.
  press(Qt::Key_Return);
  clock.advance(0.2);
  EXPECT_FALSE(o().applyButton->isSimulatingClick());
  EXPECT_EQ(settingsText(), before);

  // Clicking a radio that is on must not turn it off, or neither of the two modes would be chosen.
  click(o().operationModeExportPhotosRadio);  // already on
  EXPECT_EQ(o().operationModeExportPhotosRadio->state(), 1);
  EXPECT_EQ(o().operationModeOptimizeOriginalsRadio->state(), 0);
  EXPECT_EQ(controller->operationMode(), PQOperationModeExport);

  chooseFolder("/photos/out");
  EXPECT_TRUE(o().applyButton->isEnabled());
  press(Qt::Key_Return);
  // The key first shows the button pressed; its action runs when the clock has moved on by 0.1 s,
  // so the settings are read only after that.
  EXPECT_TRUE(o().applyButton->isSimulatingClick());
  clock.advance(0.1);
  EXPECT_EQ(stored(PQCore::kOutputFolderKey), "/photos/out");
  // Export mode is stored under this word; the other mode is stored as "overwrite".
  EXPECT_EQ(stored(PQCore::kOperationModeKey), "default-folder");

  // Overwrite mode needs no folder; Escape presses Cancel.
  open();
  // No folder check applies in this mode, and the two mode-specific controls swap: the folder
  // button goes off and the warning checkbox comes on.
  click(o().operationModeOptimizeOriginalsRadio);
  EXPECT_FALSE(o().setFolderPathButton->isEnabled());
  EXPECT_TRUE(o().operationModeWarnBeforeReplacingCheckbox->isEnabled());
  EXPECT_TRUE(o().applyButton->isEnabled());
  press(Qt::Key_Escape);
  EXPECT_TRUE(o().cancelButton->isSimulatingClick());
}

// Shift is among the cases to show that not just any modifier brings up the third button.
TEST_F(PreferencesTest, AltAddsTheSpecialPanesButtonAndTheRowStaysCentred) {
  const struct {
    Qt::KeyboardModifiers modifiers;
    std::vector<QString> titles;
  } cases[] = {
      {Qt::NoModifier, {"OPTIMIZATION", "PRIVACY"}},
      {Qt::ShiftModifier, {"OPTIMIZATION", "PRIVACY"}},
      {Qt::AltModifier, {"OPTIMIZATION", "PRIVACY", "SPECIAL"}},
  };
  for (const auto& c : cases) {
    // Has to be set before open(), which is when the window decides on its buttons.
    modifiers = c.modifiers;
    open();
    const auto& buttons = controller->subpaneSelectorButtons();
    ASSERT_EQ(buttons.size(), c.titles.size());
    EXPECT_EQ(controller->showSpecialOptions(), c.titles.size() == 3);
    const Rect view = o().view->bounds();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const auto id = std::any_cast<std::string>(buttons[i]->representedObject());
      EXPECT_EQ(controller->subpaneTitleForSubpaneID(id), c.titles[i]);
      // The same top edge for each button, 45 points below the top of the view, so they stand in
      // one row.
      EXPECT_EQ(buttons[i]->frame().maxY(), view.maxY() - 69 + 24);
      if (i > 0) {
        EXPECT_DOUBLE_EQ(buttons[i]->frame().x, buttons[i - 1]->frame().maxX() + 4);
      }
    }
    // Compares the middle between the first button's left edge and the last one's right edge with
    // the view's middle. A row that kept its place when the third button was added would fail for
    // Alt.
    EXPECT_NEAR((buttons.front()->frame().x + buttons.back()->frame().maxX()) / 2, view.midX(), 1e-4);
  }
  // Unknown identifiers give empty answers and no error: a null view, no title and a height of 0.
  EXPECT_EQ(controller->subpaneViewForSubpaneID("nothing"), nullptr);
  EXPECT_EQ(controller->subpaneTitleForSubpaneID("nothing"), std::nullopt);
  EXPECT_EQ(controller->subpaneHeightForSubpaneID("nothing"), 0);
}

// Paint events reaching a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning false lets the event go on to the widget, so counting does not change what is
    // drawn.
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(PreferencesTest, ThePaneOnShowAgainNeitherResizesNorRedraws) {
  open();
  const Rect frame = window().frame();
  // A click on the button of the pane on show only redraws the button's press.
  click(controller->subpaneSelectorButtons()[0]);
  clock.advance(0.3);
  EXPECT_EQ(window().frame(), frame);
  // Paint events come through Qt's real event loop and not the virtual clock. This wait lets those
  // left over from the click arrive before counting begins.
  QTest::qWait(50);
  PaintCounter counter;
  for (PQButton* button : controller->subpaneSelectorButtons()) button->installEventFilter(&counter);
  // Called directly, since a click would repaint the button for its press and spoil the count of
  // zero.
  controller->setCurrentSubpaneID("operation", true);
  clock.advance(0.3);
  QTest::qWait(50);
  EXPECT_EQ(counter.paints, 0);
  EXPECT_EQ(window().frame(), frame);

  // Another pane redraws the row and takes its own height, the top edge fixed.
  click(controller->subpaneSelectorButtons()[1]);
  clock.advance(0.3);
  QTest::qWait(50);
  EXPECT_GT(counter.paints, 0);
  // Only the pane on show has the container as its parent; the one it replaced is taken out and
  // has no parent.
  EXPECT_EQ(o().privacySubpane->parentWidget(), o().subpaneContainer);
  EXPECT_EQ(o().operationModeSubpane->parentWidget(), nullptr);
  // The window changes by the difference between the two panes, with 68 as the height of the new
  // one.
  EXPECT_EQ(window().frame().height, frame.height - (o().operationModeSubpane->frame().height - 68));
  EXPECT_EQ(window().frame().maxY(), frame.maxY());
  for (PQButton* button : controller->subpaneSelectorButtons()) button->removeEventFilter(&counter);
}

TEST_F(PreferencesTest, TheWindowGrowsWithTheOutputOptionsOverAQuarterSecondItsTopFixed) {
  // With a folder set and one option in place, the mode switch below has nothing to change in the
  // window's height.
  PQCore::setDefaultOutputFolderPath("/photos/out");
  open();
  const Rect closed = window().frame();
  click(o().operationModeExportPhotosRadio);
  clock.advance(0.3);
  EXPECT_EQ(window().frame(), closed);  // one option: the height of the overwrite line

  // Two more lines of 34 points each ask for 68 points more.
  controller->addOutputOption();
  controller->addOutputOption();
  ASSERT_EQ(controller->outputOptionsSetup().size(), 3u);
  // Half of the quarter second. The bounds below leave 10 points free at either end, so they hold
  // for an eased as well as an even movement but fail for a jump.
  clock.advance(0.125);
  const Rect halfway = window().frame();
  EXPECT_GT(halfway.height, closed.height + 10);
  EXPECT_LT(halfway.height, closed.height + 58);
  EXPECT_DOUBLE_EQ(halfway.maxY(), closed.maxY());
  // 0.125 and 0.13 make 0.255 s, just past the end of the movement.
  clock.advance(0.13);
  EXPECT_EQ(window().frame().height, closed.height + 68);
  EXPECT_DOUBLE_EQ(window().frame().maxY(), closed.maxY());
  // Three lines of 34.
  EXPECT_EQ(o().outputOptionsPane->frame().height, 102);
  // The lines hang from the pane's top in order.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(line(i).lineView->frame().maxY(), 102 - 34.0 * double(i));

  // Back to overwrite: one line, the height as it was.
  click(o().operationModeOptimizeOriginalsRadio);
  clock.advance(0.3);
  // The extra lines leave the display with the switch to overwrite, and the window returns to the
  // exact frame it had.
  EXPECT_EQ(controller->outputOptionsSetup().size(), 1u);
  EXPECT_EQ(window().frame(), closed);
}

TEST_F(PreferencesTest, OverwriteShowsOneDisabledOriginalSizeLine) {
  // The stored option differs from what the overwrite line shows, so the test can tell the
  // displayed line from the working copy behind it.
  PQCore::setDefaultOutputSpecs({PQOutputSpec(PQResizeModeLimitWidth, 640)});
  auto& c = open();
  ASSERT_EQ(c.outputOptionsSetup().size(), 1u);
  EXPECT_FALSE(line(0).resizePopup->isEnabled());
  EXPECT_EQ(line(0).resizePopup->selectedItemIdentification(), "0");
  EXPECT_TRUE(line(0).sizeLimitField->isHidden());
  // The overwrite line's popup sends nothing into the working copy.
  choose(line(0).resizePopup, PQResizeModeSmall);
  // The stored option must come through unchanged, or a visit to overwrite mode would lose the
  // user's export choices.
  EXPECT_EQ(c.outputSpecs(), (std::vector<PQOutputSpec>{PQOutputSpec(PQResizeModeLimitWidth, 640)}));

  // The popup's rows.
  std::vector<QString> titles;
  // Separators appear in the list as empty titles.
  for (PQPopupMenuItem* item : line(0).resizePopup->items()) titles.push_back(item->title());
  EXPECT_EQ(titles, (std::vector<QString>{"Original Size", "", "Small (960x720)", "Medium (1600x1200)",
                                          "Large (2592x1944)", "", "Max Width", "Max Height", "", "Max Long Edge",
                                          "Max Short Edge"}));
  // One number above and one below the known modes: both give no title.
  EXPECT_EQ(PQPreferencesWindowController::titleForResizeMode(8), std::nullopt);
  EXPECT_EQ(PQPreferencesWindowController::titleForResizeMode(-1), std::nullopt);
}

TEST_F(PreferencesTest, TypedLimitsAreClampedOnReturnWhichNeverPressesApply) {
  PQCore::setDefaultOperationMode(PQOperationModeExport);
  PQCore::setDefaultOutputFolderPath("/photos/out");
  auto& c = open();
  // Choosing a mode with a limit shows the field with 1200 in it, all of it selected and ready to
  // be typed over.
  choose(line(0).resizePopup, PQResizeModeLimitWidth);
  PQPixelTextField* field = line(0).sizeLimitField;
  EXPECT_FALSE(field->isHidden());
  EXPECT_EQ(field->stringValue(), "1200");
  EXPECT_TRUE(field->isEditing());
  EXPECT_EQ(field->editor().selectedText(), "1200");

  const std::string before = settingsText();
  // Limits are held between 32 and 10800. Text that is no number ends at the lower bound, and
  // 99999999999, which does not fit in 32 bits, at the upper one and not at some wrapped value.
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"5", "32"}, {"20000", "10800"}, {"99999999999", "10800"}, {"abc", "32"}, {"800", "800"}};
  for (const auto& t : cases) {
    type(field, t.typed);
    EXPECT_EQ(field->stringValue(), t.shown) << t.typed;
    // The working copy must hold the corrected number, not just the field.
    EXPECT_EQ(c.outputSpecs().front().resizeLimit(), QString(t.shown).toInt()) << t.typed;
    EXPECT_FALSE(field->isEditing()) << t.typed;
    // Return also stands for Apply, which is enabled here, so the field has to keep the key for
    // itself.
    EXPECT_FALSE(o().applyButton->isSimulatingClick()) << t.typed;
  }
  // Long enough for a simulated click to finish and save, had one been started.
  clock.advance(0.2);
  EXPECT_EQ(settingsText(), before);
}

TEST_F(PreferencesTest, ALineKeepsItsLimitWhileAModeWithoutOneHidesTheField) {
  PQCore::setDefaultOperationMode(PQOperationModeExport);
  PQCore::setDefaultOutputSpecs({PQOutputSpec(PQResizeModeLimitHeight, 700)});
  auto& c = open();
  PQPixelTextField* field = line(0).sizeLimitField;
  EXPECT_EQ(field->stringValue(), "700");
  // Medium has a fixed size, so the field is hidden and reads "0". The 700 must be kept elsewhere,
  // since it comes back when the limiting mode is chosen again.
  choose(line(0).resizePopup, PQResizeModeMedium);
  EXPECT_TRUE(field->isHidden());
  EXPECT_EQ(field->stringValue(), "0");
  EXPECT_EQ(c.outputSpecs().front().resizeMode(), PQResizeModeMedium);
  choose(line(0).resizePopup, PQResizeModeLimitHeight);
  EXPECT_FALSE(field->isHidden());
  EXPECT_EQ(field->stringValue(), "700");
}

TEST_F(PreferencesTest, ALimitTypedIsKeptWhenAButtonIsClickedWithoutReturn) {
  PQCore::setDefaultOperationMode(PQOperationModeExport);
  PQCore::setDefaultOutputFolderPath("/photos/out");
  PQCore::setDefaultOutputSpecs({PQOutputSpec(PQResizeModeLimitLongEdge, 1200)});
  open();
  // Buttons take no focus, so the text is still being edited when they act.
  type(line(0).sizeLimitField, "2048", false);
  // This radio is already on, so the click changes no mode; it only has to take in the typed text.
  click(o().operationModeExportPhotosRadio);
  EXPECT_EQ(line(0).sizeLimitField->stringValue(), "2048");
  EXPECT_EQ(controller->outputSpecs().front().resizeLimit(), 2048);

  type(line(0).sizeLimitField, "800", false);
  // Makes sure that the text is still uncommitted, since otherwise the click on Apply would prove
  // nothing.
  ASSERT_TRUE(line(0).sizeLimitField->isEditing());
  click(o().applyButton);
  // Apply has to commit the open edit before it writes; in the wrong order the file would hold
  // 2048.
  EXPECT_EQ(stored(PQCore::kOutputSpecsKey), spec_archive(PQResizeModeLimitLongEdge, 800));
}

TEST_F(PreferencesTest, OneToFiveOptionsAndTabGoesRoundTheShownFields) {
  PQCore::setDefaultOperationMode(PQOperationModeExport);
  PQCore::setDefaultOutputFolderPath("/photos/out");
  auto& c = open();
  // Six additions to the one option there is: the fifth and sixth must be ignored.
  for (int i = 0; i < 6; ++i) c.addOutputOption();
  EXPECT_EQ(c.outputSpecs().size(), 5u);
  EXPECT_EQ(c.outputOptionsSetup().size(), 5u);
  // A new option starts at the original size, with 1200 ready for when a limiting mode is chosen.
  EXPECT_EQ(c.outputSpecs().back(), PQOutputSpec(PQResizeModeNone, 1200));
  clock.advance(0.3);
  EXPECT_EQ(o().outputOptionsPane->frame().height, 5 * 34);

  // Limits on lines 0, 1 and 3; Tab from the last shown field goes back to the first.
  choose(line(0).resizePopup, PQResizeModeLimitWidth);
  choose(line(1).resizePopup, PQResizeModeLimitHeight);
  choose(line(3).resizePopup, PQResizeModeLimitShortEdge);
  line(3).sizeLimitField->selectText();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(line(0).sizeLimitField->isEditing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(line(1).sizeLimitField->isEditing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(line(3).sizeLimitField->isEditing());

  // Deleting commits a limit being typed, then drops the last line; never the only one.
  type(line(1).sizeLimitField, "333", false);
  // Four deletions bring five options down to one, and the other two must do nothing.
  for (int i = 0; i < 6; ++i) c.deleteOutputOption();
  EXPECT_EQ(c.outputSpecs().size(), 1u);
  EXPECT_EQ(c.outputOptionsSetup().size(), 1u);
  EXPECT_EQ(c.outputSpecs().front(), PQOutputSpec(PQResizeModeLimitWidth, 1200));
  clock.advance(0.3);
  EXPECT_EQ(o().outputOptionsPane->frame().height, 34);

  // A widget of no line is ignored.
  PQPixelTextField stray(Rect(0, 0, 137, 28));
  EXPECT_FALSE(c.flushResizeLimitField(&stray));
  EXPECT_EQ(c.outputOptionIndexForWidget(&stray, PQOutputOptionLine::kSizeLimitField), std::nullopt);
  EXPECT_EQ(c.outputOptionIndexForWidget(line(0).resizePopup, PQOutputOptionLine::kResizePopup), 0u);

  // Overwrite mode adds nothing.
  click(o().operationModeOptimizeOriginalsRadio);
  c.addOutputOption();
  EXPECT_EQ(c.outputSpecs().size(), 1u);
}

TEST_F(PreferencesTest, SaveLogFileCopiesTheLogOrSaysWhyNot) {
  modifiers = Qt::AltModifier;
  // Puts content in the log, since copying an empty one would prove little.
  pq_log(PQLogLevelError, "a line of the log");
  pq_log(PQLogLevelError, "and another one");
  const std::string log = read_file(logFile());
  ASSERT_FALSE(log.empty());
  const std::string saved = root() + "/saved.txt";
  std::vector<std::pair<std::string, std::string>> alerts;
  // Collects each alert and answers it with its first button, so a failed save does not wait for a
  // user.
  Alert::setTestResponder([&](const Alert& alert) {
    alerts.emplace_back(alert.messageText().toStdString(), alert.informativeText().toStdString());
    EXPECT_EQ(alert.buttonTitles(), std::vector<QString>{"OK"});
    return kAlertFirstButtonReturn;
  });
  open();
  showPane("special");
  // Saves once, with the path as the answer to the panel; no path stands for a cancelled panel.
  auto saveTo = [&](std::optional<std::string> path) {
    SavePanel::setTestResponder([path](const SavePanel& panel) {
      EXPECT_EQ(panel.nameFieldStringValue(), "Pressola_log.txt");
      EXPECT_EQ(panel.allowedFileTypes(), std::vector<QString>{"txt"});
      return path;
    });
    click(o().saveLogFileButton);
  };

  const struct {
    // The old file is three times as long as the log, so a copy that wrote over it without
    // shortening it would leave a tail of x.
    const char* what;
    std::string existing;  // empty: no file there
  } cases[] = {{"a new file", ""}, {"over a longer file", std::string(3 * log.size(), 'x')}};
  for (const auto& c : cases) {
    std::filesystem::remove(saved);
    if (!c.existing.empty()) write_file(saved, c.existing);
    saveTo(saved);
    EXPECT_EQ(read_file(saved), log) << c.what;
    // Only the owner may read or write the copy, also where a file was there before.
    EXPECT_EQ(file_mode(saved), 0600u) << c.what;
  }
  // Source and target are the same file here: opening the target for writing by emptying it would
  // destroy the log before it was read.
  saveTo(logFile());  // the log itself
  EXPECT_EQ(read_file(logFile()), log);
  saveTo(std::nullopt);  // cancelled
  // Neither a successful save nor a cancelled panel may show an alert.
  EXPECT_TRUE(alerts.empty());

  write_file(saved, "the old file");
  {
    // Makes each write report a full disk until the end of this block, so the file can be read
    // normally afterwards.
    pq::fs::ScopedFaultHook full([](pq::fs::Call call) { return call == pq::fs::Call::Write ? ENOSPC : 0; });
    saveTo(saved);
  }
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].first, "Can't Save Log File");
  // The end of the message is the system's own text for ENOSPC.
  EXPECT_EQ(alerts[0].second, "Pressola faild to save the log file becaue No space left on device");
  // A failed save must leave the earlier file whole, so the target may not be emptied before the
  // new content is written.
  EXPECT_EQ(read_file(saved), "the old file");
  EXPECT_TRUE(window().isVisible());
}

TEST_F(PreferencesTest, TheReferencePointIsTheTopCentreAndZeroCentres) {
  // The window is 440 wide, so with its middle at 700 it reaches from 480 to 920, and it hangs
  // down from y = 800.
  open(Point{700, 800});
  EXPECT_EQ(window().frame().maxY(), 800);
  EXPECT_EQ(window().frame().midX(), 700);
  EXPECT_EQ(window().frame().width, 440);

  // An x of 0 is enough to centre the window on both axes; the y of 333 is then ignored.
  for (double y : {0.0, 333.0}) {
    open(Point{0, y});
    const Rect visible = window().currentScreen()->visibleFrame();
    EXPECT_NEAR(window().frame().midX(), visible.midX(), 1) << y;
    EXPECT_NEAR(window().frame().midY(), visible.midY(), 1) << y;
  }
}

TEST_F(PreferencesTest, RunsAppModallyUntilCancelAndLeavesNothingBehind) {
  PQCore::setDefaultOperationMode(PQOperationModeExport);
  const std::string before = settingsText();
  bool seen = false;
  // The dialog blocks in its own event loop, so the steps are queued beforehand and run inside
  // that loop. The timer is a real one, since nothing could advance the virtual clock while the
  // call below blocks.
  QTimer::singleShot(20, [&] {
    auto* modal = qobject_cast<PQWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(modal, nullptr);
    seen = true;
    EXPECT_EQ(modal->frame().maxY(), 700);
    // The dialog makes its own controller, which is reached through the window's delegate; the
    // fixture's controller and its shortcuts are empty in this test.
    auto* prefs = dynamic_cast<PQPreferencesWindowController*>(modal->delegate());
    ASSERT_NE(prefs, nullptr);
    // Makes an unsaved change, so the unchanged file at the end shows that Cancel dropped it.
    click(prefs->outlets().operationModeOptimizeOriginalsRadio);
    QTest::keyClick(modal, Qt::Key_Escape);
    // Lets the simulated press of Cancel finish, which closes the window and lets the blocking
    // call return.
    clock.advance(0.1);
  });
  PQPreferencesWindowController::runDialogWithRefPoint({720, 700});
  // Without this a dialog that came back at once would pass the remaining checks.
  EXPECT_TRUE(seen);
  EXPECT_FALSE(ModalSession::isOpen());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(settingsText(), before);
}

TEST_F(PreferencesTest, DrawsItsHeaderBodyAndFolderPane) {
  PQCore::setDefaultOperationMode(PQOperationModeExport);
  open();
  QImage shot = renderWidget(window(), 2);
  // Turns a point counted from a view's lower left corner into window coordinates counted from the
  // top left.
  auto qt = [&](const View* v, Point p) { return v->mapTo(&window(), toQt(p, v->bounds().height).toPoint()); };
  auto colourAt = [&](const View* v, Point p) {
    QPoint at = qt(v, p);
    return pixelAt(shot, at.x(), at.y());
  };
  // Five points below the top edge is in the dark header, while a height of 100 from the bottom is
  // in the light body.
  EXPECT_EQ(colourAt(o().view, {220, o().view->bounds().maxY() - 5}), pq_darkWindowBackgroundColor().toQt());
  EXPECT_EQ(colourAt(o().view, {10, 100}), pq_lightWindowBackgroundColor().toQt());
  // The folder pane is white where no text is; the bar's Apply is dimmed while disabled.
  EXPECT_EQ(colourAt(o().folderPathPane, {200, 5}), QColor(Qt::white));
  EXPECT_FALSE(o().applyButton->isEnabled());

  const QString home = QDir::homePath();
  // Only the home itself or a path inside it is shortened. A folder whose name merely begins with
  // the home's path must be left whole, which is what the third case tests.
  const struct {
    QString path;
    QString shown;
  } paths[] = {{home + "/Pictures/out", "~/Pictures/out"}, {home, "~"},
               {home + "x/out", home + "x/out"},            {"/srv/photos", "/srv/photos"}};
  for (const auto& p : paths) EXPECT_EQ(pq_abbreviated_home_path(p.path, home), p.shown) << p.path.toStdString();
  // A slash at the end of the home path makes no difference.
  EXPECT_EQ(pq_abbreviated_home_path("/home/al/x", "/home/al/"), "~/x");
  EXPECT_EQ(pq_abbreviated_home_path("/home/alice/x", "/home/al"), "/home/alice/x");
}

TEST_F(PreferencesTest, EveryPictureItNamesIsDrawnAtItsSize) {
  const struct {
    const char* family;
    Size size;
  } families[] = {
      {"preferences_button_apply", {90, 30}},
      {"preferences_button_cancel", {90, 30}},
      {"preferences_button_set_path", {16, 12}},
      {"preferences_button_output_option_add", {12, 12}},
      {"preferences_button_output_option_delete", {12, 12}},
  };
  for (const auto& f : families) {
    for (const char* mode : {"n", "h", "mo"}) {
      const std::string name = std::string(f.family) + "_" + mode;
      // Stops here if the drawing is missing, because the next line uses the looked-up picture
      // through its pointer.
      ASSERT_TRUE(ImageLibrary::hasDrawing(name)) << name;
      EXPECT_EQ(ImageLibrary::named(name)->size(), f.size) << name;
    }
  }
  // The controls' own pictures, which the window shows.
  for (const char* name : {"preferences_radio_on_n", "checkbox_light_off_mo", "popup_menu_arrow"})
    EXPECT_TRUE(ImageLibrary::hasDrawing(name)) << name;

  // The + and - buttons are made and drawn though no line places them.
  open();
  // These buttons are handed over without being put in a view, so the test owns and deletes them.
  std::unique_ptr<PQButton> add(controller->makeAddOutputOptionButton());
  std::unique_ptr<PQButton> remove(controller->makeDeleteOutputOptionButton());
  EXPECT_EQ(add->frame().size(), (Size{20, 30}));
  QImage a = renderWidget(*add), r = renderWidget(*remove);
  EXPECT_NE(pixelAt(a, 10, 10), pixelAt(r, 10, 10));  // the + has a stroke where the - has none
}

TEST_F(PreferencesTest, Screenshots) {
  modifiers = Qt::AltModifier;
  PQCore::setDefaultOperationMode(PQOperationModeExport);
  PQCore::setDefaultOutputSpecs({PQOutputSpec(PQResizeModeLimitWidth, 1600)});
  open();
  EXPECT_FALSE(pq::test::writeUiShot(window(), "preferences_export_without_folder").empty());
  // A folder inside the home, so the picture shows the path in its shortened form.
  chooseFolder((QDir::homePath() + "/Pictures/Optimized").toStdString());
  pq::test::writeUiShot(window(), "preferences_export_with_folder_limit_shown");
  click(o().operationModeOptimizeOriginalsRadio);
  clock.advance(0.3);
  pq::test::writeUiShot(window(), "preferences_operation_overwrite");
  showPane("privacy");
  pq::test::writeUiShot(window(), "preferences_privacy");
  showPane("special");
  pq::test::writeUiShot(window(), "preferences_special");

  // Back to the first pane, since the mode radio and the output lines can be clicked only there.
  showPane("operation");
  click(o().operationModeExportPhotosRadio);
  controller->addOutputOption();
  controller->addOutputOption();
  // The last line gets a mode without a limit, so the picture shows lines that differ.
  choose(line(2).resizePopup, PQResizeModeLarge);
  clock.advance(0.3);
  pq::test::writeUiShot(window(), "preferences_three_lines");

  line(1).resizePopup->showMenuWindow();
  // The menu is a window of its own and is drawn separately below, so it has to exist first.
  ASSERT_NE(line(1).resizePopup->menuWindow(), nullptr);
  pq::test::writeUiShot(window(), "preferences_popup_open_window");
  pq::test::writeUiShot(*line(1).resizePopup->menuWindow(), "preferences_popup_open_menu");
  line(1).resizePopup->hideMenuWindow();

  // The alert as it shows, before it is answered.
  Alert alert;
  alert.setMessageText("Can't Save Log File");
  alert.setInformativeText("Pressola faild to save the log file becaue No space left on device");
  alert.addButton("OK");
  // runModal() blocks, so the picture and the answer are queued to run inside its loop. No test
  // responder is set in this test, so the real alert window appears.
  QTimer::singleShot(20, [] {
    QWidget* shown = QApplication::activeModalWidget();
    ASSERT_NE(shown, nullptr);
    pq::test::writeUiShot(*shown, "preferences_log_save_alert");
    // Return presses the alert's first button and so ends the modal loop.
    QTest::keyClick(shown, Qt::Key_Return);
  });
  EXPECT_EQ(alert.runModal(), kAlertFirstButtonReturn);
}

}  // namespace
