#pragma once

#include <span>
#include <string_view>

#include "pquikit/geometry.h"

namespace pq::kit {

struct ImageTableEntry {
  std::string_view name;
  Size size;
};

// The one size table of the named pictures, in points.
std::span<const ImageTableEntry> imageTable();

}  // namespace pq::kit
