// Analysis contexts: type ids, get-or-create, find, and their release.
#include <gtest/gtest.h>

#include <set>

#include "search/algo_analysis.h"
#include "search/algo_picture.h"
#include "search_fixtures.h"

namespace {

using namespace Algo;
using searchtest::defaultOpts;

// Exercises the contexts that pictures and tiles keep in their own registry, keyed by the typeId
// of the context type. getContext returns the stored entry or creates it, while findContext only
// looks and gives null when there is nothing. The returned raw pointers refer to objects held by
// the picture or tile, so they are valid only as long as that owner lives.
TEST(SearchContexts, TypeIdsAreDistinct) {
  // A set drops duplicates, so two types with the same id would leave fewer than seven. Such types
  // would compete for one registry slot.
  const std::set<std::uint32_t> ids = {Edge::Context::typeId,
                                       Variance::Context::typeId,
                                       Saturation::Context::typeId,
                                       Smoothness::Context::typeId,
                                       Picture::Config::typeId,
                                       Gradient::Context::typeId,
                                       SyntheticClassifier::Context::typeId};
  EXPECT_EQ(ids.size(), 7u);
}

TEST(SearchContexts, GetCreatesOnceAndKeepsFields) {
  Picture picture(defaultOpts(64, 64), 0.45);
  Smoothness::Context* first = getContext<Smoothness::Context>(picture);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->smoothness, 0.0);
  // A value other than the initial 0.0 marks this object, so a second request that rebuilt or
  // reset it would be noticed.
  first->smoothness = 0.7;
  Smoothness::Context* second = getContext<Smoothness::Context>(picture);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->smoothness, 0.7);
}

TEST(SearchContexts, TilesHoldIndependentContexts) {
  Picture picture(defaultOpts(64, 64), 0.45);
  ASSERT_GE(picture.tileSet.tiles.size(), 2u);
  Tile& a = *picture.tileSet.tiles[0];
  Tile& b = *picture.tileSet.tiles[1];
  Gradient::Context* ga = getContext<Gradient::Context>(a);
  Gradient::Context* gb = getContext<Gradient::Context>(b);
  EXPECT_NE(ga, gb);
  ga->gradient = 0.5;
  EXPECT_EQ(gb->gradient, 0.0);
}

TEST(SearchContexts, FindNeverCreates) {
  Picture picture(defaultOpts(64, 64), 0.45);
  // The constructor may already have stored contexts, so the picture is compared by size, while
  // the tile's registry is expected to be empty.
  const std::size_t before = picture.registry.size();
  EXPECT_EQ(findContext<Edge::Context>(picture), nullptr);
  EXPECT_EQ(picture.registry.size(), before);
  Tile& tile = *picture.tileSet.tiles[0];
  EXPECT_EQ(findContext<SyntheticClassifier::Context>(tile), nullptr);
  EXPECT_TRUE(tile.registry.empty());
  Edge::Context* made = getContext<Edge::Context>(picture);
  EXPECT_EQ(findContext<Edge::Context>(picture), made);
}

TEST(SearchContexts, EmptyEntryIsFilledOnTheNextRequest) {
  // What a failed creation leaves behind: the key with an empty pointer.
  Picture picture(defaultOpts(64, 64), 0.45);
  // operator[] inserts the key itself, so the registry now has an entry that a test for the key
  // alone would take for a finished context.
  picture.registry[Saturation::Context::typeId] = nullptr;
  EXPECT_EQ(findContext<Saturation::Context>(picture), nullptr);
  Saturation::Context* made = getContext<Saturation::Context>(picture);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->satM, 0.0);
  EXPECT_EQ(findContext<Saturation::Context>(picture), made);
}

TEST(SearchContexts, PictureReleasesItsMapsWithItself) {
  // The sanitizer tree reports a leak or a double release here.
  auto picture = std::make_unique<Picture>(defaultOpts(64, 64), 0.45);
  Variance::Context* var = getContext<Variance::Context>(*picture);
  ASSERT_TRUE(allocVarianceMap(*var, 64, 64));
  // The map has one cell for each 4 x 4 pixels, so 64 / 4 gives 16 both ways.
  EXPECT_EQ(var->rows, 16);
  EXPECT_EQ(var->cols, 16);
  searchtest::Plane flat(64, 64, 200);
  picture->setPixels(flat.px.data(), flat.px.size());
  ASSERT_TRUE(calcEdgeMap(*picture));
  // Both maps must exist before the reset, otherwise the test would release nothing of interest.
  ASSERT_NE(findContext<Edge::Context>(*picture)->map, nullptr);
  // Destroys the picture together with its contexts; var dangles from here on.
  picture.reset();
}

}  // namespace
