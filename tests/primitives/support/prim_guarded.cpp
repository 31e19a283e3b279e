/*
 * Places test data between two inaccessible pages and works out which processor levels the tests
 * may run. A buffer maps whole pages, fills them with the canary byte, locks the first and last
 * page and then sets its data pointer; an image is such a buffer with rows laid out in it.
 * Overruns into the locked pages fault at once, while stray writes inside the mapping show up only
 * when canaries_intact() is called. The level limits are computed on first use and kept, so later
 * changes to the environment variables have no effect.
 */
#include "prim_guarded.h"

#include <cpuid.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace prim_test {

namespace {

size_t page_size() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Leaves exact multiples alone: with 4096, 1 becomes 4096 and 4096 stays 4096.
size_t round_up(size_t v, size_t to) { return (v + to - 1) / to * to; }

uint64_t xgetbv0() {
  uint32_t lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}

// Returns the highest level whose own features and those of the levels below it are present.
int detect_max_level() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
  const unsigned c1 = c;
  const bool sse42 = (c1 >> 20) & 1, sse41 = (c1 >> 19) & 1, ssse3 = (c1 >> 9) & 1,
             sse3 = c1 & 1;
  const bool avx = (c1 >> 28) & 1, osxsave = (c1 >> 27) & 1, fma = (c1 >> 12) & 1;
  // The xgetbv instruction faults unless the operating system has enabled it, which osxsave
  // reports, so it must not run without that check.
  uint64_t xcr0 = osxsave ? xgetbv0() : 0;
  const bool os_avx = avx && osxsave && (xcr0 & 6) == 6;
  const bool os_avx512 = os_avx && (xcr0 & 0xE0) == 0xE0;
  // Stays 0 when the processor has no leaf 7, which rules out levels 3 and 4.
  unsigned b7 = 0;
  if (__get_cpuid_max(0, nullptr) >= 7) {
    __cpuid_count(7, 0, a, b, c, d);
    b7 = b;
  }
  auto bit7 = [&](int n) { return (b7 >> n) & 1u; };
  const bool avx2 = bit7(5) && bit7(3) && bit7(8) && fma;
  const bool avx512 = bit7(16) && bit7(28) && bit7(30) && bit7(17) && bit7(31);
  const bool base = sse3 && ssse3 && sse41;
  // Tested from the top down, so the first match is the highest level.
  if (os_avx512 && avx512 && avx2 && base && sse42 && avx) return 4;
  if (os_avx && avx2 && base && sse42 && avx) return 3;
  if (os_avx && base && sse42 && avx) return 2;
  if (base && sse42) return 1;
  return 0;
}

}  // namespace

GuardedBuffer::GuardedBuffer(size_t bytes, size_t offset, Placement placement) : size_(bytes) {
  const size_t page = page_size();
  // The extra byte guarantees a usable page even for an empty buffer at offset 0. For 100 bytes at
  // offset 5 it gives 106, rounded up to one 4096-byte page; the start placement then begins at
  // byte 5, the end placement at byte 3996.
  usable_bytes_ = round_up(bytes + offset + 1, page);
  map_bytes_ = usable_bytes_ + 2 * page;
  void* m = mmap(nullptr, map_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::runtime_error("guarded buffer: mmap failed");
  map_ = static_cast<uint8_t*>(m);
  usable_ = map_ + page;
  std::memset(usable_, kCanary, usable_bytes_);
  if (mprotect(map_, page, PROT_NONE) != 0 ||
      mprotect(usable_ + usable_bytes_, page, PROT_NONE) != 0)
    throw std::runtime_error("guarded buffer: mprotect failed");
  data_ = placement == Placement::start ? usable_ + offset : usable_ + usable_bytes_ - bytes;
}

GuardedBuffer::~GuardedBuffer() { munmap(map_, map_bytes_); }

bool GuardedBuffer::canaries_intact() const {
  for (const uint8_t* p = usable_; p < data_; ++p)
    if (*p != kCanary) return false;
  for (const uint8_t* p = data_ + size_; p < usable_ + usable_bytes_; ++p)
    if (*p != kCanary) return false;
  return true;
}

// Expects a height of at least 1 and a step that isn't negative; 3 rows of 10 bytes with step 16
// take 42 bytes.
size_t GuardedImage::span_bytes(int row_bytes, int height, int step) {
  return static_cast<size_t>(height - 1) * static_cast<size_t>(step) + static_cast<size_t>(row_bytes);
}

GuardedImage::GuardedImage(int row_bytes, int height, int step, size_t offset,
                           GuardedBuffer::Placement placement)
    : buffer_(span_bytes(row_bytes, height, step), offset, placement),
      row_bytes_(row_bytes),
      height_(height),
      step_(step) {}

bool GuardedImage::canaries_intact() const {
  if (!buffer_.canaries_intact()) return false;
  const uint8_t* base = buffer_.data();
  // Stops before the last row, which has no gap of its own; what follows it was already checked by
  // the buffer.
  for (int y = 0; y + 1 < height_; ++y)
    for (int x = row_bytes_; x < step_; ++x)
      if (base[static_cast<size_t>(y) * step_ + x] != kCanary) return false;
  return true;
}

int max_level() {
  static const int level = [] {
    // PRIM_TEST_MAX_LEVEL lowers the levels run, for trying the skips.
    int l = detect_max_level();
    if (const char* cap = std::getenv("PRIM_TEST_MAX_LEVEL")) {
      const int c = std::atoi(cap);
      // The variable can only lower the level: negative or higher values are ignored. Text that
      // isn't a number reads as 0 and leaves just level 0.
      if (c >= 0 && c < l) l = c;
    }
    return l;
  }();
  return level;
}

// Not limited to the detected level, so a value above max_level() makes every level unavailable.
int min_level() {
  static const int level = [] {
    const char* floor = std::getenv("PRIM_TEST_MIN_LEVEL");
    return floor ? std::atoi(floor) : 0;
  }();
  return level;
}

std::string level_name(int level) {
  static const char* const names[] = {"level 0 (SSE2)", "level 1 (SSE4.2)", "level 2 (AVX)",
                                      "level 3 (AVX2)", "level 4 (AVX-512)"};
  return level >= 0 && level <= 4 ? names[level] : "unknown level";
}

// The state advances once per byte and depends only on the seed, so equal seeds give equal bytes
// and a shorter range gets the beginning of a longer one.
void fill_pattern(std::span<uint8_t> bytes, uint32_t seed) {
  uint32_t x = seed * 2654435761u + 12345u;
  for (uint8_t& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x >> 7);
  }
}

}  // namespace prim_test
