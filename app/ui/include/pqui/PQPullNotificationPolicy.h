#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

#include "pqservices/PQServiceEndpoints.h"

// What the notification window's page may do. A notification is a page from our own
// servers: it may move between our https pages, and every link the user clicks leaves
// for the browser.

enum class PQPullNotificationNavigation {
  kLoad,           // the page view follows it
  kRefuse,         // nothing happens
  kOpenInBrowser,  // the page view refuses it; the browser opens the URL
};

// A clicked link goes to the browser when it is http or https with a host, and is
// refused otherwise (file:, javascript:, data:, a custom scheme). Any other main-frame
// navigation (the first load, a form, a reload, back and forward, a script) loads only
// an https URL on one of the page hosts
// (PQServiceEndpoints::pullNotificationPageHosts); a sub-frame loads https only.
PQPullNotificationNavigation pq_pull_notification_navigation(const QUrl& url, bool clicked, bool isMainFrame,
                                                             const std::vector<PQServiceHost>& pageHosts);

// Whether a certificate error may be overlooked: only the tests' own trust, where the
// certificate file is set, the error is an unknown authority, the host is 127.0.0.1 and
// the chain's first (leaf) certificate is one of the file's, byte for byte. A chain that
// merely carries a certificate of the file proves nothing: any server can send it.
bool pq_pull_notification_accepts_certificate_error(bool unknownAuthority, const QString& host,
                                                    const QList<QSslCertificate>& chain,
                                                    const std::string& certificateFile);
