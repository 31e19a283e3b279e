/*
 * Composes the message shown when a job is complete and hands it to the desktop over D-Bus.
 * pq_completion_notification() turns the job's counters into title, text and sound name, using
 * pq_notification_size_text() for the bytes saved. The notification centre then escapes the text
 * and sends it without waiting; a failure is only logged, and only with diagnostic logging on.
 */
#include "pqui/PQCompletionNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

#include "pqcore/PQJobCounters.h"
#include "pqcore/PQLog.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/localized_string.h"

namespace {

constexpr const char* kSoundName = "complete";

std::string replaced(std::string format, const std::string& value) {
  // Only the first placeholder is replaced; a format without one comes back unchanged.
  if (const auto at = format.find("%@"); at != std::string::npos) format.replace(at, 2, value);
  return format;
}

class DesktopNotificationCenter final : public PQUserNotificationCenter {
 public:
  bool applicationIsActive() const override {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
  }

  void deliverNotification(const PQUserNotification& notification) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      if (pq_diagnostic_logging) pq_log(PQLogLevelDiagnostic, "no session bus: the completion notification is not shown");
      return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QString::fromStdString(notification.soundName));
    // The order is fixed by the Notify method: application, replaced id, icon, summary, body,
    // actions, hints, timeout. Id 0 asks for a new notification, and -1 leaves the expiry to the
    // server.
    call << QString::fromStdString(pq_localized_product_name()) << 0u << QString()
         << QString::fromStdString(notification.title)
         << QString::fromStdString(pq_notification_markup_escaped(notification.informativeText)) << QStringList()
         << hints << -1;
    // Never waits for the server; one that is missing or refuses leaves a line at most.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The watcher has no parent, so it has to delete itself once the reply or the error is in.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* finished) {
      if (finished->isError() && pq_diagnostic_logging) {
        pq_log(PQLogLevelDiagnostic, "the completion notification is not shown: %s",
               pq_log_printable(finished->error().message().toStdString()).c_str());
      }
      finished->deleteLater();
    });
  }
};

}  // namespace

std::shared_ptr<PQUserNotificationCenter> pq_default_user_notification_center() {
  return std::make_shared<DesktopNotificationCenter>();
}

std::string pq_notification_size_text(double bytes) {
  const auto [integer, fraction, unit] = pq_format_byte_size(true, 1, bytes);
  // Below one unit the integer part is empty; it is written as 0.
  const std::string whole = integer.empty() ? "0" : integer;
  // The fraction is appended directly and so brings its own separator; with fewer than two
  // characters it has no digit to show and is dropped.
  if (fraction.size() < 2) return whole + " " + unit;
  return whole + fraction + " " + unit;
}

PQUserNotification pq_completion_notification(const PQJobCounters& counters) {
  PQUserNotification notification;
  notification.title = pq::localized_string("Optimization Complete");
  notification.soundName = kSoundName;
  const uint64_t in = counters.itemsInputCount();
  const uint64_t skipped = pq_total_skip_count(counters.itemSkipCount());
  // This also catches a job without items (0 >= 0) and keeps the unsigned subtraction below from
  // wrapping around.
  if (skipped >= in) {
    notification.informativeText = pq::localized_string("Skipped all pictures");
    return notification;
  }
  const uint64_t optimized = in - skipped;
  char percent[64];
  // Rounds to a whole percentage: a fraction of 0.256 gives 26%.
  std::snprintf(percent, sizeof percent, "%.0f%%", counters.bytesDifferenceFraction() * 100);
  const std::string saving = std::string(percent) + " (" + pq_notification_size_text(double(counters.bytesDifference())) + ")";
  if (optimized == 1) {
    notification.informativeText = replaced(pq::localized_string("Optimized one picture\nReduced by %@"), saving);
  } else {
    notification.informativeText = "Optimized " + std::to_string(optimized) + " pictures\nReduced by " + saving;
  }
  return notification;
}

// Reads each source character once, so the ampersands of inserted entities are not escaped again.
// Bytes of multi-byte UTF-8 characters never equal these three and pass unchanged.
std::string pq_notification_markup_escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}
