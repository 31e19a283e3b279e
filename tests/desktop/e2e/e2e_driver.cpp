// The program pressola with a user inside: pq_e2e_driver SCENARIO SHOTS-FOLDER [PHOTO...]
// runs the program as its entry does, and a script on its event loop that clicks its
// widgets by name, types its shortcuts and saves the whole X screen at each state as
// SHOTS-FOLDER/SCENARIO-N-STATE.png. The program ends as it would (Ctrl+Q: exit status 0);
// a step that does not come about ends it with 3. The settings come from the home given.
#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <string>

#include <QAbstractButton>
#include <memory>
#include <vector>

#include "e2e_drag.h"
#include "e2e_script.h"
#include "pqcore/PQOperationMonitor.h"
#include "pqdesktop/PQAppDelegate.h"
#include "pqdesktop/PQApplicationMain.h"
#include "pqui/PQLicensePanel.h"
#include "pqui/PQReplacementWarningDialog.h"
#include "pqui/PQWindowController.h"

namespace {

// Ctrl+Q typed into the main window. Its shortcuts answer only while it is the active
// window, and a drag from another program leaves that program's window active, so the
// main window is brought forward first, as the user's click on it would.
void typeQuitShortcut(E2EScript& script) {
  script.waitFor("main window active", [] {
    PQWindowController& windows = PQWindowController::mainWindowController();
    if (!windows.hasWindow()) return false;
    if (QApplication::activeWindow() == &windows.window()) return true;
    windows.window().activateWindow();
    return false;
  });
  // On a turn of its own: the quit may open a modal alert, whose loop would otherwise run
  // inside this step, where the script's timer cannot fire again.
  script.then("Ctrl+Q", [] {
    QMetaObject::invokeMethod(qApp, [] {
      PQWindowController& windows = PQWindowController::mainWindowController();
      if (windows.hasWindow()) QTest::keyClick(&windows.window(), Qt::Key_Q, Qt::ControlModifier);
    }, Qt::QueuedConnection);
  });
}

// A numbered screenshot of the scenario: SCENARIO-N-STATE.
class Shots {
 public:
  explicit Shots(std::string scenario) : scenario_(std::move(scenario)) {}
  std::string next(const std::string& state) { return scenario_ + "-" + std::to_string(++count_) + "-" + state; }

 private:
  std::string scenario_;
  int count_ = 0;
};

// A prompt screen: shown, pictured, answered by its button.
void answerPrompt(E2EScript& script, Shots& shots, const std::string& screen, const QString& button) {
  script.waitFor(screen + " shown", [screen] { return E2EScript::screenShown(screen); }).pause(0.3);
  script.shot(shots.next(screen.substr(0, screen.find(' '))));
  script.waitFor("clicked " + button.toStdString(), [button] { return E2EScript::click(button); });
}

// The main screen up, and settled for a picture or a drop.
void waitForMainScreen(E2EScript& script) {
  script.waitFor("main screen shown", [] { return E2EScript::screenShown("main"); }).pause(0.5);
}

void mainScreenThenQuit(E2EScript& script, Shots& shots) {
  waitForMainScreen(script);
  script.shot(shots.next("main"));
  typeQuitShortcut(script);
}

bool monitorIn(PQMonitorState state) { return PQOperationMonitor::sharedMonitor().monitorState() == state; }

// The photos dragged onto the main screen, the replacement warning answered with OK, and
// the run under way.
void dropPhotosInPlace(E2EScript& script, Shots& shots, const std::vector<std::string>& photos) {
  auto drag = std::make_shared<std::unique_ptr<E2EDrag>>();
  script.then("drag source started", [drag, photos] { *drag = std::make_unique<E2EDrag>(photos); });
  script.waitFor("photos dropped", [drag] { return (*drag)->advance() || (*drag)->failed(); }, 60);
  script.waitFor("drop taken", [drag] { return !(*drag)->failed(); }, 0);
  script.waitFor("replacement warning shown", [] {
    PQReplacementWarningDialog& warning = PQReplacementWarningDialog::sharedSheet();
    return warning.isShowing() && warning.panel() && warning.panel()->isVisible();
  });
  script.pause(0.3).shot(shots.next("warning"));
  script.waitFor("clicked warningOkButton", [] { return E2EScript::click("warningOkButton"); });
  script.waitFor("processing", [] { return monitorIn(PQMonitorStateProcessing); }, 60);
  script.shot(shots.next("processing"));
}

bool clickAlertButton(const QString& title) {
  QAbstractButton* button = E2EScript::alertButton(title);
  if (!button) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  return true;
}

bool buildScenario(E2EScript& script, const std::string& scenario, const std::vector<std::string>& photos,
                   PQAppDelegate& delegate) {
  Shots shots(scenario);
  if (scenario == "first-start") {
    script.waitFor("licence panel shown", [] {
      PQLicensePanel& panel = PQLicensePanel::sharedPanel();
      return panel.isRunning() && panel.panel() && panel.panel()->isVisible();
    });
    script.pause(0.3).shot(shots.next("licence"));
    script.waitFor("clicked agreeCheckbox", [] { return E2EScript::click("agreeCheckbox"); });
    script.waitFor("OK enabled", [] {
      QWidget* ok = E2EScript::widgetNamed("okButton");
      return ok && ok->isEnabled();
    });
    script.pause(0.2).shot(shots.next("licence-agreed"));
    script.waitFor("clicked okButton", [] { return E2EScript::click("okButton"); });
    answerPrompt(script, shots, "newsletter", "skip_button");
    mainScreenThenQuit(script, shots);
    return true;
  }
  if (scenario == "second-start") {
    waitForMainScreen(script);
    script.shot(shots.next("main"));
    dropPhotosInPlace(script, shots, photos);
    script.waitFor("completed", [] { return monitorIn(PQMonitorStateCompleted); }, 240);
    script.pause(1.5).shot(shots.next("finished"));
    typeQuitShortcut(script);
    return true;
  }
  if (scenario == "quit-while-working") {
    waitForMainScreen(script);
    dropPhotosInPlace(script, shots, photos);
    typeQuitShortcut(script);
    script.waitFor("asked", [] { return E2EScript::alertButton("Cancel") != nullptr; }).pause(0.3);
    script.shot(shots.next("still-in-progress"));
    script.waitFor("clicked Cancel", [] { return clickAlertButton("Cancel"); });
    script.pause(1.0);
    script.waitFor("work goes on", [&delegate] {
      return !delegate.isQuitting() && monitorIn(PQMonitorStateProcessing) && E2EScript::screenShown("main");
    }, 1);
    script.shot(shots.next("cancelled"));
    typeQuitShortcut(script);
    script.waitFor("clicked Quit", [] { return clickAlertButton("Quit"); });
    script.waitFor("quitting, the window gone", [&delegate] {
      return delegate.isQuitting() && !PQWindowController::mainWindowController().hasWindow();
    });
    script.shot(shots.next("quitting"));
    return true;
  }
  if (scenario == "signal-while-working") {
    // The test sends SIGTERM once it reads "processing"; the program then ends on its own.
    waitForMainScreen(script);
    dropPhotosInPlace(script, shots, photos);
    return true;
  }
  if (scenario == "fifth-launch") {
    answerPrompt(script, shots, "upgrade 1", "right_button");
    mainScreenThenQuit(script, shots);
    return true;
  }
  if (scenario == "saving-level") {
    answerPrompt(script, shots, "rating", "skip_button");
    mainScreenThenQuit(script, shots);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pq_e2e_driver SCENARIO SHOTS-FOLDER [PHOTO...]\n");
    return 2;
  }
  const std::string scenario = argv[1];
  PQApplicationMainHooks hooks;
  const std::vector<std::string> photos(argv + 3, argv + argc);
  hooks.didFinishLaunching = [&](PQAppDelegate& delegate) {
    auto* script = new E2EScript(argv[2]);
    // Gone with the event loop, before the application object.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [script] { delete script; });
    if (!buildScenario(*script, scenario, photos, delegate)) {
      std::fprintf(stderr, "pq_e2e_driver: no scenario %s\n", scenario.c_str());
      QCoreApplication::exit(2);
      return;
    }
    script->start();
  };
  // The program itself takes no arguments.
  return pq_application_main(1, argv, hooks);
}
