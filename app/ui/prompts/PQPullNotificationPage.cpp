/*
 * Runs the web page of the notification window: it puts navigations, requests for new windows and
 * certificate errors to the policy functions and carries out their answers by loading, refusing or
 * passing the URL to the owner's handler. The event filter stamps the time of the user's input in
 * the view, and acceptNavigationRequest uses up that stamp to tell a real click from a script's
 * navigation. The pages share one profile, made on first use, which must outlive them until
 * releaseProfile deletes it.
 */
#include "PQPullNotificationPage.h"

#include <QApplication>
#include <QEvent>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <unistd.h>

#include "pqcore/PQLog.h"
#include "pqui/PQPullNotificationPolicy.h"
#include "pqui/PQPullNotificationWindow.h"

namespace {

// Null until the first profile() call and again after releaseProfile().
QWebEngineProfile* sharedProfile = nullptr;

}  // namespace

// Has to run before the engine starts. Both prepareApplication and profile() call it; a variable
// that already has a value is left alone, so the second call changes nothing.
void PQPullNotificationPage::prepareProcess() {
  // The engine's own sandbox cannot start for root; anyone else keeps it.
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QWebEngineProfile& PQPullNotificationPage::profile() {
  if (sharedProfile) return *sharedProfile;
  prepareProcess();
  // Without a storage name the profile is off the record: nothing of a page is kept.
  sharedProfile = new QWebEngineProfile;
  // Every page is fetched afresh from the server.
  sharedProfile->setHttpCacheType(QWebEngineProfile::NoCache);
  sharedProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  QWebEngineSettings* settings = sharedProfile->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  QObject::connect(sharedProfile, &QWebEngineProfile::downloadRequested,
                   [](QWebEngineDownloadRequest* download) { download->cancel(); });
  // Post routines run last-added first, so this one runs before the engine's own, which
  // the profile's making has just added.
  qAddPostRoutine(&PQPullNotificationWindow::releaseWebContent);
  return *sharedProfile;
}

void PQPullNotificationPage::releaseProfile() {
  delete sharedProfile;
  // Cleared so that a second release deletes nothing and a later profile() call does not return a
  // deleted object.
  sharedProfile = nullptr;
}

PQPullNotificationPage::PQPullNotificationPage(LinkHandler clickedLink, double loadTimeout, QWidget* view)
    : QWebEnginePage(&profile(), view), view_(view), clickedLink_(std::move(clickedLink)), loadTimeout_(loadTimeout) {
  // The engine's input widget inside the view comes and goes: watched at the application.
  qApp->installEventFilter(this);
  loadTimer_.setSingleShot(true);
  connect(&loadTimer_, &QTimer::timeout, this, [this] { triggerAction(QWebEnginePage::Stop); });
  // Each start of a load restarts the one timer with the full time, in milliseconds: a time-out of
  // 1.5 seconds becomes 1500.
  connect(this, &QWebEnginePage::loadStarted, this, [this] { loadTimer_.start(static_cast<int>(loadTimeout_ * 1000)); });
  connect(this, &QWebEnginePage::loadFinished, &loadTimer_, &QTimer::stop);
  connect(this, &QWebEnginePage::newWindowRequested, this, &PQPullNotificationPage::newWindowRequested);
  connect(this, &QWebEnginePage::certificateError, this, &PQPullNotificationPage::certificateError);
}

bool PQPullNotificationPage::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonRelease || type == QEvent::KeyPress) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the events of the whole application, so input counts only when it goes to
    // the view itself or to a widget inside it.
    if (widget && view_ && (widget == view_ || view_->isAncestorOf(widget))) sinceInput_.start();
  }
  // False lets the event go on to its receiver; the filter only watches.
  return false;
}

// Reads the stamp and clears it in one step, so one press vouches for at most one clicked link.
// With kClickAge at 2.0 the limit is 2000 ms: input 1500 ms ago counts, input 2500 ms ago does
// not. The validity test comes first because elapsed() means nothing on a timer that was never
// started.
bool PQPullNotificationPage::takeRecentInput() {
  const bool recent = sinceInput_.isValid() && sinceInput_.elapsed() <= static_cast<qint64>(kClickAge * 1000);
  sinceInput_.invalidate();
  return recent;
}

bool PQPullNotificationPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  // The stamp is taken only for a reported link click. Other main-frame navigations drop it on the
  // next line, while a subframe's own load leaves it, so a frame loading between the press and the
  // click does not cost the user that click.
  const bool clicked = type == NavigationTypeLinkClicked && takeRecentInput();
  if (type != NavigationTypeLinkClicked && isMainFrame) sinceInput_.invalidate();
  switch (pq_pull_notification_navigation(url, clicked, isMainFrame, PQServiceEndpoints::pullNotificationPageHosts())) {
    case PQPullNotificationNavigation::kLoad:
      return true;
    case PQPullNotificationNavigation::kOpenInBrowser:
      linkClicked(url, QStringLiteral("link clicked, %1 frame").arg(isMainFrame ? "main" : "sub"));
      return false;
    case PQPullNotificationNavigation::kRefuse:
      if (pq_diagnostic_logging.load())
        pq_log(PQLogLevelDiagnostic, "pull-notification page refused navigation: %s (type %d)",
               pq_log_printable(url.toString(QUrl::FullyEncoded).toStdString()).c_str(), static_cast<int>(type));
      return false;
  }
  // Reached only by a value outside the three cases, which is refused as well.
  return false;
}

void PQPullNotificationPage::newWindowRequested(QWebEngineNewWindowRequest& request) {
  // A link that asks for a window of its own is a click like any other; the window is
  // never made.
  if (!request.isUserInitiated()) return;
  const QUrl url = request.requestedUrl();
  // With clicked given as true the policy answers before it looks at the hosts, so the empty list
  // plays no part.
  if (pq_pull_notification_navigation(url, true, true, {}) == PQPullNotificationNavigation::kOpenInBrowser)
    linkClicked(url, QStringLiteral("link clicked, new window"));
}

QWebEnginePage* PQPullNotificationPage::createWindow(WebWindowType) { return nullptr; }

void PQPullNotificationPage::linkClicked(const QUrl& url, const QString& how) {
  if (pq_diagnostic_logging.load())
    pq_log(PQLogLevelDiagnostic, "will open url in browser: %s, %s",
           pq_log_printable(url.toString(QUrl::FullyEncoded).toStdString()).c_str(), how.toUtf8().constData());
  if (clickedLink_) clickedLink_(url);
}

void PQPullNotificationPage::certificateError(const QWebEngineCertificateError& error) {
  // Accepting and rejecting are not const, so the answer is given through a copy of the const
  // argument.
  QWebEngineCertificateError answer = error;
  const bool accepted = pq_pull_notification_accepts_certificate_error(
      error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid, error.url().host(),
      error.certificateChain(), PQServiceEndpoints::caFile());
  if (accepted) {
    answer.acceptCertificate();
  } else {
    if (pq_diagnostic_logging.load())
      pq_log(PQLogLevelDiagnostic, "pull-notification page certificate refused: %s",
             pq_log_printable(error.description().toStdString()).c_str());
    answer.rejectCertificate();
  }
}
