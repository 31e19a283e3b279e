/*
 * Runs a window application-modal in a nested event loop and returns the code that ended it.
 * Closing or destroying the window ends the session with the abort code.
 */
#include "pquikit/modal.h"

#include <QCoreApplication>
#include <QPointer>

#include "modal_loop.h"
#include "pquikit/window.h"

namespace pq::kit {

namespace {

// Qt applies a change of modality only to a window that is not shown.
void set_modality(QWidget& window, Qt::WindowModality modality) {
  if (window.windowModality() == modality) return;
  const bool shown = window.isVisible();
  if (shown) window.hide();
  window.setWindowModality(modality);
  if (shown) window.show();
}

}  // namespace

int ModalSession::run(Window& window) {
  detail::ModalLoop session;
  QPointer<Window> guard(&window);
  const Qt::WindowModality previous = window.windowModality();
  set_modality(window, Qt::ApplicationModal);
  // Declared after session, so it is destroyed first and drops the connections before the session
  // their lambdas refer to is gone.
  QObject context;
  QObject::connect(&window, &Window::willClose, &context, [&session] { session.end(kModalResponseAbort); });
  QObject::connect(&window, &QObject::destroyed, &context, [&session] { session.end(kModalResponseAbort); });
  window.makeKeyAndOrderFront();
  const int code = session.exec();
  // The window may have been deleted during the nested loop; the guard is then null.
  if (guard) set_modality(*guard, previous);
  return code;
}

void ModalSession::stop(int code) {
  if (detail::ModalLoop* session = detail::ModalLoop::innermost()) session->end(code);
}

bool ModalSession::isOpen() { return detail::ModalLoop::innermost() != nullptr; }

}  // namespace pq::kit
