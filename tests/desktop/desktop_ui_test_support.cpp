/*
 * Puts recording doubles into two process-wide places, the shared workspace's launcher and the
 * alert responder. Each constructor installs its double and each destructor sets the system
 * launcher or no responder, so recorders of one kind must not overlap.
 */
#include "desktop_ui_test_support.h"

#include <algorithm>

LaunchRecorder::LaunchRecorder() {
  launcher_->fileManagerAnswers = false;
  pq::kit::Workspace::shared().setLauncher(launcher_);
}

LaunchRecorder::~LaunchRecorder() { pq::kit::Workspace::shared().setLauncher(pq::kit::Workspace::systemLauncher()); }

std::vector<QString> LaunchRecorder::openedURLs() const {
  std::vector<QString> urls;
  for (const QStringList& call : launcher_->started)
    if (call.size() == 2 && call.front() == "xdg-open") urls.push_back(call.back());
  return urls;
}

AlertRecorder::AlertRecorder(QString answerTitle) : answer_(std::make_shared<QString>(std::move(answerTitle))) {
  // Holds the shared pointers, not the recorder, so answerWith() also changes the answer of the
  // responder already installed.
  pq::kit::Alert::setTestResponder([answer = answer_, shown = shown_](const pq::kit::Alert& alert) {
    shown->push_back({alert.messageText(), alert.buttonTitles()});
    const auto& buttons = alert.buttonTitles();
    const auto found = std::find(buttons.begin(), buttons.end(), *answer);
    const auto index = found == buttons.end() ? buttons.size() - 1 : static_cast<size_t>(found - buttons.begin());
    return pq::kit::kAlertFirstButtonReturn + static_cast<int>(index);
  });
}

AlertRecorder::~AlertRecorder() { pq::kit::Alert::setTestResponder(nullptr); }
