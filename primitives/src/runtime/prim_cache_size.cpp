/*
 * Finds the size of the largest data or unified cache and its line size, and keeps both for later
 * calls. The first query runs under a mutex, takes the processor's identity from detected() and
 * reads CPUID leaf 4, or the leaf 2 descriptor table where leaf 4 does not exist. Once a size is
 * stored, readers take it from atomics without locking. Processors that are not genuine Intel get
 * a warning status and no size.
 */
#include <atomic>
#include <limits>
#include <mutex>

#include "prim_cpu_source.h"
#include "prim_runtime_internal.h"
#include "prim_runtime_state.h"

namespace {

struct PrimCacheDescriptor {
  uint8_t descriptor;
  int32_t bytes;
};

constexpr int32_t KiB = 1024;
constexpr int32_t MiB = 1024 * 1024;

}  // namespace

// CPUID leaf 2 descriptors, from the largest cache down; ended by zeros.
extern "C" const PrimCacheDescriptor prim_cache_descriptors[] = {
    {0xEC, 24 * MiB}, {0xEB, 18 * MiB}, {0x4D, 16 * MiB}, {0xEA, 12 * MiB}, {0x4C, 12 * MiB},
    {0xE4, 8 * MiB},  {0xDE, 8 * MiB},  {0x4B, 8 * MiB},  {0x47, 8 * MiB},  {0x4E, 6 * MiB},
    {0x4A, 6 * MiB},  {0xE3, 4 * MiB},  {0xDD, 4 * MiB},  {0xD8, 4 * MiB},  {0x49, 4 * MiB},
    {0x29, 4 * MiB},  {0x46, 4 * MiB},  {0x48, 3 * MiB},  {0xE2, 2 * MiB},  {0xDC, 2 * MiB},
    {0xD7, 2 * MiB},  {0xD2, 2 * MiB},  {0x25, 2 * MiB},  {0x7D, 2 * MiB},  {0x85, 2 * MiB},
    {0x45, 2 * MiB},  {0xD6, 1 * MiB},  {0xD1, 1 * MiB},  {0x23, 1 * MiB},  {0x87, 1 * MiB},
    {0x7C, 1 * MiB},  {0x78, 1 * MiB},  {0x84, 1 * MiB},  {0x44, 1 * MiB},  {0xD0, 512 * KiB},
    {0x22, 512 * KiB}, {0x7B, 512 * KiB}, {0x80, 512 * KiB}, {0x86, 512 * KiB}, {0x3E, 512 * KiB},
    {0x7F, 512 * KiB}, {0x83, 512 * KiB}, {0x43, 512 * KiB}, {0x3D, 384 * KiB}, {0x21, 256 * KiB},
    {0x7A, 256 * KiB}, {0x82, 256 * KiB}, {0x3C, 256 * KiB}, {0x3F, 256 * KiB}, {0x42, 256 * KiB},
    {0x3A, 192 * KiB}, {0x79, 128 * KiB}, {0x39, 128 * KiB}, {0x3B, 128 * KiB}, {0x41, 128 * KiB},
    {0, 0},
};

namespace prim_rt {
namespace {

std::mutex cache_mutex;
// -1 means that no size is stored. It stays -1 on an unsupported processor, so calls there keep
// taking the locked path, while 0 records a query that found no cache.
std::atomic<int32_t> cache_bytes{-1};
// 1 marks a query that has not run yet; it is tested only under cache_mutex.
std::atomic<int32_t> cache_status{1};
std::atomic<int32_t> cache_line{-1};

// Status and line size first, the size last: readers test the size.
PrimStatus finish(PrimStatus status, int32_t bytes, int32_t line) {
  cache_status.store(status, std::memory_order_relaxed);
  cache_line.store(line, std::memory_order_relaxed);
  cache_bytes.store(bytes, std::memory_order_release);
  return status;
}

// Runs with cache_mutex held and may take the detection mutex inside detected(), so detection code
// must not call back into the cache query.
PrimStatus first_query() {
  const Detected& d = detected();
  if (d.max_basic < 2 || !d.genuine_intel) {
    cache_status.store(prim_warn_no_cpu_support, std::memory_order_relaxed);
    cache_line.store(0, std::memory_order_relaxed);
    return prim_warn_no_cpu_support;
  }
  if (d.max_basic < 4) {
    const int64_t size = leaf2_lookup(0);
    if (size > 0) return finish(prim_ok, static_cast<int32_t>(size), 0);
    return finish(prim_warn_cache_unknown, 0, 0);
  }
  unsigned __int128 largest = 0;
  int32_t line = 0;
  for (uint32_t sub = 0; sub < 32; ++sub) {
    PrimCpuidRegs r{};
    prim_cpu_source_cpuid(4, sub, &r);
    const uint32_t type = r.eax & 0x1F;
    // Type 0 ends the list of caches and type 2 is an instruction cache, which does not count for
    // data fills.
    if (type == 0) break;
    if (type == 2) continue;
    // Four processor-given fields: their product reaches 2^64, so it is
    // formed in 128 bits and clamped below.
    using u128 = unsigned __int128;
    // The ways, partitions, line size and sets fields hold their value minus one. Fields of 7, 0,
    // 63 and 63 give 8 * 1 * 64 * 64 = 32768 bytes.
    const u128 ways = ((r.ebx >> 22) & 0x3FF) + 1u;
    const u128 parts = ((r.ebx >> 12) & 0x3FF) + 1u;
    const uint32_t line_bytes = (r.ebx & 0xFFF) + 1u;
    const u128 sets = static_cast<u128>(r.ecx) + 1u;
    const u128 size = ways * parts * line_bytes * sets;
    if (size > largest) {
      largest = size;
      line = static_cast<int32_t>(line_bytes);
    }
  }
  if (largest == 0) return finish(prim_warn_cache_unknown, 0, 0);
  constexpr unsigned __int128 limit = std::numeric_limits<int32_t>::max();
  return finish(prim_ok, static_cast<int32_t>(largest > limit ? limit : largest), line);
}

PrimStatus query(int32_t* bytes) {
  int32_t b = cache_bytes.load(std::memory_order_acquire);
  if (b >= 0) {
    *bytes = b;
    return cache_status.load(std::memory_order_relaxed);
  }
  std::lock_guard<std::mutex> lock(cache_mutex);
  // Another thread may have finished the query while this one waited for the lock.
  if (cache_status.load(std::memory_order_relaxed) == 1) {
    const PrimStatus st = first_query();
    if (st == prim_warn_no_cpu_support) {
      *bytes = -1;
      return st;
    }
  }
  b = cache_bytes.load(std::memory_order_acquire);
  *bytes = b;
  return cache_status.load(std::memory_order_relaxed);
}

}  // namespace

// Returns the largest cache of at least min_bytes that leaf 2 names, or 0 if there is none. The
// table runs from large to small, so the first match is the answer and the first row below
// min_bytes ends the search.
int64_t leaf2_lookup(int64_t min_bytes) {
  PrimCpuidRegs r{};
  prim_cpu_source_cpuid(2, 0, &r);
  if ((r.eax & 0xFF) != 1) return 0;
  uint8_t bytes[16];
  int count = 0;
  const uint32_t regs[4] = {r.eax, r.ebx, r.ecx, r.edx};
  for (int i = 0; i < 4; ++i) {
    // A set top bit marks a register without valid descriptors. The low byte of EAX is the count
    // tested above, not a descriptor, so at most 15 bytes are collected.
    if (regs[i] & 0x80000000u) continue;
    for (int k = (i == 0 ? 1 : 0); k < 4; ++k) bytes[count++] = static_cast<uint8_t>(regs[i] >> (8 * k));
  }
  for (const PrimCacheDescriptor* row = prim_cache_descriptors; row->bytes != 0; ++row) {
    if (row->bytes < min_bytes) break;
    for (int i = 0; i < count; ++i)
      if (bytes[i] == row->descriptor) return row->bytes;
  }
  return 0;
}

// Forgets the cache results only; what detected() holds is dropped separately by reset_detection.
void reset_cache() {
  std::lock_guard<std::mutex> lock(cache_mutex);
  cache_status.store(1, std::memory_order_relaxed);
  cache_line.store(-1, std::memory_order_relaxed);
  cache_bytes.store(-1, std::memory_order_release);
}

}  // namespace prim_rt

extern "C" PrimStatus prim_cache_size(int32_t* bytes) {
  if (!bytes) return prim_err_null_ptr;
  return prim_rt::query(bytes);
}

extern "C" PrimStatus prim_cache_line_size(int32_t* bytes) {
  if (!bytes) return prim_err_null_ptr;
  int32_t size = 0;
  const PrimStatus st = prim_rt::query(&size);
  const int32_t line = prim_rt::cache_line.load(std::memory_order_relaxed);
  *bytes = line < 0 ? 0 : line;
  return st;
}

// Asks leaf 2 anew on each call and ignores caches under 512 KiB.
extern "C" int64_t prim_cache_leaf2_large_bytes(void) {
  const prim_rt::Detected& d = prim_rt::detected();
  if (!d.genuine_intel || d.max_basic < 2) return 0;
  return prim_rt::leaf2_lookup(512 * 1024);
}
