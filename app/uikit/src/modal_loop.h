#pragma once

#include <QEventLoop>
#include <optional>

// The stack of open modal sessions behind ModalSession, Alert and the panels.

namespace pq::kit::detail {

class ModalLoop {
 public:
  // Opens a session: it is the innermost until it closes at destruction.
  ModalLoop();
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;

  // Runs the nested loop until end() or the application quits (kModalResponseAbort).
  int exec();
  // The first end counts; it may come before exec().
  void end(int code);

  // The innermost session that has not ended; none when no session is open.
  static ModalLoop* innermost();

 private:
  QEventLoop loop_;
  std::optional<int> code_;
};

}  // namespace pq::kit::detail
