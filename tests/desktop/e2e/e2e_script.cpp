/*
 * Queues named steps and works through them from a 20 ms timer on the program's own event loop. A
 * step either polls a condition until its deadline or runs an action once; next_ and deadline_
 * carry the progress from tick to tick. The static helpers find and click widgets and name the
 * current screen for those conditions. After the last step the timer keeps running, to catch a
 * program that does not end.
 */
#include "e2e_script.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "pqui/PQGetProController.h"
#include "pqui/PQNewsletterSignupController.h"
#include "pqui/PQRatingPromptController.h"
#include "pqui/PQWindowController.h"

namespace {

// Long enough for a quit to wait out the photo in flight on a loaded machine.
constexpr double kEndWithin = 120;

// Counts from the first call on a clock that is never negative, which leaves -1 free to mean "not
// set" for deadlines and pauses.
double seconds_now() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void say(const std::string& line) {
  std::printf("e2e: %s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

E2EScript::E2EScript(std::string shotsFolder) : shotsFolder_(std::move(shotsFolder)) {
  timer_.setInterval(20);
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

E2EScript& E2EScript::waitFor(std::string what, std::function<bool()> condition, double seconds) {
  steps_.push_back({std::move(what), std::move(condition), nullptr, seconds});
  return *this;
}

E2EScript& E2EScript::pause(double seconds) {
  // Set at the first look, not when the script is built, so the pause begins when its turn comes.
  // The step's limit is 5 seconds longer, so a late tick does not fail it.
  auto until = std::make_shared<double>(-1);
  return waitFor("pause", [until, seconds] {
    if (*until < 0) *until = seconds_now() + seconds;
    return seconds_now() >= *until;
  }, seconds + 5);
}

E2EScript& E2EScript::then(std::string what, std::function<void()> action) {
  steps_.push_back({std::move(what), nullptr, std::move(action), 0});
  return *this;
}

E2EScript& E2EScript::shot(std::string name) {
  return then("screenshot " + name, [this, name] { saveScreen(name); });
}

void E2EScript::start() {
  QDir().mkpath(QString::fromStdString(shotsFolder_));
  timer_.start();
}

void E2EScript::tick() {
  // One step per tick at most, so the program's own work runs between them.
  if (next_ >= steps_.size()) {
    // The last step asks the program to end; one that never does must not hang its test.
    if (deadline_ < 0) deadline_ = seconds_now() + kEndWithin;
    if (seconds_now() > deadline_) fail("the program ends");
    return;
  }
  Step& step = steps_[next_];
  if (step.condition) {
    // The time allowed also starts at the first look. The condition is tried before the deadline
    // is checked, so a step given 0 seconds still passes if it holds at once.
    if (deadline_ < 0) deadline_ = seconds_now() + step.seconds;
    if (!step.condition()) {
      if (seconds_now() > deadline_) fail(step.what);
      return;
    }
  } else {
    step.action();
  }
  if (step.what != "pause") say(step.what);
  // Cleared so that the next step, or the wait for the program's end, sets a deadline of its own.
  deadline_ = -1;
  ++next_;
}

// Ends the process with _exit, which runs no destructors and flushes no stdio; the message gets
// out because say() flushes it. A failed "clicked okButton" is saved as
// FAILED-clicked-okButton.png.
void E2EScript::fail(const std::string& what) {
  say("FAILED " + what + " (screen: " + currentScreen() + ")");
  std::string name = "FAILED-" + what;
  for (char& c : name)
    if (c == '/' || c == ' ') c = '-';
  saveScreen(name);
  ::_exit(3);
}

void E2EScript::saveScreen(const std::string& name) const {
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
  screen.save(QString::fromStdString(shotsFolder_ + "/" + name + ".png"), "PNG");
}

// Blocks the event loop until xdotool has ended.
bool E2EScript::xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }

QWidget* E2EScript::widgetNamed(const QString& objectName) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // Hidden windows and widgets are passed over, so a hidden one cannot stand in for a visible
    // one of the same name.
    if (!top->isVisible()) continue;
    if (top->objectName() == objectName) return top;
    for (QWidget* found : top->findChildren<QWidget*>(objectName))
      if (found->isVisible()) return found;
  }
  return nullptr;
}

bool E2EScript::click(const QString& objectName) {
  QWidget* widget = widgetNamed(objectName);
  if (!widget || !widget->isEnabled()) return false;
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  return true;
}

QAbstractButton* E2EScript::alertButton(const QString& title) {
  // Only a QMessageBox that is the active modal widget counts; under any other modal window the
  // answer is null and a waiting step looks again.
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return nullptr;
  for (QAbstractButton* button : box->buttons())
    if (button->text() == title) return button;
  return nullptr;
}

std::string E2EScript::currentScreen() {
  PQViewController* screen = PQWindowController::mainWindowController().viewController().get();
  if (!screen) return "";
  if (dynamic_cast<PQNewsletterSignupController*>(screen)) return "newsletter";
  if (dynamic_cast<PQRatingPromptController*>(screen)) return "rating";
  if (auto* upgrade = dynamic_cast<PQGetProController*>(screen)) return "upgrade " + std::to_string(upgrade->promptType());
  if (screen->isMainViewController()) return "main";
  return "?";
}

bool E2EScript::screenShown(const std::string& name) {
  PQWindowController& windows = PQWindowController::mainWindowController();
  // The name alone is not enough, since it can match while the switch is still running.
  // hasWindow() is asked before window() is used.
  return currentScreen() == name && !windows.isSwitching() && windows.hasWindow() && windows.window().isVisible();
}
