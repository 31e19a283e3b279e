#include "pqui/PQScreenAdditions.h"

#include "pqcore/PQUtilities.h"

using pq::kit::Point;
using pq::kit::Rect;
using pq::kit::Screen;

std::optional<Screen> findMouseScreen(Point point) { return findMouseScreen(point, Screen::screens()); }

std::optional<Screen> findMouseScreen(Point point, const std::vector<Screen>& screens) {
  for (const Screen& screen : screens) {
    if (screen.frame().insetBy(-0.5, -0.5).contains(point)) return screen;
  }
  if (screens.empty()) return std::nullopt;
  return screens.front();
}

Rect fudgedVisibleFrame(const Screen& screen) {
  const Rect visible = screen.visibleFrame();
  if (!screen.isPrimary()) return visible;
  return {visible.x + 1, visible.y + 1, visible.width - 2, visible.height - 1};
}

Rect limitWindowFrame(const std::optional<Screen>& screen, const Rect& frame, float titleBarHeight) {
  if (!screen) return frame;
  const Rect visible = fudgedVisibleFrame(*screen);
  const double t = titleBarHeight;
  Rect limited = frame;
  if (limited.maxY() > visible.maxY()) limited.y = visible.maxY() - limited.height;
  if (visible.y > limited.maxY() - t) limited.y = t + visible.y - limited.height;
  return limited;
}

Rect constrainRectToRect(const Rect& rect, const Rect& bounds) {
  const PQRect c = pq_constrain_rect_to_rect({rect.x, rect.y, rect.width, rect.height},
                                             {bounds.x, bounds.y, bounds.width, bounds.height});
  return {c.x, c.y, c.width, c.height};
}
