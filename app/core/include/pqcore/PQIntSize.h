#pragma once

#include <cstdint>

// An integer size in pixels; as a target size, {0, 0} keeps the size.
struct PQIntSize {
  int64_t width;
  int64_t height;
  bool operator==(const PQIntSize&) const = default;
};

inline PQIntSize pq_make_int_size(int64_t width, int64_t height) { return PQIntSize{width, height}; }
// A square is not portrait.
inline bool pq_int_size_is_portrait(PQIntSize size) { return size.width < size.height; }
inline PQIntSize pq_swap_int_size(PQIntSize size) { return PQIntSize{size.height, size.width}; }
