#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pqcore/PQOutputSpec.h"
#include "pquikit/geometry.h"
#include "pquikit/image.h"

// The two-line caption of the main screen that says what a drop will do: where the photos
// go and how they are resized.

// Line 1: "OPTIMISE ORIGINALS" (mode 0), "EXPORT TO: <folder name>" (mode 1), else empty.
// Line 2: "RESIZE: <name>", the name from the one spec when exporting, "MULTIPLE OPTIONS"
// for any other number of specs, "NONE" when not exporting.
std::pair<QString, QString> pq_operation_mode_caption_lines(int32_t mode, const std::optional<std::string>& folder,
                                                            const std::vector<PQOutputSpec>& specs,
                                                            int64_t resizeLimit);

// The folder's name as the caption shows it: the last component with trailing slashes
// dropped ("/" stays "/"), bytes that are no UTF-8 replaced by U+FFFD.
QString pq_caption_folder_name(const std::string& path);

// The caption drawn at size x scale pixels on the dark window ground, fonts at 10 x scale,
// then given the scale as its pixel ratio: an image of `size` points.
pq::kit::Image pq_operation_mode_caption_image(pq::kit::Size size, double scale, const std::pair<QString, QString>& lines);
