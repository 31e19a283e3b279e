#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>
#include <functional>

class QWebEngineCertificateError;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;

// The page of the notification window: it follows our navigation rules
// (PQPullNotificationPolicy.h), hands each clicked web link to its owner, overlooks no
// certificate error but the tests' own trust, and stops a main-frame load that takes
// longer than the time-out.
//
// The engine reports a script's navigation (location.href, a refresh) as a clicked link
// too; it counts as a click here only right after the user pressed a button or a key in
// the page's view, otherwise it is an ordinary navigation.
class PQPullNotificationPage final : public QWebEnginePage {
  Q_OBJECT

 public:
  using LinkHandler = std::function<void(const QUrl&)>;

  // The one profile of every notification page: off the record, without a cache, with
  // windows, plug-ins and file access off and downloads cancelled. Made on first use and
  // dropped (after its pages) before the application object goes.
  static QWebEngineProfile& profile();
  // What the engine needs of the process before it starts: without its sandbox for root.
  static void prepareProcess();
  // Deletes the profile; no page may be left. Called before the application object goes.
  static void releaseProfile();

  // Seconds after the user's input within which the engine's "clicked link" is believed.
  static constexpr double kClickAge = 2.0;

  // A main-frame load that takes longer than loadTimeout seconds is stopped. The page
  // belongs to the view, whose input it watches.
  PQPullNotificationPage(LinkHandler clickedLink, double loadTimeout, QWidget* view);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  // A window the page asks for in its own right (no click) gets none.
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  void linkClicked(const QUrl& url, const QString& how);
  void newWindowRequested(QWebEngineNewWindowRequest& request);
  void certificateError(const QWebEngineCertificateError& error);

  // Whether the user gave the view input lately; forgotten at the next clicked link or
  // main-frame navigation.
  bool takeRecentInput();

  QPointer<QWidget> view_;
  QElapsedTimer sinceInput_;  // invalid: no input since the last decision
  LinkHandler clickedLink_;
  double loadTimeout_;
  QTimer loadTimer_;
};
