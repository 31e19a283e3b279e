#pragma once

#include <optional>
#include <string>

#include "pqcore/PQIntSize.h"

// The pixel size of a regular file's first image, read from its header without
// decoding; none for anything else.
std::optional<PQIntSize> pq_image_pixel_size(const std::string& path);
