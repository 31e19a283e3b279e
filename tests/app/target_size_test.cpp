/*
 * Tabulates the destination size computed for a resize mode, limit, image size and rotation. The
 * helper builds a real operation for each row, and a result of {0, 0} means that no resizing is to
 * be done.
 */
#include <gtest/gtest.h>

#include "file_test_support.h"
#include "pqcore/PQCompressionOperation.h"

namespace {

// A destination path is given on purpose, since without one the operation would drop the mode and
// limit. The engine is just a constructor argument here.
PQIntSize target(int32_t mode, int64_t limit, int64_t w, int64_t h, bool rotated) {
  const PQCompressionOperation operation("/a.jpg", "/out/a.jpg", mode, limit, false, std::make_shared<ScriptedEngine>());
  return operation.comupteDestinationSizeImageSize({w, h}, rotated);
}

TEST(TargetSize, Table) {
  // The size is as stored, while modes 4 and 5 limit the displayed width and height. For a rotated
  // 4000x3000 image the displayed width is the stored 3000, so mode 4 scales by 1000/3000 and
  // gives 1333x1000. Mode 6 limits the longer side and mode 7 the shorter one.
  const struct {
    int32_t mode;
    int64_t limit, w, h;
    bool rotated;
    PQIntSize expected;
  } cases[] = {
      {4, 1000, 4000, 3000, true, {1333, 1000}},    // displayed width limited, stored turned
      {4, 1000, 4000, 3000, false, {1000, 750}},
      {5, 1000, 4000, 3000, false, {1333, 1000}},
      {5, 1000, 4000, 3000, true, {1000, 750}},
      {1, 0, 3000, 4000, false, {720, 960}},        // the box turns with a portrait photo
      {1, 0, 4000, 3000, false, {960, 720}},
      {1, 0, 3000, 3000, false, {720, 720}},        // a square counts as landscape
      {2, 0, 2000, 1500, false, {1600, 1200}},
      {3, 0, 6000, 4000, false, {2592, 1728}},
      {1, 0, 800, 600, false, {0, 0}},              // never enlarged
      {6, 1000, 4000, 3000, false, {1000, 750}},
      {6, 1000, 800, 600, false, {0, 0}},
      {6, 1000, 1000, 1000, false, {0, 0}},         // already at the limit
      {7, 500, 3000, 3000, false, {500, 500}},
      {7, 1000, 4000, 3000, false, {1333, 1000}},
      {7, 1000, 3000, 4000, false, {1000, 1333}},
      {6, 1000, 100000, 4, false, {1000, 1}},       // the short side never rounds to 0
      {4, 32, 4, 100000, true, {1, 32}},
      {0, 1000, 4000, 3000, false, {0, 0}},
      {99, 1000, 4000, 3000, false, {0, 0}},
      {6, 1000, 0, 3000, false, {0, 0}},            // no size, no target
  };
  for (const auto& c : cases)
    EXPECT_EQ(target(c.mode, c.limit, c.w, c.h, c.rotated), c.expected)
        << "mode " << c.mode << " limit " << c.limit << " " << c.w << "x" << c.h << (c.rotated ? " rotated" : "");
}

TEST(TargetSize, OverwritingForcesModeAndLimitToZero) {
  // The absent destination means overwriting. Mode 6 with limit 1000 would otherwise shrink this
  // image to 1000x750.
  const PQCompressionOperation operation("/a.jpg", std::nullopt, 6, 1000, false, std::make_shared<ScriptedEngine>());
  EXPECT_EQ(operation.resizeMode(), 0);
  EXPECT_EQ(operation.sizeLimit(), 0);
  EXPECT_EQ(operation.comupteDestinationSizeImageSize({4000, 3000}, false), (PQIntSize{0, 0}));
}

}  // namespace
