#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "pqservices/PQPullNotification.h"
#include "pqservices/PQSimpleReachabilityNotifier.h"
#include "pquikit/geometry.h"

class PQCheckbox;
class PQWindow;
class QWebEngineView;

// Shows one pull notification: the record's web page in a small window of its own, and,
// when the record has a category, a box by which the user blocks that category. Closing
// the window, whichever way, records the showing on the record and blocks the category
// when the box is ticked. Main thread only.
//
// The program calls prepareApplication() before it makes its QApplication, and later,
// once its main window shows, sharedWindow().runNotification(record).
class PQPullNotificationWindow : public QObject {
 public:
  using Completion = std::function<void()>;

  // The window's frame, title bar included, when the record names no size.
  static constexpr double kDefaultFrameWidth = 600;
  static constexpr double kDefaultFrameHeight = 500;
  // The strip along the bottom of the content that holds the box.
  static constexpr double kCheckboxStripHeight = 40;
  // Seconds a main-frame load of the page may take.
  static constexpr double kLoadTimeout = 60;

  // Before the QApplication is made: what the web view needs of the process (shared
  // OpenGL contexts; no engine sandbox for root).
  static void prepareApplication();
  // Closes the shared window (which records its showing) and drops the web profile, so
  // nothing of the web engine outlives the QApplication. Also run by itself as the
  // QApplication goes; calling it earlier does no harm.
  static void releaseWebContent();

  // The process's window, made on first use with a reachability notifier for the
  // maker's web host; never destroyed.
  static PQPullNotificationWindow& sharedWindow();

  // A window that asks the notifier (none: never reachable) whether to show; the
  // shared one and tests make theirs so.
  explicit PQPullNotificationWindow(std::shared_ptr<PQSimpleReachabilityNotifier> notifier);
  // Deletes an open window without recording anything.
  ~PQPullNotificationWindow() override;
  PQPullNotificationWindow(const PQPullNotificationWindow&) = delete;
  PQPullNotificationWindow& operator=(const PQPullNotificationWindow&) = delete;

  // Shows the record once the maker's web host answers as reachable. Unreachable, or no
  // notifier: nothing is shown, the record is left as it was and the completion is
  // called at once. While a window is open, a new record replaces the held one and its
  // page loads in that window; the replaced completion is never called.
  void runNotification(const PQPullNotification& notification, Completion completion = {});
  // Builds the window when there is none, loads the page and brings the window to the front.
  void showWindow();
  // Loads the record's page in the web view.
  void adjust();

  // The frame of a window for a record's size on a screen's visible frame: the default
  // frame for a width of 0, else the size, either side at most the visible frame's; centred
  // across, with a third of the free height above it.
  static pq::kit::Rect frameForWindowSize(PQWindowSize size, const pq::kit::Rect& visibleFrame);

  // None while nothing is shown.
  PQWindow* window() const;
  QWebEngineView* webView() const;
  // None when the record has no category.
  PQCheckbox* dontShowAgainCheckbox() const;
  const std::optional<PQPullNotification>& notification() const { return notification_; }
  const Completion& completionBlock() const { return completionBlock_; }
  const std::shared_ptr<PQSimpleReachabilityNotifier>& reachabilityNotifier() const { return reachabilityNotifier_; }

  // For pages made from now on (tests).
  void setLoadTimeout(double seconds) { loadTimeout_ = seconds; }

 private:
  void reachabilityAnswered(bool reachable, const PQPullNotification& notification, Completion completion);
  // Builds the window as the record needs it: the web view, and the box only for a
  // category.
  void loadWindow();
  void linkClicked(const QUrl& url, const QPointer<PQWindow>& from);
  void windowWillClose();

  QPointer<PQWindow> window_;
  QPointer<QWebEngineView> webView_;
  QPointer<PQCheckbox> dontShowAgainCheckbox_;
  std::optional<PQPullNotification> notification_;
  Completion completionBlock_;
  std::shared_ptr<PQSimpleReachabilityNotifier> reachabilityNotifier_;
  double loadTimeout_ = kLoadTimeout;
  // Answers that arrive after the object is gone find it expired.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
