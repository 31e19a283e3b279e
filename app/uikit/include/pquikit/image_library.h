#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pquikit/geometry.h"
#include "pquikit/image.h"

namespace pq::kit {

class Canvas;

// The pictures the interface names. Each name has one size in the size table
// (image_table.cpp); its drawing is registered in code and run on first use at 1x and 2x.
// No image files. Main thread only.
class ImageLibrary {
 public:
  // Draws into {0, 0, width, height} of the table size.
  using Drawing = std::function<void(Canvas&, const Rect&)>;

  // The picture, drawn on first use and kept; none for a name outside the table or one
  // whose drawing is not registered (yet).
  static std::optional<Image> named(std::string_view name);
  // Every name of the size table, in table order.
  static std::vector<std::string> names();
  static std::optional<Size> sizeOf(std::string_view name);
  // The picture's drawing run once more into a size of its own, not kept: an icon of
  // another pixel size, for a drawing that fits itself to its rect. None as for named().
  static std::optional<Image> drawnAtSize(std::string_view name, Size size, double scale);
  static bool hasDrawing(std::string_view name);

  // Gives a table name its drawing (a later registration replaces it and forgets what was
  // drawn); answers NO for a name outside the table.
  static bool registerDrawing(std::string_view name, Drawing drawing);
};

}  // namespace pq::kit
