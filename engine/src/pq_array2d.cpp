/*
 * Builds and frees two-dimensional arrays as two heap blocks, a row-pointer table and one
 * contiguous element block, so rows[0] also addresses the elements as a flat array. The typed C
 * entries forward to shared templates.
 */
#include "pq_array2d.h"

#include <cstdint>
#include <cstdlib>

namespace {

template <typename T>
int64_t alloc_2d(T*** out, int row_length, int row_count) {
  if (!out) return -1;
  *out = nullptr;
  if (row_length <= 0 || row_count <= 0) return -1;
  const uint64_t count = static_cast<uint64_t>(row_length) * static_cast<uint64_t>(row_count);
  // Dividing the limit instead of multiplying the count checks the byte size without wrapping.
  if (count > SIZE_MAX / sizeof(T)) return -1;
  T** rows = static_cast<T**>(std::calloc(static_cast<size_t>(row_count), sizeof(T*)));
  if (!rows) return -1;
  *out = rows;
  T* block = static_cast<T*>(std::calloc(static_cast<size_t>(count), sizeof(T)));
  if (!block) return -1;
  // With a row length of 4, rows[2] starts at element 8.
  for (int i = 0; i < row_count; ++i) rows[i] = block + static_cast<size_t>(i) * static_cast<size_t>(row_length);
  return static_cast<int64_t>(count);
}

template <typename T>
void free_2d(T** rows) {
  if (!rows) return;
  // The table was zeroed, so rows[0] is null after a failed block allocation, and free accepts
  // null.
  std::free(rows[0]);
  std::free(rows);
}

}  // namespace

extern "C" {
int64_t pq_alloc_2d_bytes(uint8_t*** out, int n, int m) { return alloc_2d(out, n, m); }
int64_t pq_alloc_2d_ints(int32_t*** out, int n, int m) { return alloc_2d(out, n, m); }
int64_t pq_alloc_2d_floats(float*** out, int n, int m) { return alloc_2d(out, n, m); }
int64_t pq_alloc_2d_doubles(double*** out, int n, int m) { return alloc_2d(out, n, m); }
void pq_free_2d_bytes(uint8_t** rows) { free_2d(rows); }
void pq_free_2d_ints(int32_t** rows) { free_2d(rows); }
void pq_free_2d_floats(float** rows) { free_2d(rows); }
void pq_free_2d_doubles(double** rows) { free_2d(rows); }
}
