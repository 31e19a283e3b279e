#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pqcore/PQFileIdentity.h"

// Replacing a photo in place without ever leaving it half written.
struct PQOverwriteFile {
  // Writes the bytes to a temporary file in the photo's own folder (the folder of
  // the file a symbolic link points to: the link stays), gives it the photo's mode,
  // owner and group, flushes it, and renames it over the photo, provided the photo
  // is still the file that was read (`expected`). True when the photo now holds
  // exactly these bytes. On failure the photo is untouched and no temporary file
  // is left; each failure writes its E lines.
  static bool overwriteURL(std::span<const uint8_t> data, const std::string& path, const PQFileIdentity& expected);
};
