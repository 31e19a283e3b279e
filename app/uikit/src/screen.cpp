/*
 * Describes displays in kit coordinates, with the geometry, scale and primary flag read from a
 * QScreen once, at construction.
 */
#include "pquikit/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace pq::kit {

Screen::Screen(const Rect& frame, const Rect& visibleFrame, double backingScaleFactor, bool isPrimary)
    : frame_(frame), visibleFrame_(visibleFrame), backingScaleFactor_(backingScaleFactor), isPrimary_(isPrimary) {}

Screen::Screen(QScreen& screen)
    : frame_(screenRectFromQt(screen.geometry())),
      visibleFrame_(screenRectFromQt(screen.availableGeometry())),
      backingScaleFactor_(screen.devicePixelRatio()),
      isPrimary_(&screen == QGuiApplication::primaryScreen()),
      qscreen_(&screen) {}

std::vector<Screen> Screen::screens() {
  std::vector<Screen> out;
  QScreen* primary = QGuiApplication::primaryScreen();
  // The primary screen goes first and is skipped in the loop, so it is not listed twice. Without
  // any screen the list is empty.
  if (primary) out.emplace_back(*primary);
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) out.emplace_back(*screen);
  }
  return out;
}

}  // namespace pq::kit
