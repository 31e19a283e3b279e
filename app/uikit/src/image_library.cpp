/*
 * Looks up named pictures whose sizes come from the image table and whose drawing functions are
 * registered at run time. All calls share one map; registerDrawing must come before named or
 * drawnAtSize can return a picture.
 */
#include "pquikit/image_library.h"

#include <map>

#include "image_table.h"

namespace pq::kit {

namespace {

struct Entry {
  Size size;
  ImageLibrary::Drawing drawing;
  std::optional<Image> drawn;
};

// Built on first use. Entries start with a size but no drawing, and std::less<> allows lookup by
// string_view without making a string.
std::map<std::string, Entry, std::less<>>& library() {
  static std::map<std::string, Entry, std::less<>> entries = [] {
    std::map<std::string, Entry, std::less<>> m;
    for (const ImageTableEntry& e : imageTable()) m[std::string(e.name)] = Entry{e.size, {}, {}};
    return m;
  }();
  return entries;
}

}  // namespace

std::optional<Image> ImageLibrary::named(std::string_view name) {
  auto it = library().find(name);
  if (it == library().end() || !it->second.drawing) return std::nullopt;
  Entry& e = it->second;
  // Drawn once at both scales and then kept. A null result is kept too, so the drawing isn't
  // retried until it is registered again.
  if (!e.drawn) e.drawn = Image::drawnAtBothScales(e.size, e.drawing);
  if (e.drawn->isNull()) return std::nullopt;
  return e.drawn;
}

// Draws afresh on each call at the given size and scale, leaving the picture kept by named
// untouched.
std::optional<Image> ImageLibrary::drawnAtSize(std::string_view name, Size size, double scale) {
  auto it = library().find(name);
  if (it == library().end() || !it->second.drawing) return std::nullopt;
  Image drawn = Image::withSize(size, scale, it->second.drawing);
  if (drawn.isNull()) return std::nullopt;
  return drawn;
}

// Follows the order of the table, not the sorted order of the map.
std::vector<std::string> ImageLibrary::names() {
  std::vector<std::string> out;
  for (const ImageTableEntry& e : imageTable()) out.emplace_back(e.name);
  return out;
}

std::optional<Size> ImageLibrary::sizeOf(std::string_view name) {
  auto it = library().find(name);
  if (it == library().end()) return std::nullopt;
  return it->second.size;
}

bool ImageLibrary::hasDrawing(std::string_view name) {
  auto it = library().find(name);
  return it != library().end() && it->second.drawing != nullptr;
}

// Only names in the table are accepted. Registering an empty function makes the picture
// unavailable again.
bool ImageLibrary::registerDrawing(std::string_view name, Drawing drawing) {
  auto it = library().find(name);
  if (it == library().end()) return false;
  it->second.drawing = std::move(drawing);
  // Without this, named would go on returning the picture made by the previous drawing.
  it->second.drawn.reset();
  return true;
}

}  // namespace pq::kit
