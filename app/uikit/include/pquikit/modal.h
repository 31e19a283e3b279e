#pragma once

#include <QString>
#include <functional>
#include <vector>

// Application-modal sessions: while one is open only its window takes input, and the
// caller waits in a nested event loop (the main executor's calls, timers and drawing
// go on). Sessions nest; the innermost is the one stop() ends.

namespace pq::kit {

class Window;

// The answers of a modal run.
inline constexpr int kModalResponseCancel = 0;
inline constexpr int kModalResponseOK = 1;
inline constexpr int kModalResponseStop = -1000;
inline constexpr int kModalResponseAbort = -1001;  // its window closed, or the application quit
inline constexpr int kAlertFirstButtonReturn = 1000;

class ModalSession {
 public:
  // Orders the window front as the application-modal window and runs until stop()
  // (its code), the window closes or the application quits (kModalResponseAbort). The
  // window is left on screen: the caller orders it out.
  static int run(Window& window);
  // Ends the innermost open session with the code; nothing when none is open.
  static void stop(int code = kModalResponseStop);
  // Whether any session is open: a window's, an alert's or a panel's.
  static bool isOpen();
};

// A message with a row of buttons, run application-modal.
class Alert {
 public:
  enum class Style { Warning, Informational, Critical };

  void setMessageText(QString text) { messageText_ = std::move(text); }
  void setInformativeText(QString text) { informativeText_ = std::move(text); }
  void setAlertStyle(Style style) { style_ = style; }
  // Buttons in the order added answer kAlertFirstButtonReturn, +1, ...; the first is
  // the default (Return), one titled "Cancel" takes Escape.
  void addButton(QString title) { buttonTitles_.push_back(std::move(title)); }

  const QString& messageText() const { return messageText_; }
  const QString& informativeText() const { return informativeText_; }
  Style alertStyle() const { return style_; }
  const std::vector<QString>& buttonTitles() const { return buttonTitles_; }

  // The chosen button's answer; kModalResponseAbort when the session ended otherwise.
  // An alert without buttons gets an "OK" button.
  int runModal();

  // Tests answer alerts instead of a user: while set, runModal shows nothing and
  // returns what the responder returns (null restores the real alert).
  using Responder = std::function<int(const Alert&)>;
  static void setTestResponder(Responder responder);

 private:
  QString messageText_;
  QString informativeText_;
  Style style_ = Style::Warning;
  std::vector<QString> buttonTitles_;
};

}  // namespace pq::kit
