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

#include "e2e_script.h"
#include "pqdesktop/PQAppDelegate.h"
#include "pqdesktop/PQApplicationMain.h"
#include "pqui/PQLicensePanel.h"
#include "pqui/PQWindowController.h"

namespace {

void typeQuitShortcut() {
  PQWindowController& windows = PQWindowController::mainWindowController();
  if (windows.hasWindow()) QTest::keyClick(&windows.window(), Qt::Key_Q, Qt::ControlModifier);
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

void mainScreenThenQuit(E2EScript& script, Shots& shots) {
  script.waitFor("main screen shown", [] { return E2EScript::screenShown("main"); }).pause(0.5);
  script.shot(shots.next("main"));
  script.then("Ctrl+Q", typeQuitShortcut);
}

bool buildScenario(E2EScript& script, const std::string& scenario) {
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
  hooks.didFinishLaunching = [&](PQAppDelegate&) {
    auto* script = new E2EScript(argv[2]);
    // Gone with the event loop, before the application object.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [script] { delete script; });
    if (!buildScenario(*script, scenario)) {
      std::fprintf(stderr, "pq_e2e_driver: no scenario %s\n", scenario.c_str());
      QCoreApplication::exit(2);
      return;
    }
    script->start();
  };
  // The program itself takes no arguments.
  return pq_application_main(1, argv, hooks);
}
