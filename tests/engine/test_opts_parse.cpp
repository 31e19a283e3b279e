/*
 * Tests how command-line text becomes a pqtrans_opts record, first through the single-value
 * parsers for -rsz and -mtd, then through pqtrans_opts_parse as a whole. The full parser reads the
 * switches, applies the quality preset afterwards and returns 0, -1 for an error or -2 for help.
 * Its messages go to stdout, so the tests capture that stream around each call and compare the
 * exact text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pq_opts.h"

namespace {

// In the number columns -1 means that the field is not compared for that row.
struct RszCase {
  const char* text;
  int result;
  int active, by_percent, percent, width, height;
  const char* message;
};

TEST(OptsParseRsz, PercentSizeAndBadTexts) {
  const char* range = "Illegal argument in resize command, valid range is 1 to 99\n";
  // Percentages run from 1 to 99, with or without the sign. With three sizes the last one becomes
  // the height, so 800x600x400 gives 800 by 400. Empty text succeeds but leaves the request
  // inactive, while 70000x600 fails without a message.
  const RszCase cases[] = {
      {"50%", 1, 1, 1, 50, 0, 0, ""},
      {"99", 1, 1, 1, 99, 0, 0, ""},
      {"800x600", 1, 1, 0, -1, 800, 600, ""},
      {"800X600", 1, 1, 0, -1, 800, 600, ""},
      {"800x600x400", 1, 1, 0, -1, 800, 400, ""},
      {"100%", 0, 0, 0, -1, 0, 0, range},
      {"0%", 0, 0, 0, -1, 0, 0, range},
      {"abc", 0, 0, 0, -1, 0, 0, range},
      {"", 1, 0, 0, -1, 0, 0, ""},
      {"70000x600", 0, -1, -1, -1, -1, -1, ""},
  };
  for (const RszCase& c : cases) {
    // The sevens match no expected value, so a compared field that the parser forgot to write
    // shows up.
    pqtrans_resize_request r{7, 7, 7, 7, 7};
    testing::internal::CaptureStdout();
    const int got = pqtrans_opts_parse_rsz(c.text, &r);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.text;
    EXPECT_EQ(got, c.result) << c.text;
    if (c.active >= 0) {
      EXPECT_EQ(r.active, c.active) << c.text;
    }
    if (c.by_percent >= 0) {
      EXPECT_EQ(r.by_percent, c.by_percent) << c.text;
    }
    if (c.percent >= 0) {
      EXPECT_EQ(r.percent, c.percent) << c.text;
    }
    if (c.width >= 0) {
      EXPECT_EQ(r.width, c.width) << c.text;
    }
    if (c.height >= 0) {
      EXPECT_EQ(r.height, c.height) << c.text;
    }
  }
}

TEST(OptsParseMtd, SmallestSide) {
  int v = 0;
  EXPECT_EQ(pqtrans_opts_parse_mtd("32", &v), 1);
  EXPECT_EQ(v, 32);
  testing::internal::CaptureStdout();
  EXPECT_EQ(pqtrans_opts_parse_mtd("31", &v), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Illegal argument in -mtd command. Valid value is larger or equal to 32\n");
  // The value is stored even when it is refused, so a caller must look at the result and not at v.
  EXPECT_EQ(v, 31);
}

// Runs the parser on a fresh record and returns the result with what it printed.
struct Parsed {
  pqtrans_opts o{};
  int result = 0;
  std::string out;
  std::string err;
  explicit Parsed(std::vector<const char*> args) {
    // The first entry is the program name, as in main. Without it the first switch would be taken
    // for that name.
    args.insert(args.begin(), "prog");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    result = pqtrans_opts_parse(&o, static_cast<int>(args.size()), args.data());
    // Both captures end inside the constructor, so a later failure message prints normally and
    // another Parsed can start its own capture.
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
  }
  ~Parsed() { pqtrans_opts_clear(&o); }
};

TEST(OptsParse, HelpText) {
  Parsed p({"-help"});
  // Help has its own result, which lets a caller tell it from an error, -1.
  EXPECT_EQ(p.result, -2);
  EXPECT_EQ(p.out,
            "   -rsz=<x>        : Resize the image to x percent of the original width and height [1<=x<100]\n"
            "   -rsz=<width x height>   : Resize the image to width x height pixels \n"
            "   -qual=0         : Best quality [default]\n"
            "   -qual=1         : High quality\n"
            "   -qual=2         : Medium quality\n"
            "   -shc=0          : Dont skip highly compressed images\n"
            "   -shc=1          : Skip highly compressed images [default]\n"
            "   -rmt=1          : Remove metadata\n"
            "   -rmt=0          : Dont remove metadata  [default]\n"
            "   -prg=0          : Never create a Progressive JPEG output\n"
            "   -prg=1          : Create a Progressive JPEG output only when the input is Progressive JPEG "
            "[default]\n"
            "   -prg=2          : Always create a Progressive JPEG output\n");
}

TEST(OptsParse, QualityLevelsAndTheirSwitches) {
  {
    Parsed p({"-qual=1"});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.o.op_quality, 1);
    EXPECT_EQ(p.o.op_shc, 0);  // levels 1 and 2 stop skipping unless -shc is given
    EXPECT_EQ(p.o.op_cds, CDS_ALLWAYS);
    EXPECT_EQ(p.o.op_lmc, 1);
    EXPECT_TRUE(p.o.given & PQ_GIVEN_QUALITY);
  }
  {
    // The same drop of op_shc to 0 would happen at level 2, but the PQ_GIVEN_SHC bit keeps the
    // user's 1.
    Parsed p({"-qual=2", "-shc=1"});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.o.op_shc, 1);
    EXPECT_TRUE(p.o.given & PQ_GIVEN_SHC);
  }
  {
    Parsed p({});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.o.op_sgf[0], 1);  // level 0 preset
    EXPECT_EQ(p.o.op_shc, 1);
  }
  // Out of range, trailing letters and a negative number are treated alike: a warning, level 0,
  // and a result that still counts as success.
  for (const char* bad : {"-qual=5", "-qual=1a", "-qual=-1"}) {
    Parsed p({bad});
    EXPECT_EQ(p.result, 0) << bad;
    EXPECT_EQ(p.o.op_quality, 0) << bad;
    EXPECT_EQ(p.out, "warning, illegal quality range, setting default quality\n") << bad;
  }
}

TEST(OptsParse, SwitchesAndResize) {
  Parsed p({"-rmt=1", "-prg=2", "-sgf=1", "-rsz=50%"});
  ASSERT_EQ(p.result, 0) << p.out;
  EXPECT_EQ(p.o.op_rmt, 1);
  EXPECT_EQ(p.o.op_prg, 2);
  // The quality-0 preset runs after the switches and sets both.
  EXPECT_EQ(p.o.op_sgf[0], 1);
  EXPECT_EQ(p.o.op_sgf[1], 1);
  EXPECT_EQ(p.o.resize_requested, 1);
  EXPECT_EQ(p.o.op_octv.active, 1);  // default resize mode 4
  EXPECT_EQ(p.o.op_octv.percent, 50);
}

TEST(OptsParse, Errors) {
  const std::string use = "Use -help for help\n";
  {
    Parsed p({"-bogus"});
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.out, "Invalid option  -bogus\n" + use);
  }
  {
    // A known switch with an empty value is reported like an unknown one.
    Parsed p({"-prg="});
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.out, "Invalid option  -prg=\n" + use);
  }
  {
    // A value out of range names the valid range and does not add the help hint.
    Parsed p({"-sgf=3"});
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.out, "Illegal argument in -sgf command, valid range is 0 to 2\n");
  }
  {
    Parsed p({"-rsz=100%"});
    EXPECT_EQ(p.result, -1);
  }
  {
    // A word without a dash only earns a warning; parsing goes on and the switch after it takes
    // effect.
    Parsed p({"nodash", "-rmt=1"});
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.out, "options should begin with '-': nodash\n");
    EXPECT_EQ(p.o.op_rmt, 1);
  }
}

}  // namespace
