// The level chosen on the machine running the tests, against what the level
// table predicts from /proc/cpuinfo and the vendor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "prim.h"

namespace {

struct CpuInfo {
  std::string vendor;
  std::set<std::string> flags;
  bool has(const char* f) const { return flags.count(f) != 0; }
};

bool read_cpuinfo(CpuInfo& info) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  bool got_flags = false;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    // Keys are padded with blanks before the colon. For an all-blank key find_last_not_of gives
    // npos, and npos + 1 is 0, so the whole key is erased.
    key.erase(key.find_last_not_of(" \t") + 1);
    const std::string value = line.substr(colon + 1);
    // The file repeats these lines for each processor; the first vendor and the first flags line
    // are the ones that count.
    if (key == "vendor_id" && info.vendor.empty()) {
      std::istringstream(value) >> info.vendor;
    } else if (key == "flags" && !got_flags) {
      std::istringstream words(value);
      for (std::string w; words >> w;) info.flags.insert(w);
      got_flags = true;
    }
  }
  return got_flags && !info.vendor.empty();
}

// The kernel lists the AVX family only when it enables the register state.
int predicted_level(const CpuInfo& c) {
  // pni is the name /proc/cpuinfo uses for SSE3.
  const bool base = c.has("mmx") && c.has("sse") && c.has("sse2") && c.has("pni") &&
                    c.has("ssse3") && c.has("sse4_1");
  // Each level includes the one below it, so a gap stops the climb: a CPU with avx2 but no fma is
  // predicted at 2, even if it lists the AVX-512 flags.
  const bool l1 = base && c.has("sse4_2");
  const bool l2 = l1 && c.has("avx");
  const bool l3 = l2 && c.has("avx2") && c.has("bmi1") && c.has("bmi2") && c.has("fma");
  const bool l4 = l3 && c.has("avx512f") && c.has("avx512cd") && c.has("avx512bw") &&
                  c.has("avx512dq") && c.has("avx512vl");
  return l4 ? 4 : l3 ? 3 : l2 ? 2 : l1 ? 1 : 0;
}

TEST(PrimRealCpu, LevelAndStatusAsPredicted) {
  CpuInfo info;
  if (!read_cpuinfo(info)) GTEST_SKIP() << "/proc/cpuinfo not readable";
  Prim32s v[4] = {1, 2, 3, 4};
  // This dispatched call makes the library choose its level, so it comes before the slot is read.
  ASSERT_EQ(prim_vec_zero_32s(v, 4), prim_ok);
  const int level = predicted_level(info);
  EXPECT_EQ(prim_dispatch_get_slot(), level) << "vendor " << info.vendor;
  const bool intel = info.vendor == "GenuineIntel";
  // Another vendor turns the status into a warning but does not change the level expected above.
  EXPECT_EQ(prim_dispatch_init(), intel ? prim_ok : prim_warn_not_intel);
  EXPECT_EQ(prim_is_genuine_intel(), intel ? 1 : 0);

  const PrimCpuFeatures enabled = prim_get_enabled_features();
  EXPECT_EQ((enabled & PRIM_CPU_SSE42) != 0, info.has("sse4_2"));
  EXPECT_EQ((enabled & PRIM_CPU_AVX) != 0, info.has("avx"));
  EXPECT_EQ((enabled & PRIM_CPU_MOVBE) != 0, info.has("movbe"));
  EXPECT_EQ((enabled & PRIM_CPU_AES) != 0, info.has("aes"));
  // The AVX2 bit is expected only together with BMI1, BMI2 and FMA, the same group that level 3
  // adds.
  EXPECT_EQ((enabled & PRIM_CPU_AVX2) != 0,
            info.has("avx2") && info.has("bmi1") && info.has("bmi2") && info.has("fma"));
  EXPECT_EQ((enabled & PRIM_CPU_AVX512F) != 0, info.has("avx512f"));
}

// The largest data or unified cache that the kernel reports in sysfs.
int64_t sysfs_largest_cache() {
  namespace fs = std::filesystem;
  // This stays -1 when the directory is missing, because the error_code overload then gives an
  // empty iteration instead of throwing.
  int64_t best = -1;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/sys/devices/system/cpu/cpu0/cache", ec)) {
    std::ifstream type(e.path() / "type"), size(e.path() / "size");
    std::string t, s;
    if (!(type >> t) || !(size >> s) || t == "Instruction") continue;
    // stoll stops at the unit letter: "512K" parses as 512 and then becomes 524288.
    int64_t v = std::stoll(s);
    if (s.back() == 'K') v *= 1024;
    if (s.back() == 'M') v *= 1024 * 1024;
    best = std::max(best, v);
  }
  return best;
}

TEST(PrimRealCpu, CacheSizeAsPredicted) {
  CpuInfo info;
  if (!read_cpuinfo(info)) GTEST_SKIP() << "/proc/cpuinfo not readable";
  int32_t bytes = 0;
  const PrimStatus st = prim_cache_size(&bytes);
  // Off Intel the query must answer with a warning and -1, which leaves no size to compare.
  if (info.vendor != "GenuineIntel") {
    EXPECT_EQ(st, prim_warn_no_cpu_support);
    EXPECT_EQ(bytes, -1);
    return;
  }
  ASSERT_EQ(st, prim_ok);
  EXPECT_GT(bytes, 0);
  const int64_t sysfs = sysfs_largest_cache();
  // An exact comparison needs a size from sysfs and a CPUID that reaches leaf 4, the cache
  // parameter leaf. Otherwise a positive size is enough.
  if (sysfs > 0 && prim_cpuid_max_leaf() >= 4) {
    EXPECT_EQ(bytes, sysfs);
  }
}

}  // namespace
