// Every level of the vector kernels against a plain reference, in guarded
// buffers, over many sizes and alignments and around each streaming switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "fake_cpu.h"
#include "prim.h"
#include "prim_guarded.h"
#include "prim_levels.h"

namespace {

using namespace prim_test;
using Placement = GuardedBuffer::Placement;

using Zero8 = PrimStatus (*)(Prim8u*, int32_t);
using Zero16 = PrimStatus (*)(Prim16s*, int32_t);
using Zero32 = PrimStatus (*)(Prim32s*, int32_t);
using Set8 = PrimStatus (*)(int32_t, Prim8u*, int32_t);
using Copy8 = PrimStatus (*)(const Prim8u*, Prim8u*, int32_t);
using Max32 = PrimStatus (*)(const Prim32s*, int32_t, Prim32s*);
using AddProduct = PrimStatus (*)(const Prim16s*, const Prim16s*, Prim32s*, int32_t, int32_t);

// The tables are indexed by level and hold the per-level functions themselves, so a test reaches a
// given level without going through the dispatcher. Entry k must be the _sk function, or failures
// would be reported against the wrong level.
const Zero8 zero8[5] = {prim_vec_zero_8u_s0, prim_vec_zero_8u_s1, prim_vec_zero_8u_s2,
                        prim_vec_zero_8u_s3, prim_vec_zero_8u_s4};
const Zero16 zero16[5] = {prim_vec_zero_16s_s0, prim_vec_zero_16s_s1, prim_vec_zero_16s_s2,
                          prim_vec_zero_16s_s3, prim_vec_zero_16s_s4};
const Zero32 zero32[5] = {prim_vec_zero_32s_s0, prim_vec_zero_32s_s1, prim_vec_zero_32s_s2,
                          prim_vec_zero_32s_s3, prim_vec_zero_32s_s4};
const Set8 set8[5] = {prim_vec_set_8u_s0, prim_vec_set_8u_s1, prim_vec_set_8u_s2,
                      prim_vec_set_8u_s3, prim_vec_set_8u_s4};
const Copy8 copy8[5] = {prim_vec_copy_8u_s0, prim_vec_copy_8u_s1, prim_vec_copy_8u_s2,
                        prim_vec_copy_8u_s3, prim_vec_copy_8u_s4};
const Max32 max32[5] = {prim_vec_max_32s_s0, prim_vec_max_32s_s1, prim_vec_max_32s_s2,
                        prim_vec_max_32s_s3, prim_vec_max_32s_s4};
const AddProduct add_product[5] = {prim_vec_add_product_16s32s_s0, prim_vec_add_product_16s32s_s1,
                                   prim_vec_add_product_16s32s_s2, prim_vec_add_product_16s32s_s3,
                                   prim_vec_add_product_16s32s_s4};

// Intel with a 512 KiB leaf-2 descriptor (levels 0 and 1) and a 1 MiB leaf-4
// cache (prim_cache_size, level 2's byte fill): small enough that streaming
// starts at sizes a test can afford.
FakeCpu small_cache_cpu() {
  FakeCpu cpu("GenuineIntel", 0xD);
  cpu.leaf1(kEcxAvx | kEcxFma, kEdxBase).leaf7(kEbx7Avx2).xcr0(7);
  // The leaf-4 numbers multiply to the cache size: 16 * 1 * 64 * 1024 = 1048576 bytes. The
  // all-zero subleaf 1 ends the cache list, since a cache type of 0 means there are no more.
  cpu.leaf2({0x43}).cache4(0, 3, 16, 1, 64, 1024).set(4, 1, {0, 0, 0, 0});
  return cpu;
}

// Sizes count elements, not bytes. The run from 1 to 300 meets each possible tail length of a
// vector loop, and the larger values sit on both sides of 384, 512 and 4096.
std::vector<size_t> small_sizes() {
  std::vector<size_t> v;
  for (size_t n = 1; n <= 300; ++n) v.push_back(n);
  for (size_t n : {383, 384, 385, 511, 512, 513, 1000, 4095, 4096, 4097}) v.push_back(n);
  return v;
}

std::vector<size_t> around(size_t point, size_t below = 80, size_t above = 80) {
  std::vector<size_t> v;
  // The uneven step varies the remainder modulo 16 without trying each size. From a multiple of 16
  // the walk goes to +1, +8, +15, +22 and is back on a multiple of 16 at +64. The caller must keep
  // point at or above below, as the subtraction is unsigned.
  for (size_t n = point - below; n <= point + above; n += (n % 16 == 0 ? 1 : 7)) v.push_back(n);
  return v;
}

// Every alignment within a 64-byte line.
const std::vector<size_t> kOffsetsAll = [] {
  std::vector<size_t> v;
  for (size_t o = 0; o < 64; ++o) v.push_back(o);
  return v;
}();
// The short list serves the sweeps over large buffers, where all 64 offsets would cost about nine
// times as many fills.
const size_t kOffsetsFew[] = {0, 1, 8, 15, 16, 31, 48};

// A byte fill of n bytes (at offset, or ending at the trailing guard page)
// must write exactly value over the range and nothing else.
template <class Run>
void check_fill(size_t n, size_t offset, Placement placement, uint8_t value, Run run) {
  GuardedBuffer dst(n, offset, placement);
  // The seed depends only on size and offset, so a failing case repeats with the same bytes.
  fill_pattern(dst.span(), static_cast<uint32_t>(n * 31 + offset));
  // The pattern may hold a zero here, and for n = 1 a kernel that wrote nothing would then pass
  // the zero test.
  if (value == 0) dst.data()[0] = 1;  // make the effect visible
  ASSERT_EQ(run(dst.data(), n), prim_ok) << "n=" << n << " offset=" << offset;
  // Searching for the first wrong byte, rather than comparing blocks, lets the message give its
  // index, which tells whether the head, the body or the tail went wrong.
  const auto bad = std::find_if(dst.data(), dst.data() + n, [&](uint8_t b) { return b != value; });
  ASSERT_EQ(bad, dst.data() + n) << "n=" << n << " offset=" << offset << " at " << (bad - dst.data());
  ASSERT_TRUE(dst.canaries_intact()) << "n=" << n << " offset=" << offset;
}

// Bridges two units: check_fill works in bytes (n * unit), while the kernel wants the element
// count. The inner lambda therefore ignores the byte count it is handed and passes the captured n
// on to run.
template <class Run>
void fill_sweep(const std::vector<size_t>& sizes, std::span<const size_t> offsets, uint8_t value,
                size_t unit, Run run) {
  for (size_t n : sizes) {
    for (size_t off : offsets) {
      check_fill(n * unit, off, Placement::start, value,
                 [&](uint8_t* p, size_t) { return run(p, n); });
      // An ASSERT inside check_fill leaves only that function, so the sweep has to look for the
      // failure itself. Without this, one broken kernel would be reported again for each remaining
      // size and offset.
      if (::testing::Test::HasFatalFailure()) return;
    }
    // The start offsets cannot show an access beyond the far end of the page, so each size also
    // runs once with its last byte against the guard page.
    check_fill(n * unit, 0, Placement::end, value, [&](uint8_t* p, size_t) { return run(p, n); });
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Element kernels need element-aligned addresses; offsets are in bytes and
// rounded to the element size.
std::vector<size_t> element_offsets(size_t unit) {
  // Of the 64 offsets, 32 remain for a unit of 2 and 16 for a unit of 4.
  std::vector<size_t> v;
  for (size_t o : kOffsetsAll)
    if (o % unit == 0) v.push_back(o);
  return v;
}

TEST(PrimVecZero, EveryLevelMatchesTheReference) {
  FakeCpu cpu = small_cache_cpu();
  // Locals are destroyed in reverse order, so the scope ends before the fake CPU it was given.
  // Keep the two declarations in this order.
  FakeCpuScope scope(cpu);
  for_each_level(0, 4, [&](int k) {
    fill_sweep(small_sizes(), kOffsetsAll, 0, 1, [&](uint8_t* p, size_t n) {
      return zero8[k](p, static_cast<int32_t>(n));
    });
    fill_sweep(small_sizes(), element_offsets(2), 0, 2, [&](uint8_t* p, size_t n) {
      return zero16[k](reinterpret_cast<Prim16s*>(p), static_cast<int32_t>(n));
    });
    fill_sweep(small_sizes(), element_offsets(4), 0, 4, [&](uint8_t* p, size_t n) {
      return zero32[k](reinterpret_cast<Prim32s*>(p), static_cast<int32_t>(n));
    });
  });
}

TEST(PrimVecZero, AroundTheStreamingSwitch) {
  FakeCpu cpu = small_cache_cpu();
  FakeCpuScope scope(cpu);
  for_each_level(0, 4, [&](int k) {
    // Levels 0 and 1: streaming once more than 512 KiB remain after the head
    // (the fake's leaf-2 cache is 512 KiB). Levels 2 to 4: the string store
    // above 32 KiB for bytes and 2 MiB for wider elements.
    const size_t byte_point = k <= 1 ? 0x80000 : 0x8000;
    const size_t wide_point = k <= 1 ? 0x80000 : 0x200000;
    fill_sweep(around(byte_point), kOffsetsFew, 0, 1, [&](uint8_t* p, size_t n) {
      return zero8[k](p, static_cast<int32_t>(n));
    });
    // The switch point is in bytes and the sweep in elements, so both the point and the margins
    // are divided by the element size. For 0x80000 bytes that is 262144 elements of 16 bits, and
    // 40 elements either way are again 80 bytes.
    fill_sweep(around(wide_point / 2, 40, 40), element_offsets(2), 0, 2, [&](uint8_t* p, size_t n) {
      return zero16[k](reinterpret_cast<Prim16s*>(p), static_cast<int32_t>(n));
    });
    fill_sweep(around(wide_point / 4, 20, 20), element_offsets(4), 0, 4, [&](uint8_t* p, size_t n) {
      return zero32[k](reinterpret_cast<Prim32s*>(p), static_cast<int32_t>(n));
    });
  });
}

TEST(PrimVecZero, ArgumentChecksTouchNothing) {
  for_each_level(0, 4, [&](int k) {
    Prim32s v[2] = {5, 5};
    EXPECT_EQ(zero32[k](v, 0), prim_err_size);
    EXPECT_EQ(zero32[k](v, -1), prim_err_size);
    // The null check comes before the size check: with both arguments bad, the null pointer is
    // what gets reported.
    EXPECT_EQ(zero32[k](nullptr, 0), prim_err_null_ptr);
    EXPECT_EQ(zero8[k](nullptr, 5), prim_err_null_ptr);
    EXPECT_EQ(zero16[k](reinterpret_cast<Prim16s*>(v), 0), prim_err_size);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[1], 5);
  });
}

TEST(PrimVecSet, EveryLevelMatchesTheReference) {
  FakeCpu cpu = small_cache_cpu();
  FakeCpuScope scope(cpu);
  for_each_level(0, 4, [&](int k) {
    // Only the low 8 bits of the value count.
    fill_sweep(small_sizes(), kOffsetsAll, 0x5C, 1, [&](uint8_t* p, size_t n) {
      return set8[k](0x7F5C, p, static_cast<int32_t>(n));
    });
    // On levels 2 to 4 the byte set is probed around 2 MiB, unlike the byte zero fill, which is
    // probed around 32 KiB.
    const size_t point = k <= 1 ? 0x80000 : 0x200000;
    fill_sweep(around(point, 70, 140), kOffsetsFew, 0xC3, 1, [&](uint8_t* p, size_t n) {
      return set8[k](-61, p, static_cast<int32_t>(n));  // -61 is 0x...C3
    });
    uint8_t b = 9;
    EXPECT_EQ(set8[k](1, nullptr, 1), prim_err_null_ptr);
    EXPECT_EQ(set8[k](1, &b, 0), prim_err_size);
    EXPECT_EQ(b, 9);
  });
}

// Copies n bytes between two guarded buffers with the given offsets.
void check_copy(int k, size_t n, size_t src_off, size_t dst_off, Placement placement) {
  GuardedBuffer src(n, src_off, placement);
  GuardedBuffer dst(n, dst_off, placement);
  fill_pattern(src.span(), static_cast<uint32_t>(n + 7 * src_off));
  fill_pattern(dst.span(), static_cast<uint32_t>(n + 13 * dst_off + 1));
  // The expected bytes are saved before the call. Comparing the destination with the source
  // afterwards would miss a kernel that damaged both alike, and the last assertion needs the copy
  // to show that the source is unchanged.
  std::vector<uint8_t> want(src.data(), src.data() + n);
  ASSERT_EQ(copy8[k](src.data(), dst.data(), static_cast<int32_t>(n)), prim_ok);
  ASSERT_EQ(std::memcmp(dst.data(), want.data(), n), 0)
      << "n=" << n << " src+" << src_off << " dst+" << dst_off;
  ASSERT_TRUE(dst.canaries_intact()) << "n=" << n << " src+" << src_off << " dst+" << dst_off;
  ASSERT_TRUE(src.canaries_intact());
  ASSERT_EQ(std::memcmp(src.data(), want.data(), n), 0);
}

TEST(PrimVecCopy, EveryLevelMatchesTheReference) {
  FakeCpu cpu = small_cache_cpu();
  FakeCpuScope scope(cpu);
  // What matters to a copy is the source alignment relative to the destination as well as each on
  // its own. These 15 source offsets meet 7 destination offsets, which makes 105 placements for
  // each size and level.
  const size_t offsets[] = {0, 1, 2, 3, 4, 5, 8, 12, 15, 16, 20, 24, 28, 31, 32};
  for_each_level(0, 4, [&](int k) {
    for (size_t n : small_sizes()) {
      for (size_t so : offsets)
        for (size_t dof : {0, 1, 4, 8, 15, 16, 31}) {
          check_copy(k, n, so, dof, Placement::start);
          if (HasFatalFailure()) return;
        }
      // Both ranges now end at a guard page, so reading past the source faults just as writing
      // past the destination does. The start alignment follows from n: 37 bytes begin 37 below the
      // page boundary.
      check_copy(k, n, 0, 0, Placement::end);
      if (HasFatalFailure()) return;
    }
  });
}

TEST(PrimVecCopy, AroundTheSwitchPoints) {
  FakeCpu cpu = small_cache_cpu();
  FakeCpuScope scope(cpu);
  for_each_level(0, 4, [&](int k) {
    // Level 0 streams beyond 128 KiB and half the 512 KiB cache, level 1 from
    // 1 MiB, level 2 moves strings from 32 KiB in the widest shared unit.
    const size_t point = k == 0 ? 0x40000 : k == 1 ? 0x100000 : 0x8000;
    for (size_t n : around(point, 40, 40)) {
      // The pairs vary the distance between the two offsets. {4, 0} and {2, 6} are both 4 apart,
      // but in the second neither offset is a multiple of 4; {8, 0} and {12, 4} do the same for 8.
      for (auto [so, dof] : {std::pair<size_t, size_t>{0, 0}, {1, 0}, {4, 0}, {8, 0}, {2, 6},
                             {3, 0}, {0, 7}, {12, 4}, {16, 31}})
        check_copy(k, n, so, dof, Placement::start);
      check_copy(k, n, 0, 0, Placement::end);
      if (HasFatalFailure()) return;
    }
  });
}

TEST(PrimVecCopy, LevelOnePageOffsetCases) {
  FakeCpu cpu = small_cache_cpu();
  FakeCpuScope scope(cpu);
  PRIM_SKIP_UNLESS_LEVEL(1);
  // Source page offset minus destination page offset, both 16-byte aligned:
  // up-copies for 0 < d <= 160 and d < -3936, down-copies otherwise.
  const std::pair<size_t, size_t> pairs[] = {{16, 0},   {160, 0}, {176, 0},    {0, 0},
                                             {0, 16},   {0, 3936}, {0, 3952},  {32, 4000},
                                             {4080, 0}, {2048, 2048}};
  // With d as the source offset minus the destination offset, {160, 0} is the last up-copy on the
  // positive side and {176, 0} the first down-copy. On the negative side {0, 3936} gives d = -3936
  // and still copies down, while {0, 3952} gives -3952 and copies up.
  for (auto [so, dof] : pairs)
    for (size_t n : {64, 65, 100, 160, 161, 1000, 4096, 5000, 70000}) {
      check_copy(1, n, so, dof, Placement::start);
      if (HasFatalFailure()) return;
    }
  // Source misaligned by 4, 8 or 12 against an aligned destination (the
  // byte-align path) and by other amounts (unaligned loads).
  for (size_t mis : {4, 8, 12, 1, 7, 13})
    for (size_t n : {64, 79, 80, 95, 96, 97, 200, 4096, 9999}) {
      check_copy(1, n, mis, 0, Placement::start);
      check_copy(1, n, 16 + mis, 32, Placement::end);
      if (HasFatalFailure()) return;
    }
}

TEST(PrimVecCopy, ArgumentChecks) {
  for_each_level(0, 4, [&](int k) {
    uint8_t a = 1, b = 2;
    EXPECT_EQ(copy8[k](nullptr, &b, 1), prim_err_null_ptr);
    EXPECT_EQ(copy8[k](&a, nullptr, 1), prim_err_null_ptr);
    EXPECT_EQ(copy8[k](&a, &b, 0), prim_err_size);
    EXPECT_EQ(b, 2);
  });
}

TEST(PrimVecMax, EveryLevelMatchesTheReference) {
  for_each_level(0, 4, [&](int k) {
    // Each count below 70 is tried, then each thirteenth; below, the position of the maximum moves
    // through all places for n < 40 and in strides after that. For n = 70 the stride is 11, giving
    // positions 0, 11 and so on to 66.
    for (size_t n = 1; n <= 300; n += (n < 70 ? 1 : 13)) {
      for (size_t pos = 0; pos < n; pos += (n < 40 ? 1 : n / 7 + 1)) {
        GuardedBuffer buf(n * 4, 4 * (n % 4), Placement::start);
        auto* v = reinterpret_cast<Prim32s*>(buf.data());
        // The background lies between -1004999 and -1000000, so the planted value is the sole
        // maximum and a kernel that skips its position gives a wrong answer.
        for (size_t i = 0; i < n; ++i) v[i] = -1000000 - static_cast<Prim32s>((i * 7919) % 5000);
        // With -3 planted all values are negative, so a kernel that started its running maximum at
        // 0 would return 0 and fail.
        v[pos] = (n % 3 == 0) ? INT32_MAX : -3;
        Prim32s got = 0;
        ASSERT_EQ(max32[k](v, static_cast<int32_t>(n), &got), prim_ok);
        ASSERT_EQ(got, *std::max_element(v, v + n)) << "n=" << n << " pos=" << pos;
      }
    }
    const Prim32s same[3] = {-5, -7, -5};
    Prim32s got = 0;
    EXPECT_EQ(max32[k](same, 3, &got), prim_ok);
    EXPECT_EQ(got, -5);
    // INT32_MIN is the smallest possible element; the result must still be the element itself.
    const Prim32s one[1] = {INT32_MIN};
    EXPECT_EQ(max32[k](one, 1, &got), prim_ok);
    EXPECT_EQ(got, INT32_MIN);
    // A recognisable value shows that none of the failing calls below writes the result.
    got = 77;
    EXPECT_EQ(max32[k](nullptr, 3, &got), prim_err_null_ptr);
    EXPECT_EQ(max32[k](same, 3, nullptr), prim_err_null_ptr);
    EXPECT_EQ(max32[k](same, 0, &got), prim_err_size);
    EXPECT_EQ(got, 77);
  });
}

TEST(PrimVecMaxEvery, LevelZeroMatchesTheReference) {
  for (size_t n : small_sizes()) {
    GuardedBuffer a(n, n % 16), b(n, (n * 3) % 16);
    fill_pattern(a.span(), static_cast<uint32_t>(n));
    fill_pattern(b.span(), static_cast<uint32_t>(n + 99));
    std::vector<uint8_t> want(n);
    // The kernel stores its result in the second operand, so the expected values must be worked
    // out before the call.
    for (size_t i = 0; i < n; ++i) want[i] = std::max(a.data()[i], b.data()[i]);
    ASSERT_EQ(prim_vec_max_every_8u_s0(a.data(), b.data(), static_cast<int32_t>(n)), prim_ok);
    ASSERT_EQ(std::memcmp(b.data(), want.data(), n), 0) << n;
    ASSERT_TRUE(b.canaries_intact());
  }
  uint8_t x = 1;
  EXPECT_EQ(prim_vec_max_every_8u_s0(nullptr, &x, 1), prim_err_null_ptr);
  EXPECT_EQ(prim_vec_max_every_8u_s0(&x, nullptr, 1), prim_err_null_ptr);
  EXPECT_EQ(prim_vec_max_every_8u_s0(&x, &x, 0), prim_err_size);
}

// srcDst + a * b scaled as the Algorithms give it, written independently of
// the library: exact rational arithmetic on the 33-bit sum.
Prim32s reference_add_product(Prim32s acc, Prim16s a, Prim16s b, int32_t scale) {
  // The sum is formed before any saturation. It can reach 2147483647 + 1073741824 = 3221225471,
  // which 32 bits cannot hold.
  const __int128 s = static_cast<__int128>(acc) + static_cast<__int128>(a) * b;
  auto clamp = [](__int128 v) -> Prim32s {
    return static_cast<Prim32s>(std::clamp<__int128>(v, INT32_MIN, INT32_MAX));
  };
  if (scale == 0) return clamp(s);
  // The magnitude of the sum stays below 2^32, which is half of 2^33, so from a scale of 33 on
  // each quotient rounds to 0.
  if (scale > 32) return 0;
  if (scale < 0) {
    // The scale is widened before negation because -INT32_MIN does not fit in 32 bits. Capping the
    // shift at 40 changes no result: any nonzero sum times 2^40 is already far outside the 32-bit
    // range, and zero stays zero.
    const int k = -static_cast<int64_t>(scale) > 40 ? 40 : -scale;
    return clamp(s * (static_cast<__int128>(1) << k));
  }
  const __int128 d = static_cast<__int128>(1) << scale;
  __int128 q = s / d, r = s % d;  // truncating
  // Division truncates toward zero, so a negative remainder is turned into a floor quotient with a
  // remainder from 0 to d - 1. For s = -3 and scale 1, q = -1 and r = -1 become q = -2 and r = 1.
  if (r < 0) {
    q -= 1;
    r += d;
  }
  // Rounds to nearest, with ties going to the even quotient. At scale 1, s = 3 gives q = 1 and a
  // tie, so 2; s = 5 gives q = 2 and a tie, so it stays 2.
  if (2 * r > d || (2 * r == d && (q & 1))) q += 1;
  // No clamp is needed here: a scale of at least 1 halves the sum, to at most about 1610612736.
  return static_cast<Prim32s>(q);
}

TEST(PrimVecAddProduct, ScaleTable) {
  // The rows hold literal results, independent of the reference function. At scale 32, half the
  // divisor is 2147483648: a sum of exactly that is a tie and goes to the even 0, and one more
  // gives 1.
  struct Row {
    Prim32s acc;
    Prim16s a, b;
    int32_t scale;
    Prim32s want;
  } rows[] = {
      {INT32_MAX, 1, 1, 0, INT32_MAX},
      {INT32_MIN, -1, 1, 0, INT32_MIN},
      {3, 0, 0, 1, 2},
      {5, 0, 0, 1, 2},
      {-3, 0, 0, 1, -2},
      {-1, 0, 0, 1, 0},
      {INT32_MAX, 1, 2, 32, 1},          // S = 2147483649
      {INT32_MAX, 1, 1, 32, 0},          // S = 2147483648
      {1, 0, 0, 32, 0},
      {INT32_MIN, -1, 1, 32, -1},        // S = -2147483649
      {0, 32767, 32767, 33, 0},
      {1073741824, 0, 0, -1, INT32_MAX},
      {-1, 0, 0, -31, INT32_MIN},
      {0, 0, 0, -31, 0},
      {1, 0, 0, -31, INT32_MAX},
      {-1, 0, 0, INT32_MIN, INT32_MIN},
      {7, 0, 0, INT32_MIN, INT32_MAX},
      {0, -32768, -32768, 0, 1073741824},
      {INT32_MAX, -32768, -32768, 0, INT32_MAX},
      {INT32_MIN, -32768, 32767, 0, INT32_MIN},
      {100, -32768, 32767, 0, 100 - 1073709056},
  };
  for_each_level(0, 4, [&](int k) {
    for (const Row& r : rows) {
      SCOPED_TRACE(::testing::Message() << r.acc << " + " << r.a << "*" << r.b << " scale " << r.scale);
      // The reference is checked against the table first, since the randomised test below relies
      // on it.
      ASSERT_EQ(reference_add_product(r.acc, r.a, r.b, r.scale), r.want);
      // Each row at every position of a vector, so the vector paths see it too.
      for (int n : {1, 7, 33}) {
        std::vector<Prim16s> a(n, r.a), b(n, r.b);
        // The kernel accumulates in place, so each length starts from a fresh vector. The longest,
        // 33, is two groups of sixteen 32-bit sums plus one left over.
        std::vector<Prim32s> acc(n, r.acc);
        ASSERT_EQ(add_product[k](a.data(), b.data(), acc.data(), n, r.scale), prim_ok);
        for (int i = 0; i < n; ++i) ASSERT_EQ(acc[i], r.want) << "i=" << i << " n=" << n;
      }
    }
  });
}

TEST(PrimVecAddProduct, EveryLevelMatchesTheReference) {
  const int32_t scales[] = {0, 1, 2, 5, 16, 31, 32, 33, 100, -1, -5, -31, -32, -1000};
  for_each_level(0, 4, [&](int k) {
    for (int32_t scale : scales) {
      for (size_t n = 1; n <= 200; n += (n < 40 ? 1 : 9)) {
        // The offsets are whole elements, so the pointers stay aligned for their type while the
        // three buffers differ. For n = 1 they start at 2, 8 and 4 bytes.
        GuardedBuffer a(2 * n, 2 * (n % 8)), b(2 * n, 2 * ((n + 3) % 8)), acc(4 * n, 4 * (n % 16));
        fill_pattern(a.span(), static_cast<uint32_t>(n));
        fill_pattern(b.span(), static_cast<uint32_t>(n + 5));
        fill_pattern(acc.span(), static_cast<uint32_t>(n + scale));
        auto* pa = reinterpret_cast<Prim16s*>(a.data());
        auto* pb = reinterpret_cast<Prim16s*>(b.data());
        auto* pc = reinterpret_cast<Prim32s*>(acc.data());
        // Push some sums to the edges of the 32-bit range.
        for (size_t i = 0; i < n; i += 5) pc[i] = (i % 10 == 0) ? INT32_MAX - 3 : INT32_MIN + 2;
        std::vector<Prim32s> want(n);
        // The accumulators are both input and output, so the reference has to run before the
        // kernel overwrites them.
        for (size_t i = 0; i < n; ++i) want[i] = reference_add_product(pc[i], pa[i], pb[i], scale);
        ASSERT_EQ(add_product[k](pa, pb, pc, static_cast<int32_t>(n), scale), prim_ok);
        for (size_t i = 0; i < n; ++i)
          ASSERT_EQ(pc[i], want[i]) << "n=" << n << " i=" << i << " scale=" << scale;
        ASSERT_TRUE(acc.canaries_intact());
      }
    }
    Prim16s s = 1;
    Prim32s d = 4;
    EXPECT_EQ(add_product[k](nullptr, &s, &d, 1, 0), prim_err_null_ptr);
    EXPECT_EQ(add_product[k](&s, nullptr, &d, 1, 0), prim_err_null_ptr);
    EXPECT_EQ(add_product[k](&s, &s, nullptr, 1, 0), prim_err_null_ptr);
    EXPECT_EQ(add_product[k](&s, &s, &d, 0, 0), prim_err_size);
    // A scale of 40 would otherwise turn the result into 0, but the bad count is reported first
    // and d keeps its 4.
    EXPECT_EQ(add_product[k](&s, &s, &d, 0, 40), prim_err_size);
    EXPECT_EQ(d, 4);
  });
}

TEST(PrimVecAddProduct, LargeScaleDoesNotReadTheSources) {
  for_each_level(0, 4, [&](int k) {
    // Sources one element long, count 1000: only valid when they are not read.
    GuardedBuffer one(2, 0, Placement::end);
    // The nonzero start value makes the expected zeros visible.
    std::vector<Prim32s> acc(1000, 12345);
    auto* p = reinterpret_cast<Prim16s*>(one.data());
    // Both sources are the same single element ending at the guard page, so a kernel that loaded a
    // second element would fault.
    EXPECT_EQ(add_product[k](p, p, acc.data(), 1000, 33), prim_ok);
    EXPECT_TRUE(std::all_of(acc.begin(), acc.end(), [](Prim32s v) { return v == 0; }));
  });
}

TEST(PrimVecLargeCounts, ByteCountsBeyondTwoGigabytes) {
  // 2^29 + 5 32-bit elements are 2 GiB + 20 bytes: the byte count must not be
  // formed in 32 bits. Skipped where the memory cannot be had.
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "2 GiB under the address sanitizer's shadow is too much for a shared machine";
#endif
  const int32_t n = (1 << 29) + 5;
  // The cast comes before the multiplication, as n * 4 in 32-bit arithmetic would overflow: the
  // product is 2147483668, and INT32_MAX is 2147483647.
  auto* p = static_cast<Prim32s*>(std::malloc(static_cast<size_t>(n) * 4));
  if (!p) GTEST_SKIP() << "2 GiB not available";
  p[n - 1] = 77;
  p[0] = 77;
  for_each_level(0, 4, [&](int k) {
    // The previous level left a zero in the last element, so the marker is put back to prove that
    // this level also reaches the end.
    p[n - 1] = 77;
    EXPECT_EQ(zero32[k](p, n), prim_ok);
    EXPECT_EQ(p[n - 1], 0);
    EXPECT_EQ(p[0], 0);
  });
  std::free(p);
}

// ---- kernels that nothing in the system calls ----

TEST(PrimVecUncalled, IndexOfFirstSmallestAndLargest) {
  using Index = PrimStatus (*)(const Prim32s*, int32_t, Prim32s*, int32_t*);
  const Index mins[3] = {prim_vec_min_index_32s_s0, prim_vec_min_index_32s_s1, prim_vec_min_index_32s_s2};
  const Index maxs[3] = {prim_vec_max_index_32s_s0, prim_vec_max_index_32s_s1, prim_vec_max_index_32s_s2};
  for_each_level(0, 2, [&](int k) {
    // Both extremes of the first five values occur twice, -9 at 1 and 3 and 12 at 2 and 4, so the
    // expected indexes 1 and 2 show that the first occurrence wins. The last value matters only
    // when the count is 7.
    const Prim32s v[7] = {4, -9, 12, -9, 12, 0, INT32_MIN + 1};
    Prim32s value = 0;
    int32_t index = -1;
    EXPECT_EQ(mins[k](v, 5, &value, &index), prim_ok);
    EXPECT_EQ(value, -9);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(maxs[k](v, 7, &value, &index), prim_ok);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(mins[k](v, 7, &value, &index), prim_ok);
    EXPECT_EQ(index, 6);
    EXPECT_EQ(mins[k](v, 0, &value, &index), prim_err_size);
    EXPECT_EQ(maxs[k](v, 1, nullptr, &index), prim_err_null_ptr);
  });
}

TEST(PrimVecUncalled, WideElementFills) {
  using Set32 = PrimStatus (*)(Prim32s, Prim32s*, int32_t);
  using Set16 = PrimStatus (*)(Prim16s, Prim16s*, int32_t);
  const Set32 s32[3] = {prim_vec_set_32s_s2, prim_vec_set_32s_s3, prim_vec_set_32s_s4};
  const Set16 s16[3] = {prim_vec_set_16s_s2, prim_vec_set_16s_s3, prim_vec_set_16s_s4};
  // These tables begin at level 2, so the level is turned into an index with k - 2.
  for_each_level(2, 4, [&](int k) {
    for (int n = 1; n <= 100; ++n) {
      GuardedBuffer a(4 * n, 4 * (n % 8)), b(2 * n, 2 * (n % 16));
      // The bytes of the fill values differ, -123456789 being 0xF8A432EB and -2 being 0xFFFE, so a
      // fill that repeats one byte or shifts the pattern is noticed.
      ASSERT_EQ(s32[k - 2](-123456789, reinterpret_cast<Prim32s*>(a.data()), n), prim_ok);
      ASSERT_EQ(s16[k - 2](-2, reinterpret_cast<Prim16s*>(b.data()), n), prim_ok);
      for (int i = 0; i < n; ++i) {
        Prim32s x;
        Prim16s y;
        std::memcpy(&x, a.data() + 4 * i, 4);
        std::memcpy(&y, b.data() + 2 * i, 2);
        ASSERT_EQ(x, -123456789);
        ASSERT_EQ(y, -2);
      }
      ASSERT_TRUE(a.canaries_intact() && b.canaries_intact()) << n;
    }
    EXPECT_EQ(s32[k - 2](1, nullptr, 1), prim_err_null_ptr);
  });
}

TEST(PrimVecUncalled, LevelZeroRowKernels) {
  for (int n = 1; n <= 200; ++n) {
    std::vector<Prim8u> a8(n), b8(n);
    std::vector<Prim16u> a16(n), b16(n);
    std::vector<Prim16s> s16(n);
    fill_pattern({a8.data(), a8.size()}, n);
    fill_pattern({b8.data(), b8.size()}, n + 1);
    fill_pattern({reinterpret_cast<uint8_t*>(a16.data()), 2u * n}, n + 2);
    fill_pattern({reinterpret_cast<uint8_t*>(b16.data()), 2u * n}, n + 3);
    fill_pattern({reinterpret_cast<uint8_t*>(s16.data()), 2u * n}, n + 4);
    // The magnitude of -32768 is 32768, which a 16-bit result cannot hold. Every third length has
    // it in the middle.
    if (n % 3 == 0) s16[n / 2] = -32768;
    std::vector<Prim8u> want8(n);
    std::vector<Prim16u> want_min16(n), want_max16(n);
    for (int i = 0; i < n; ++i) {
      want8[i] = std::min(a8[i], b8[i]);
      want_min16[i] = std::min(a16[i], b16[i]);
      want_max16[i] = std::max(a16[i], b16[i]);
    }
    // The minimum kernel overwrites b16, and the maximum kernel needs the original values, so the
    // copy is taken first.
    std::vector<Prim16u> c16 = b16;
    ASSERT_EQ(prim_vec_min_every_8u_s0(a8.data(), b8.data(), n), prim_ok);
    ASSERT_EQ(b8, want8);
    ASSERT_EQ(prim_vec_min_every_16u_s0(a16.data(), b16.data(), n), prim_ok);
    ASSERT_EQ(b16, want_min16);
    ASSERT_EQ(prim_vec_max_every_16u_s0(a16.data(), c16.data(), n), prim_ok);
    ASSERT_EQ(c16, want_max16);
    Prim16s lo = 0, hi = 0, mabs = 0;
    ASSERT_EQ(prim_vec_min_max_16s_s0(s16.data(), n, &lo, &hi), prim_ok);
    EXPECT_EQ(lo, *std::min_element(s16.begin(), s16.end()));
    EXPECT_EQ(hi, *std::max_element(s16.begin(), s16.end()));
    // The expected value starts at 32767 and each magnitude is capped there. The widening to 32
    // bits lets the magnitude of -32768 be formed at all.
    int32_t want_abs = 32767;
    for (Prim16s v : s16) want_abs = std::min(want_abs, std::min(32767, std::abs(static_cast<int32_t>(v))));
    ASSERT_EQ(prim_vec_min_abs_16s_s0(s16.data(), n, &mabs), prim_ok);
    EXPECT_EQ(mabs, want_abs);
  }
  // With no smaller magnitude to hide it, the saturated result 32767 must show.
  const Prim16s only[1] = {-32768};
  Prim16s m = 0;
  EXPECT_EQ(prim_vec_min_abs_16s_s0(only, 1, &m), prim_ok);
  EXPECT_EQ(m, 32767);
  EXPECT_EQ(prim_vec_min_abs_16s_s0(only, 0, &m), prim_err_size);
  EXPECT_EQ(prim_vec_min_max_16s_s0(only, 1, &m, nullptr), prim_err_null_ptr);
}

}  // namespace
