// Full decode of an engine output with libjpeg, for the fuzz target's checks.
#pragma once

#include <cstddef>
#include <cstdint>

struct PqDecoded {
  bool ok = false;       // decoded to the last row without an error
  bool damaged = false;  // a warning about the coded data itself (not about a metadata segment)
  int width = 0;
  int height = 0;
  char message[200] = {};  // libjpeg's first error or warning text
};

PqDecoded pq_fuzz_decode(const uint8_t* data, size_t size);
