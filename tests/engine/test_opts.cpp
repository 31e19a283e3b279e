/*
 * Tests the life of a pqtrans_opts record: filling in defaults, copying, routing a resize request,
 * applying a quality preset and checking combinations. The initialised field steers the first
 * step, since defaults are written only while it is 0. A record owns its op_base_name text, so
 * each one filled here is cleared or freed at the end. Presets and checks work on top of the
 * defaults and may change fields, which is why most tests begin with a fresh record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pq_opts.h"
#include "pq_test_log.h"

namespace {

// Ties the record to a scope: the braces zero it, which the defaults need in order to run, and the
// destructor releases the base name even when an ASSERT leaves the test early.
struct Opts {
  pqtrans_opts o{};
  Opts() { pqtrans_opts_set_defaults(&o); }
  ~Opts() { pqtrans_opts_clear(&o); }
};

TEST(OptsDefaults, HoldTheDocumentedValues) {
  Opts d;
  const pqtrans_opts& o = d.o;
  EXPECT_EQ(o.initialised, 1);
  EXPECT_STREQ(o.op_base_name, "jpeg_file");
  const std::pair<const char*, int> ints[] = {
      {"given", o.given},           {"op_abs_min_mqf", o.op_abs_min_mqf},
      {"op_fr", o.op_fr},           {"op_lpf", o.op_lpf},
      {"op_laq", o.op_laq},         {"op_cds", o.op_cds},
      {"op_dec", o.op_dec},         {"op_enc", o.op_enc},
      {"op_trs", o.op_trs},         {"op_mem_files", o.op_mem_files},
      {"op_file_mode", o.op_file_mode}, {"op_optimized_huffman", o.op_optimized_huffman},
      {"op_mem_limit", o.op_mem_limit}, {"op_shc", o.op_shc},
      {"op_mqf_opt1", o.op_mqf_opt1}, {"op_quality", o.op_quality},
      {"op_laqspl", o.op_laqspl},   {"op_resize_mode", o.op_resize_mode},
      {"op_min_dim", o.op_min_dim}, {"op_rmt", o.op_rmt},
      {"op_write_com", o.op_write_com}, {"op_cds_v", o.op_cds_v},
      {"op_cds_h", o.op_cds_h},     {"op_ats", o.op_ats},
      {"op_stp", o.op_stp},         {"op_mqf_opt2", o.op_mqf_opt2},
      {"op_nqm", o.op_nqm},         {"op_stc", o.op_stc},
      {"op_lmc", o.op_lmc},         {"op_use_fio_dct", o.op_use_fio_dct},
      {"op_prg", o.op_prg},         {"op_nTilesW", o.op_nTilesW},
      {"op_nTilesH", o.op_nTilesH}, {"op_smooth_mqf", o.op_smooth_mqf},
      {"op_sgf[0]", o.op_sgf[0]},   {"op_sgf[1]", o.op_sgf[1]},
      {"resize_requested", o.resize_requested}, {"op_rsz.active", o.op_rsz.active},
  };
  // Values are matched to the names above by position only: index 12 is op_mem_limit with 3000000,
  // index 17 is op_resize_mode with 4. A new field must go into both arrays at the same place; the
  // static_assert catches a difference in length but not in order.
  const int expected[] = {0, -1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 3000000, 1, 1, 0, 1, 4, 32,
                          0, 1, 1, 1, 1, 2, 1, 1, 2, 2, 0, 1, 1, 1, 1, 0, 0, 0, 0};
  static_assert(std::size(ints) == std::size(expected));
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(ints[i].second, expected[i]) << ints[i].first;
  EXPECT_EQ(o.op_smqf, -1.0);
  EXPECT_EQ(o.op_qual_thr, -1.0);
  EXPECT_EQ(o.op_tolerance, -1.0);
  EXPECT_EQ(o.op_yii, 20.0);
  EXPECT_EQ(o.op_alpha, 0.6);
}

// A second call must leave changed fields alone. Comparing the name by address also shows that the
// text was not allocated again, which would leak the first one.
TEST(OptsDefaults, AreIdempotentOnAnInitialisedRecord) {
  Opts d;
  d.o.op_quality = 2;
  d.o.op_laq = 0;
  char* name = d.o.op_base_name;
  pqtrans_opts_set_defaults(&d.o);
  EXPECT_EQ(d.o.op_quality, 2);
  EXPECT_EQ(d.o.op_laq, 0);
  EXPECT_EQ(d.o.op_base_name, name);
}

TEST(OptsLifecycle, ClearedRecordCanBeInitialisedAgain) {
  pqtrans_opts o{};
  pqtrans_opts_set_defaults(&o);
  pqtrans_opts_clear(&o);
  EXPECT_EQ(o.initialised, 0);
  EXPECT_EQ(o.op_base_name, nullptr);
  pqtrans_opts_clear(&o);  // harmless twice
  // Clearing set initialised back to 0, so the next call treats the record as new and replaces
  // this 5 with the default 0.
  o.op_quality = 5;
  pqtrans_opts_set_defaults(&o);
  EXPECT_EQ(o.op_quality, 0);
  EXPECT_STREQ(o.op_base_name, "jpeg_file");
  pqtrans_opts_clear(&o);
  pqtrans_opts_set_defaults(nullptr);
  pqtrans_opts_clear(nullptr);
}

TEST(OptsCopy, CopyOwnsItsBaseName) {
  Opts src;
  // The target must start zeroed, because copying releases whatever base name an initialised
  // target holds.
  pqtrans_opts dst{};
  ASSERT_EQ(pqtrans_opts_copy(&dst, &src.o), 0);
  EXPECT_NE(dst.op_base_name, src.o.op_base_name);
  EXPECT_STREQ(dst.op_base_name, "jpeg_file");
  EXPECT_EQ(std::memcmp(&dst.op_rsz, &src.o.op_rsz, sizeof dst.op_rsz), 0);
  // Clearing the copy first and then reading the source would expose a shared name pointer.
  pqtrans_opts_clear(&dst);
  EXPECT_STREQ(src.o.op_base_name, "jpeg_file");

  // Copying into an initialised record releases its old text (the sanitizer tree sees leaks).
  Opts other;
  ASSERT_EQ(pqtrans_opts_set_base_name(&other.o, "other"), 0);
  src.o.op_quality = 2;
  ASSERT_EQ(pqtrans_opts_copy(&other.o, &src.o), 0);
  EXPECT_STREQ(other.o.op_base_name, "jpeg_file");
  EXPECT_EQ(other.o.op_quality, 2);

  EXPECT_EQ(pqtrans_opts_copy(nullptr, &src.o), -1);
  EXPECT_EQ(pqtrans_opts_copy(&dst, nullptr), -1);
  // Copying a record onto itself succeeds and must not release the name it is about to duplicate.
  EXPECT_EQ(pqtrans_opts_copy(&src.o, &src.o), 0);
  EXPECT_STREQ(src.o.op_base_name, "jpeg_file");
}

TEST(OptsCopy, DupAndFree) {
  Opts src;
  src.o.op_rmt = 1;
  pqtrans_opts* d = pqtrans_opts_dup(&src.o);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->op_rmt, 1);
  EXPECT_NE(d->op_base_name, src.o.op_base_name);
  pqtrans_opts_free(d);
  EXPECT_EQ(pqtrans_opts_dup(nullptr), nullptr);
  pqtrans_opts_free(nullptr);

  // A new record is zeroed and not yet initialised, so it has no defaults, and freeing it in that
  // state has to work.
  pqtrans_opts* z = pqtrans_opts_new();
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->initialised, 0);
  pqtrans_opts_free(z);

  EXPECT_EQ(pqtrans_opts_set_base_name(nullptr, "x"), -1);
  // A refused name leaves the old one in place, as the last check confirms.
  EXPECT_EQ(pqtrans_opts_set_base_name(&src.o, nullptr), -1);
  EXPECT_STREQ(src.o.op_base_name, "jpeg_file");
}

// The slot is a pointer to member, so a table row can name the field that a mode should fill and
// the test reads it with d.o.*slot.
struct RouteCase {
  int mode;
  pqtrans_resize_request pqtrans_opts::*slot;
  const char* message;
};

TEST(OptsResize, ModesRouteToTheirSlots) {
  const RouteCase cases[] = {
      {2, &pqtrans_opts::op_as, "downscale_dct_dec() one stage DCT  (the old as)\n"},
      {3, &pqtrans_opts::op_rs, "downscale_dct_dec() pixel domain (the old rs)\n"},
      {4, &pqtrans_opts::op_octv, "downscale_dct_dec() octv (minimal n/8)\n"},
      {7, &pqtrans_opts::op_as2, "downscale_dct_dec() dctx2 (old -as2)\n"},
      {1, &pqtrans_opts::op_as2, "downscale_dct_dec() dctx2 (old -as2)\n"},
  };
  // Lists the four slots so that the loop can also confirm that the three not chosen stay
  // inactive. Modes 1 and 7 share op_as2.
  pqtrans_resize_request pqtrans_opts::*all[] = {&pqtrans_opts::op_as, &pqtrans_opts::op_rs, &pqtrans_opts::op_octv,
                                                 &pqtrans_opts::op_as2};
  for (const RouteCase& c : cases) {
    pqtest::LogCapture log;
    Opts d;
    d.o.op_resize_mode = c.mode;
    // The fields are active, width, height, by_percent and percent, so this asks for 800 by 600
    // pixels.
    const pqtrans_resize_request r{1, 800, 600, 0, 1};
    pqtrans_opts_set_resize(&d.o, &r);
    EXPECT_EQ(d.o.resize_requested, 1);
    EXPECT_EQ(d.o.op_rsz.width, 800);
    for (auto slot : all) {
      const pqtrans_resize_request& s = d.o.*slot;
      if (slot == c.slot) {
        EXPECT_EQ(s.active, 1) << c.mode;
        EXPECT_EQ(s.width, 800);
        EXPECT_EQ(s.height, 600);
      } else {
        EXPECT_EQ(s.active, 0) << c.mode;
      }
    }
    EXPECT_EQ(pqtrans_opts_any_resize(&d.o), 1);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].text, c.message);
    EXPECT_EQ(log.entries()[0].level, 0);
  }
}

// The flag resize_requested records that the call was made, while pqtrans_opts_any_resize looks
// for an active slot. The two therefore differ for a request with active 0.
TEST(OptsResize, InactiveRequestStillSetsTheFlag) {
  Opts d;
  const pqtrans_resize_request r{0, 0, 0, 1, 50};
  pqtrans_opts_set_resize(&d.o, &r);
  EXPECT_EQ(d.o.resize_requested, 1);
  EXPECT_EQ(d.o.op_rsz.percent, 50);
  EXPECT_EQ(d.o.op_octv.active, 0);
  EXPECT_EQ(pqtrans_opts_any_resize(&d.o), 0);
}

TEST(OptsQuality, Presets) {
  {
    Opts d;
    d.o.op_quality = 0;
    EXPECT_EQ(pqtrans_opts_apply_quality(&d.o), 0);
    EXPECT_EQ(d.o.op_sgf[0], 1);
    EXPECT_EQ(d.o.op_sgf[1], 1);
    EXPECT_EQ(d.o.op_cds, 0);
    EXPECT_EQ(d.o.op_lmc, 2);
  }
  for (int level : {1, 2, 6, 7, 8}) {
    Opts d;
    d.o.op_quality = level;
    // Two different values are set so that a preset writing either number to both entries would be
    // noticed.
    d.o.op_sgf[0] = 0;
    d.o.op_sgf[1] = 1;
    pqtrans_opts_apply_quality(&d.o);
    EXPECT_EQ(d.o.op_cds, CDS_ALLWAYS) << level;
    EXPECT_EQ(d.o.op_lmc, 1) << level;
    EXPECT_EQ(d.o.op_sgf[0], 0) << level;
    EXPECT_EQ(d.o.op_sgf[1], 1) << level;
  }
  for (int level : {3, 4, 5}) {
    Opts d;
    d.o.op_quality = level;
    // Starts from a nonzero value, since these levels have to reset op_dsq to 0.
    d.o.op_dsq = 2;
    pqtrans_opts_apply_quality(&d.o);
    EXPECT_EQ(d.o.op_dsq, 0);
    EXPECT_EQ(d.o.op_lmc, 3);
    EXPECT_EQ(d.o.op_sgf[0], 1);
    EXPECT_EQ(d.o.op_sgf[1], 1);
  }
  {
    Opts d;
    // Level 9 matches none of the groups above, and the two fields checked keep their defaults of
    // 2 and 0.
    d.o.op_quality = 9;
    pqtrans_opts_apply_quality(&d.o);
    EXPECT_EQ(d.o.op_lmc, 2);
    EXPECT_EQ(d.o.op_sgf[0], 0);
  }
  EXPECT_EQ(pqtrans_opts_apply_quality(nullptr), -1);
}

// Each setup receives a record that already holds the defaults, so a row states only what differs
// from them. A lambda without captures converts to the plain function pointer.
struct CheckCase {
  const char* name;
  void (*setup)(pqtrans_opts&);
  int result;
  const char* message;
};

TEST(OptsCheck, Refusals) {
  // The defaults stp=2, nqm=1 and stc=2 explain most rows: setting only ats to 0 already clashes
  // with all three. The row with dsq=2 has that clash too but expects the dsq message, so the
  // order of the checks matters. In the gaq row the PQ_GIVEN_STC bit turns a silent default of 2
  // into a refused choice.
  const CheckCase cases[] = {
      {"defaults", [](pqtrans_opts&) {}, 1, ""},
      {"gaq with stc given", [](pqtrans_opts& o) { o.op_laq = 0; o.given |= PQ_GIVEN_STC; }, 0,
       "illegal options for gaq: stc not equal 0\n"},
      {"ats 0 defaults", [](pqtrans_opts& o) { o.op_ats = 0; }, 0,
       "illegal option combination: ats=0 but stp/nqm/stc not equal 0\n"},
      {"ats 0 dsq 2", [](pqtrans_opts& o) { o.op_ats = 0; o.op_dsq = 2; }, 0,
       "illegal option combination: ats=0 and dsq=2\n"},
      {"nqm 0 stc 2", [](pqtrans_opts& o) { o.op_nqm = 0; }, 0, "illegal option combination: nqm=0 but stc=2\n"},
      {"stc 0 stp 2", [](pqtrans_opts& o) { o.op_stc = 0; }, 0, "illegal option combination: stc=0 but stp=2\n"},
      {"stc 1 stp 1", [](pqtrans_opts& o) { o.op_stc = 1; o.op_stp = 1; }, 0,
       "illegal option combination: stc>0 but stp not equal 2\n"},
      {"no tiles", [](pqtrans_opts& o) { o.op_nTilesH = 0; }, 0,
       "illegal number of tiles in vertical or horizontal position\n"},
  };
  for (const CheckCase& c : cases) {
    Opts d;
    c.setup(d.o);
    testing::internal::CaptureStdout();
    const int r = pqtrans_opts_check(&d.o);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, c.result) << c.name;
    EXPECT_EQ(out, c.message) << c.name;
  }
}

// With op_laq at 0, values the user did not give are corrected instead of refused: stc goes from 2
// to 0 and stp from 2 to 1. In the second record the PQ_GIVEN_STP bit protects stp, so its 0 stays
// and only the stc line is printed.
TEST(OptsCheck, GlobalQuantizationOverridesDefaults) {
  Opts d;
  d.o.op_laq = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(pqtrans_opts_check(&d.o), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "overriding defaults for gaq: stc=0\noverriding defaults for gaq: stp=1\n");
  EXPECT_EQ(d.o.op_stc, 0);
  EXPECT_EQ(d.o.op_stp, 1);

  Opts g;
  g.o.op_laq = 0;
  g.o.given |= PQ_GIVEN_STP;
  g.o.op_stp = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(pqtrans_opts_check(&g.o), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "overriding defaults for gaq: stc=0\n");
  EXPECT_EQ(g.o.op_stp, 0);
}

}  // namespace
