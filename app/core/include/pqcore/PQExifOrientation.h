#pragma once

#include <cstdint>
#include <span>

// The Exif orientation (1-8) from tag 0x0112 of IFD0 in the first Exif APP1 block
// before the image data; 0 when there is none or it is not a valid value. Every
// length and offset in the bytes is checked before use.
int pq_exif_orientation(std::span<const uint8_t> jpeg);

// Orientations 5-8 store the picture turned by 90 degrees.
inline bool pq_exif_orientation_is_rotated(int orientation) { return orientation > 4 && orientation <= 8; }
