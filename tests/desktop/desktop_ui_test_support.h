#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "pquikit/modal.h"
#include "recording_launcher.h"

// Stands in for the browser: the shared workspace's launcher records here while it lives.
class LaunchRecorder {
 public:
  LaunchRecorder();
  ~LaunchRecorder();
  LaunchRecorder(const LaunchRecorder&) = delete;
  LaunchRecorder& operator=(const LaunchRecorder&) = delete;

  // The URLs handed to xdg-open, in order; nothing else was started when every call is one.
  std::vector<QString> openedURLs() const;
  size_t startCount() const { return launcher_->started.size(); }
  void clear() { launcher_->started.clear(); }

 private:
  std::shared_ptr<pq::test::RecordingLauncher> launcher_ = std::make_shared<pq::test::RecordingLauncher>();
};

// Answers every alert instead of a user while it lives, and keeps what each showed.
class AlertRecorder {
 public:
  struct Shown {
    QString message;
    std::vector<QString> buttons;
  };

  // The answer is the button with that title; none with it: the last button.
  explicit AlertRecorder(QString answerTitle = QString());
  ~AlertRecorder();
  AlertRecorder(const AlertRecorder&) = delete;
  AlertRecorder& operator=(const AlertRecorder&) = delete;

  void answerWith(QString title) { *answer_ = std::move(title); }
  const std::vector<Shown>& shown() const { return *shown_; }

 private:
  std::shared_ptr<QString> answer_;
  std::shared_ptr<std::vector<Shown>> shown_ = std::make_shared<std::vector<Shown>>();
};
