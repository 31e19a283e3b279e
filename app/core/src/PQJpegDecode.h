#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// libjpeg calls behind a trap: these functions hold no objects with destructors.

struct PQJpegPixels {
  unsigned char* argb = nullptr;  // malloc'd, width x height x 4; the caller frees it
  uint32_t width = 0;
  uint32_t height = 0;
};

// The size of the first frame from the header alone; 0 on success.
int pq_jpeg_header_size_file(std::FILE* file, uint32_t* width, uint32_t* height);
int pq_jpeg_header_size_memory(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height);

// Decodes at the smallest power-of-two reduction that is still at least min_width x
// min_height (or at full size); alpha first, opaque. 0 on success.
int pq_jpeg_decode_argb(const uint8_t* data, size_t size, uint32_t min_width, uint32_t min_height,
                        PQJpegPixels* out);
