// On a real X server, as a new user: the preferences window opened with Alt held sets up an
// export into a folder at a maximum width with diagnostic logging; the batch runner then
// works with what was stored, the log copy equals the log, and the window shows it all
// again when reopened, where Cancel changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "batch_process.h"
#include "pq_test_photos.h"
#include "pqcore/PQImageHeader.h"
#include "pqplatform/main_executor.h"
#include "pqui/PQButton.h"
#include "pqui/PQCheckbox.h"
#include "pqui/PQImageDrawings.h"
#include "pqui/PQPixelTextField.h"
#include "pqui/PQPopupMenu.h"
#include "pqui/PQPreferencesWindowController.h"
#include "pqui/PQRadioButton.h"
#include "pquikit/modal.h"
#include "pquikit/qt_main_executor.h"
#include "test_support.h"
#include "x11_support.h"

namespace {

namespace fs = std::filesystem;
using namespace pq::kit;
using pq::test::xdotool;

constexpr const char* kPhoto = "meadow-1280x1024-420-progressive.jpg";

int diagnostic_lines(const std::string& log) {
  int lines = 0;
  for (std::size_t at = log.find(": (A) "); at != std::string::npos; at = log.find(": (A) ", at + 1)) ++lines;
  return lines;
}

class X11Preferences : public TempHomeTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform on an X server";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty());
    TempHomeTest::SetUp();
    pq::set_main_executor(std::make_shared<QtMainExecutor>());
    pq_register_image_drawings();
    // Held at opening: X tests cannot hold a key on the server for the keyboard query.
    PQPreferencesWindowController::setModifierQuery([] { return Qt::AltModifier; });
  }
  void TearDown() override {
    PQPreferencesWindowController::setModifierQuery(nullptr);
    pq::set_main_executor(nullptr);
    TempHomeTest::TearDown();
  }

  // The window as the program opens it, with the user's steps played once it shows; a
  // step that fails closes it, so the test never waits on it.
  void runPreferences(const std::function<void(PQPreferencesWindowController&)>& user) {
    bool played = false;
    QTimer::singleShot(50, [&] {
      auto* window = qobject_cast<PQWindow*>(QApplication::activeModalWidget());
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
      QTest::qWait(100);
      auto* controller = dynamic_cast<PQPreferencesWindowController*>(window->delegate());
      ASSERT_NE(controller, nullptr);
      user(*controller);
      played = true;
      // A failed step may leave a panel open over the window: every session ends.
      while (HasFailure() && ModalSession::isOpen()) ModalSession::stop();
    });
    PQPreferencesWindowController::runDialogWithRefPoint({0, 0});
    EXPECT_TRUE(played);
    EXPECT_FALSE(ModalSession::isOpen());
  }

  // The X pointer clicks the middle of a view (or a point in it).
  static void click(const View* view, std::optional<Point> at = std::nullopt) {
    const QPointF p = screenPointToQt(view->convertToScreen(at.value_or(view->bounds().center())));
    xdotool({"mousemove", QString::number(int(p.x())), QString::number(int(p.y())), "click", "1"});
    QTest::qWait(150);
  }
  static void showPane(PQPreferencesWindowController& c, const std::string& identifier) {
    for (PQButton* button : c.subpaneSelectorButtons())
      if (std::any_cast<std::string>(button->representedObject()) == identifier) click(button);
    QTest::qWait(400);  // the height change
    EXPECT_EQ(c.currentSubpaneID(), identifier);
  }
  // What a user gives a file dialog that is about to open: a path pasted into its name
  // field (typed, it would race the completer while the folder loads), then Return.
  static void answerFileDialogWith(const std::string& path) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !QTest::qWaitForWindowExposed(dialog)) return;
      poll->deleteLater();
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      QTest::qWait(200);
      name->setText(QString::fromStdString(path));
      QTest::keyClick(name, Qt::Key_Return);
    });
    poll->start(50);
  }
};

TEST_F(X11Preferences, ANewUserSetsUpAnExportThatTheBatchRunnerFollows) {
  PQ_PHOTO_OR_SKIP(photo, kPhoto);
  const std::string out = root() + "/Optimized";
  const std::string input = root() + "/in/" + kPhoto;
  fs::create_directories(out);
  fs::create_directories(root() + "/in");
  fs::copy_file(photo, input);

  runPreferences([&](PQPreferencesWindowController& c) {
    const PQPreferencesOutlets& o = c.outlets();
    EXPECT_EQ(c.subpaneSelectorButtons().size(), 3u);
    click(o.operationModeExportPhotosRadio);
    ASSERT_EQ(c.operationMode(), PQOperationModeExport);
    EXPECT_FALSE(o.applyButton->isEnabled());

    answerFileDialogWith(out);
    click(o.setFolderPathButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.outputFolderPath().empty(); }, 10000));
    EXPECT_EQ(fs::path(c.outputFolderPath()), fs::path(out));
    EXPECT_TRUE(o.applyButton->isEnabled());

    // The popup: a click opens it, a click on "Max Width" chooses.
    PQPopupMenu* popup = c.outputOptionsSetup().at(0).resizePopup;
    click(popup);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->menuWindow() && popup->menuWindow()->isVisible(); }, 3000));
    PQPopupMenuItem* maxWidth = popup->itemWithIdentification("4");
    ASSERT_NE(maxWidth, nullptr);
    click(maxWidth);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->selectedItemIdentification() == "4"; }, 3000));
    PQPixelTextField* field = c.outputOptionsSetup().at(0).sizeLimitField;
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->isEditing(); }, 3000));
    EXPECT_EQ(field->stringValue(), "1200");
    QTest::keyClicks(QApplication::focusWidget(), "800");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(field->stringValue(), "800");
    EXPECT_TRUE(ModalSession::isOpen());  // Return stayed in the field

    showPane(c, PQPreferencesWindowController::kSpecialSubpaneID);
    click(o.diagnosticLoggingCheckbox);
    EXPECT_EQ(o.diagnosticLoggingCheckbox->state(), 1);
    click(o.applyButton);
  });

  const std::string logBefore = read_file(logFile());
  const BatchRun run = run_batch({"--output", out, input});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto size = pq_image_pixel_size(out + "/" + kPhoto);
  ASSERT_TRUE(size) << "no photo in " << out;
  EXPECT_EQ(size->width, 800);
  const std::string log = read_file(logFile());
  EXPECT_GT(diagnostic_lines(log), diagnostic_lines(logBefore));

  // The log copy, then every value again; Cancel leaves the settings as they are.
  const std::string settings = read_file(settingsFile());
  const std::string copy = root() + "/copy-of-log.txt";
  runPreferences([&](PQPreferencesWindowController& c) {
    const PQPreferencesOutlets& o = c.outlets();
    EXPECT_EQ(o.operationModeExportPhotosRadio->state(), 1);
    EXPECT_EQ(fs::path(c.outputFolderPath()), fs::path(out));
    EXPECT_EQ(c.outputOptionsSetup().at(0).resizePopup->selectedItemIdentification(), "4");
    EXPECT_EQ(c.outputOptionsSetup().at(0).sizeLimitField->stringValue(), "800");
    showPane(c, PQPreferencesWindowController::kSpecialSubpaneID);
    EXPECT_EQ(o.diagnosticLoggingCheckbox->state(), 1);

    answerFileDialogWith(copy);
    click(o.saveLogFileButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(copy); }, 10000));
    EXPECT_EQ(read_file(copy), read_file(logFile()));

    click(o.cancelButton);
  });
  EXPECT_EQ(read_file(settingsFile()), settings);
}

}  // namespace
