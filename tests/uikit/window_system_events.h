#pragma once

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSpontaneKeyEvent>
#include <QWidget>

namespace pq::test {

// What the window system sends when the user closes the window from outside it.
inline void close_from_window_system(QWidget& window) {
  QCloseEvent close;
  QSpontaneKeyEvent::setSpontaneous(&close);
  QCoreApplication::instance()->notify(&window, &close);  // sendEvent would clear the flag
}

}  // namespace pq::test
