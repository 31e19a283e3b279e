#include <algorithm>
#include <cmath>

#include "pqui/PQPullNotificationWindow.h"

using pq::kit::Rect;

Rect PQPullNotificationWindow::frameForWindowSize(PQWindowSize size, const Rect& visible) {
  double width = kDefaultFrameWidth, height = kDefaultFrameHeight;
  if (size.width > 0) {
    width = size.width;
    height = size.height;
  }
  // A feed may ask for any size; the window's backing store must stay within the screen's.
  width = std::clamp(width, 0.0, std::max(visible.width, 0.0));
  height = std::clamp(height, 0.0, std::max(visible.height, 0.0));
  const double x = visible.x + std::round((visible.width - width) / 2);
  const double y = visible.y + std::round((visible.height - height) * 2 / 3);
  return {x, y, width, height};
}
