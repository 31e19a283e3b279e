// Test support for every kernel family: buffers fenced by inaccessible pages
// and the list of processor levels this machine can run.
#ifndef PRIM_TEST_GUARDED_H
#define PRIM_TEST_GUARDED_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace prim_test {

// Bytes outside the caller's range but inside the mapping hold this value.
inline constexpr uint8_t kCanary = 0xA5;

// A byte range with an inaccessible page before and after it. Placement::start
// puts the range `offset` bytes after the leading guard page; Placement::end
// makes it end exactly at the trailing one. Every other byte of the mapping is
// a canary, so a kernel that reads or writes one byte too far either faults or
// shows up in canaries_intact().
class GuardedBuffer {
 public:
  enum class Placement { start, end };

  GuardedBuffer(size_t bytes, size_t offset, Placement placement = Placement::start);
  ~GuardedBuffer();
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  std::span<uint8_t> span() { return {data_, size_}; }

  // True when no byte of the mapping outside the range has changed.
  bool canaries_intact() const;

 private:
  uint8_t* map_ = nullptr;
  size_t map_bytes_ = 0;
  uint8_t* usable_ = nullptr;  // after the leading guard page
  size_t usable_bytes_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// An image of `height` rows of `row_bytes` bytes, `step` bytes apart, in a
// guarded buffer; the gap between rows holds canaries too.
class GuardedImage {
 public:
  GuardedImage(int row_bytes, int height, int step, size_t offset,
               GuardedBuffer::Placement placement = GuardedBuffer::Placement::start);
  uint8_t* data() { return buffer_.data(); }
  uint8_t* row(int y) { return buffer_.data() + static_cast<size_t>(y) * step_; }
  int step() const { return step_; }
  bool canaries_intact() const;

 private:
  static size_t span_bytes(int row_bytes, int height, int step);
  GuardedBuffer buffer_;
  int row_bytes_;
  int height_;
  int step_;
};

// The highest level (0..4) the processor and operating system run, found
// without the library: leaf 1 and 7 bits and XGETBV, as the level table asks.
int max_level();
// PRIM_TEST_MIN_LEVEL skips the levels below it (for slow emulators that
// only need to try the highest level).
int min_level();
inline bool level_available(int level) { return level >= min_level() && level <= max_level(); }
std::string level_name(int level);

// Fills with a pattern that differs from byte to byte and from seed to seed.
void fill_pattern(std::span<uint8_t> bytes, uint32_t seed);

}  // namespace prim_test

// Skips the rest of a test body when the processor lacks the level.
#define PRIM_SKIP_UNLESS_LEVEL(level)                                               \
  do {                                                                              \
    if (!prim_test::level_available(level))                                         \
      GTEST_SKIP() << prim_test::level_name(level) << " not run here";           \
  } while (0)

#endif
