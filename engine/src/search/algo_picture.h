// The analysed picture, its tile grid and the tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "search/algo_context.h"
#include "search/laq_opts.h"

namespace Algo {

class Picture;

class Tile {
 public:
  class Context : public Algo::Context {};

  Tile(Picture* owner, int x0, int y0, int w, int h) : picture(owner), x(x0), y(y0), width(w), height(h) {}

  // The tile's top-left pixel in the luma plane and that plane's row step.
  const std::uint8_t* pixels() const;
  int step() const;

  ContextRegistry registry;
  Picture* picture;  // not owned
  int x;
  int y;
  int width;  // evaluated area, from the origin
  int height;
};

class Picture {
 public:
  class Context : public Algo::Context {};

  // Picture-wide settings of the synthetic classification.
  class Config : public Context {
   public:
    static const std::uint32_t typeId;
    int op_stp = 0;
    int STPperTile = 0;
    double STPThreshold = 0.0;
    double qualTHR = 0.0;
    double unused = 0.0;
  };

  struct TileSet {
    Picture* picture = nullptr;
    std::vector<std::shared_ptr<Tile>> tiles;  // column by column, each top to bottom
    int tileSize = 0;
    int ignore_dsq = 0;
    int overlap = 0;
    int m_imTwidth = 0;  // global mode
    int m_imTheight = 0;
    int width_in_tiles = 0;
    int height_in_tiles = 0;
    int lastTileHeight = 0;  // global mode
    int lastTileWidth = 0;
    int lumaWidth = 0;  // rounded up to whole blocks
    int lumaHeight = 0;
  };

  // Builds the tile grid; an image too small for it sets the pipeline's
  // copy or skip flag, stores 32775 and raises Exceptions::Failure.
  Picture(const pqtrans_laq_opts& options, double threshold);
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // The luma plane, imageWidth x imageHeight pixels, row step imageWidth.
  void setPixels(const std::uint8_t* plane, std::size_t size);

  int width() const { return opts.imageWidth; }
  int height() const { return opts.imageHeight; }

  ContextRegistry registry;
  TileSet tileSet;
  pqtrans_laq_opts opts;
  const std::uint8_t* pixels = nullptr;
  std::size_t pixelCount = 0;
};

// Tile size and counts of the grid (pqtrans_SetTileSize); false when the
// grid is unusable.
bool setTileSize(Picture::TileSet& set, const pqtrans_laq_opts& opts, Picture::Config& cfg);
// Appends the tiles of a valid grid.
void buildTileList(Picture::TileSet& set, const pqtrans_laq_opts& opts);

template <class K>
K* getContext(Picture& holder) {
  static_assert(std::is_base_of_v<Picture::Context, K>);
  return getContextIn<K>(holder.registry);
}

template <class K>
K* getContext(Tile& holder) {
  static_assert(std::is_base_of_v<Tile::Context, K>);
  return getContextIn<K>(holder.registry);
}

template <class K>
K* findContext(const Picture& holder) {
  static_assert(std::is_base_of_v<Picture::Context, K>);
  return findContextIn<K>(holder.registry);
}

template <class K>
K* findContext(const Tile& holder) {
  static_assert(std::is_base_of_v<Tile::Context, K>);
  return findContextIn<K>(holder.registry);
}

}  // namespace Algo
