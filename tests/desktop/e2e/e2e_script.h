// Drives the program it is linked into as a user would, one step after another, on the
// program's own event loop: a timer looks at the current step every few milliseconds, so
// the script never blocks the loop, nor waits underneath a modal session the program opens.
#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

class E2EScript {
 public:
  // Screenshots of the whole X screen go into the folder as NAME.png.
  explicit E2EScript(std::string shotsFolder);

  // Waits until the condition holds; the run fails when it has not within the time.
  E2EScript& waitFor(std::string what, std::function<bool()> condition, double seconds = 30);
  // Lets real time pass (animations end, the window settles).
  E2EScript& pause(double seconds);
  E2EScript& then(std::string what, std::function<void()> action);
  // The whole X screen, now.
  E2EScript& shot(std::string name);

  // Starts the steps; each prints "e2e: WHAT" as it is done. A failed step prints
  // "e2e: FAILED WHAT", saves the screen as FAILED-WHAT.png and ends the process with 3.
  void start();

  // What the steps use.
  static QWidget* widgetNamed(const QString& objectName);
  // A press and release in the middle of the widget named so; false when there is none
  // shown and enabled.
  static bool click(const QString& objectName);
  // The button of the alert or message box up now with that title.
  static QAbstractButton* alertButton(const QString& title);
  // The name of the main window's screen: "newsletter", "rating", "upgrade N", "main", "".
  static std::string currentScreen();
  // The main window's screen is up and its switch is over.
  static bool screenShown(const std::string& name);
  void saveScreen(const std::string& name) const;
  // Runs xdotool with the arguments to its end; false when it failed.
  static bool xdotool(const QStringList& arguments);

 private:
  struct Step {
    std::string what;
    std::function<bool()> condition;  // none: an action
    std::function<void()> action;
    double seconds = 0;
  };
  void tick();
  void fail(const std::string& what);

  std::string shotsFolder_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  double deadline_ = -1;
  QTimer timer_;
};
