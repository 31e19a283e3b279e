/*
 * Decides where a navigation goes and whether a certificate error may be passed over, from its
 * arguments and the certificate file alone. The notification page asks here and acts on the
 * answer: a click leaves for the browser or is refused, while other navigations load in place or
 * are refused.
 */
#include "pqui/PQPullNotificationPolicy.h"

#include <algorithm>

PQPullNotificationNavigation pq_pull_notification_navigation(const QUrl& url, bool clicked, bool isMainFrame,
                                                             const std::vector<PQServiceHost>& pageHosts) {
  const QString scheme = url.scheme().toLower();
  if (clicked) {
    const bool web = url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
    return web ? PQPullNotificationNavigation::kOpenInBrowser : PQPullNotificationNavigation::kRefuse;
  }
  // A subframe may load from any https host; only the main frame is held to pageHosts.
  if (!isMainFrame) {
    return url.isValid() && scheme == "https" ? PQPullNotificationNavigation::kLoad
                                              : PQPullNotificationNavigation::kRefuse;
  }
  const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
  return PQServiceEndpoints::allowedHttpsURL(text, pageHosts) ? PQPullNotificationNavigation::kLoad
                                                              : PQPullNotificationNavigation::kRefuse;
}

bool pq_pull_notification_accepts_certificate_error(bool unknownAuthority, const QString& host,
                                                    const QList<QSslCertificate>& chain,
                                                    const std::string& certificateFile) {
  if (!unknownAuthority || host != QStringLiteral("127.0.0.1") || chain.isEmpty() || certificateFile.empty())
    return false;
  const QByteArray leaf = chain.front().toDer();
  // An empty encoding could otherwise equal that of another null certificate.
  if (leaf.isEmpty()) return false;
  const QList<QSslCertificate> trusted = QSslCertificate::fromPath(QString::fromStdString(certificateFile), QSsl::Pem,
                                                                   QSslCertificate::PatternSyntax::FixedString);
  // The server's own certificate must be in the file, byte for byte; being signed by one that is
  // there does not count. A file that yields no certificates accepts nothing.
  return std::any_of(trusted.begin(), trusted.end(),
                     [&](const QSslCertificate& certificate) { return certificate.toDer() == leaf; });
}
