// Runs every registered family's cross-level cases at level 4 (and level 0,
// the bytes level 4 must match), natively on a processor with AVX-512 or as
// the first process of an emulated one. Prints the level the dispatch chose
// with its status, one tally per family, and one last line:
// "prim-level4: PASS" or "prim-level4: FAIL (...)".
#include <gtest/gtest.h>
#include <cpuid.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "prim.h"
#include "prim_guarded.h"
#include "prim_level4_families.h"
#include "prim_level4_guest.h"

namespace {

std::vector<std::string> g_extra_args;

// The vendor string read here straight from the processor, not through the library.
bool vendor_is_intel() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(0, &a, &b, &c, &d) == 0) return false;
  char vendor[13] = {};
  std::memcpy(vendor, &b, 4);
  std::memcpy(vendor + 4, &d, 4);
  std::memcpy(vendor + 8, &c, 4);
  return std::strcmp(vendor, "GenuineIntel") == 0;
}

int fail(const char* why) {
  std::printf("prim-level4: FAIL (%s)\n", why);
  std::fflush(stdout);
  return 1;
}

int run_cases() {
  // Before any case plays a fake processor: the real one decides.
  const PrimStatus status = prim_dispatch_init();
  const int32_t slot = prim_dispatch_get_slot();
  std::printf("prim-level4: dispatch chose level %d with status %d\n", static_cast<int>(slot),
              static_cast<int>(status));
  std::printf("prim-level4: the harness finds up to level %d\n", prim_test::max_level());
  std::fflush(stdout);
  // The level comes from the features alone; the status also tells a processor of
  // another vendor than Intel, which machines with AVX-512 may well be.
  const PrimStatus expected = vendor_is_intel() ? prim_ok : prim_warn_not_intel;
  if (slot != 4) return fail("the dispatch did not choose level 4");
  if (status != expected) return fail("the dispatch's status does not match the processor's vendor");
  if (prim_test::max_level() != 4 || !prim_test::level_available(4))
    return fail("the harness would not run level 4");

  std::vector<prim_level4::Family> families = prim_level4::registered_families();
  if (families.empty()) return fail("no family registered");

  std::vector<std::string> args = {"prim_level4", "--gtest_color=no",
                                   "--gtest_filter=" + prim_level4::combined_filter(families)};
  args.insert(args.end(), g_extra_args.begin(), g_extra_args.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  ::testing::InitGoogleTest(&argc, argv.data());
  ::testing::UnitTest::GetInstance()->listeners().Append(new prim_level4::FamilyTally(families));
  const int rc = RUN_ALL_TESTS();

  bool ok = rc == 0;
  for (const prim_level4::Family& f : families) {
    std::printf("prim-level4: family %s: %d passed, %d failed, %d skipped\n", f.name.c_str(),
                f.passed, f.failed, f.skipped);
    // A family whose cases all vanished or skipped proves nothing.
    if (f.failed != 0 || f.passed == 0) ok = false;
  }
  std::fflush(stdout);
  if (!ok) return fail("a family's cases failed or none of them ran");
  std::printf("prim-level4: PASS\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) g_extra_args.emplace_back(argv[i]);
  // Level 0 runs beside level 4 so that each case compares both with the
  // plain reference; the levels between add nothing here and cost minutes.
  setenv("PRIM_TEST_LEVELS", "0,4", 0);
  if (getpid() == 1) {
    // Emulated: the widest sweeps take a sample, or the run takes an hour.
    setenv("PRIM_TEST_THIN_SWEEPS", "1", 0);
    prim_level4::run_as_init(run_cases);
  }
  return run_cases();
}
