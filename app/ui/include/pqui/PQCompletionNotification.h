#pragma once

#include <memory>
#include <string>

class PQJobCounters;

// The desktop notification sent when a job has completed.
struct PQUserNotification {
  std::string title;
  std::string informativeText;  // lines separated by "\n"
  std::string soundName;        // a freedesktop sound name
  bool operator==(const PQUserNotification&) const = default;
};

// Where the main screen sends its notification, and whether it would be shown.
class PQUserNotificationCenter {
 public:
  virtual ~PQUserNotificationCenter() = default;
  // Whether this application is the active one (a window of it has the focus).
  virtual bool applicationIsActive() const = 0;
  virtual void deliverNotification(const PQUserNotification& notification) = 0;
};

// The session bus's org.freedesktop.Notifications; without a bus or a server nothing shows
// (an A line says so). Never waits for the server.
std::shared_ptr<PQUserNotificationCenter> pq_default_user_notification_center();

// "Optimization Complete" with what the counters say: "Skipped all pictures" when every
// photo counted was skipped, else the photos optimized and the bytes saved.
PQUserNotification pq_completion_notification(const PQJobCounters& counters);
// The size in the text: the integer part (at least "0"), one fraction digit when there is
// one, and the unit: "1.2 MB", "1 MB", "0.5 MB".
std::string pq_notification_size_text(double bytes);
// The text with "&", "<" and ">" escaped, since servers may read bodies as markup.
std::string pq_notification_markup_escaped(const std::string& text);
