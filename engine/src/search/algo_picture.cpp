/*
 * Turns image size and options into a grid of tiles, each of which points back to its picture.
 * Construction runs in a fixed order: choose the tile size and counts, refuse an unusable grid by
 * throwing, list the tiles, then derive the picture-wide thresholds. The tile-size step also
 * writes the two STP settings into the shared Config, which the per-tile classification reads
 * later. Pixels are not needed to build the grid; they are attached afterwards, and tile addresses
 * are valid only from then on.
 */
#include "search/algo_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "search/laq_log.h"
#include "search/search_exceptions.h"

namespace Algo {

const std::uint32_t Picture::Config::typeId = takeContextTypeId();

// Needs setPixels first. The factors are widened before the multiplication so that the offset is
// not computed in int: x=64, y=128 in an image 1000 wide gives 128064.
const std::uint8_t* Tile::pixels() const {
  return picture->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->width()) +
         static_cast<std::size_t>(x);
}

int Tile::step() const { return picture->width(); }

namespace {

// Count of tiles of side tileSize needed to cover extent pixels.
int tilesToCover(int extent, int tileSize) {
  // The guard keeps a zero tile size out of the division. The sum is taken in 64 bits so that
  // rounding up cannot overflow: 1000 pixels in tiles of 256 give 1255 / 256 = 4.
  if (extent <= 0 || tileSize <= 0) return 0;
  return static_cast<int>((static_cast<std::int64_t>(extent) + tileSize - 1) / tileSize);
}

// The evaluated side of a column or row before the image edge cuts it.
int evaluatedSide(const Picture::TileSet& set, const pqtrans_laq_opts& opts) {
  const int t = set.tileSize;
  if (opts.op_dsq == 1 && !set.ignore_dsq) return t / 2;
  // Half the tile, held to 160..256: a tile of 256 gives 160, one of 512 gives 256. On small tiles
  // the result exceeds the tile, so buildTileList must cut it.
  if (opts.op_dsq == 2 && !set.ignore_dsq) return std::min(std::max(t / 2, 160), 256);
  return t;
}

void logOptions(const pqtrans_laq_opts& opts) {
  laqLog("pqtrans_do_trs_init() opts:\n");
  laqLog("laq=%d\n", opts.op_laq);
  laqLog("dsq=%d\n", opts.op_dsq);
  laqLog("ats=%d\n", opts.op_ats);
  laqLog("stp=%d\n", opts.op_stp);
  laqLog("nqm=%d\n", opts.op_nqm);
  laqLog("stc=%d\n", opts.op_stc);
  laqLog("laqspl=%d\n", opts.op_laqspl);
  laqLog("lmc=%d\n", opts.op_lmc);
}

// A null sink means the caller does not want that flag.
void setSink(int* sink, int value) {
  if (sink) *sink = value;
}

// Never returns. The flags and the error code are stored before the throw, as nothing after it
// would run.
[[noreturn]] void refuseGrid(const Picture::TileSet& set, const pqtrans_laq_opts& opts) {
  laqLogLevel(8, "Input image resolution for transcoding too low.");
  if (opts.op_laq == 0)
    laqLogLevel(8, "Failed to transcode!!! Image tile size is %dx%d, lower than the minimum tile size (8x8)",
                set.m_imTwidth, set.m_imTheight);
  else
    laqLogLevel(8, "Failed to transcode!!! Image size is %dx%d, lower than the minimum image size (32x32)",
                opts.imageWidth, opts.imageHeight);
  // Only a requested resize whose gfDCTSourceIsIQ is 1 sets the skip flag; the other cases set the
  // copy flag.
  if (opts.resizeRequested == 1) {
    laqLogLevel(8, " Resizing input file without transcoding");
    laqLogLevel(8, " gfDCTSourceIsIQ=%d", opts.gfDCTSourceIsIQ);
    if (opts.gfDCTSourceIsIQ == 1)
      setSink(opts.skipSink, 1);
    else
      setSink(opts.copySink, 1);
  } else {
    laqLogLevel(8, " Copying input file to output file");
    setSink(opts.copySink, 1);
  }
  setSink(opts.errorSink, 32775);
  throw Exceptions::Failure("image too small for the tile grid");
}

}  // namespace

// The fields are filled in even when the result is false, because refuseGrid prints the global
// tile size from them.
bool setTileSize(Picture::TileSet& set, const pqtrans_laq_opts& opts, Picture::Config& cfg) {
  set.tileSize = 0;
  set.ignore_dsq = 0;
  set.overlap = 0;
  cfg.op_stp = opts.op_stp;
  cfg.STPperTile = opts.op_stp == 2 ? 1 : 0;

  const int imW = opts.imageWidth;
  const int imH = opts.imageHeight;

  if (opts.op_laq == 0) {
    // Without tile counts there is no global tile; the grid is refused below.
    set.m_imTwidth = opts.op_nTilesW > 0 ? 8 * (imW / opts.op_nTilesW / 8) : 0;
    // Both divisions truncate, which leaves a multiple of 8: 1000 rows in 3 tiles give 333, then
    // 41 blocks, then 328.
    set.m_imTheight = opts.op_nTilesH > 0 ? 8 * (imH / opts.op_nTilesH / 8) : 0;
    laqLog("pqtrans_SetTileSize() m_imTwidth=%d\n", set.m_imTwidth);
    laqLog("pqtrans_SetTileSize() m_imTheight=%d\n", set.m_imTheight);
  }

  // These sizes come from block counts and may exceed the image; they drive the adaptive tile
  // size, while the tile counts below use the image itself.
  const int w = 8 * opts.lumaWidthInBlocks;
  const int h = 8 * opts.lumaHeightInBlocks;
  set.lumaWidth = w;
  set.lumaHeight = h;

  long tileSize = 0;
  if (opts.op_ats != 0) {
    // The smaller of a fifth of the long side and a quarter of the short side, cut to a multiple
    // of 8. For 1920x1088 that is min(384, 272) = 272, which the clamp below brings to 256.
    const double size1 = 8.0 * std::floor(std::min(std::max(w, h) / 5.0, std::min(w, h) / 4.0) / 8.0);
    // Overrides the STP settings copied from the options above: a small image gets STP 1 for the
    // whole picture. 160x120 gives 30, cut to 24, and lands here.
    if (size1 < 32.0) {
      cfg.op_stp = 1;
      cfg.STPperTile = 0;
    }
    tileSize = std::min(std::max(static_cast<long>(size1), 32L), 256L);
    laqLog("pqtrans_SetTileSize() BR [width,height,size1,*pTileSize,dsq]=[%d,%d,%f,%ld,%d]", w, h, size1,
           tileSize, opts.op_dsq);
    if (opts.op_dsq == 1) {
      // Rounds down to a multiple of 32, so 200 becomes 192 with an overlap of 48. Below 64 the
      // tile is evaluated at full size, which ignore_dsq tells evaluatedSide.
      if (tileSize >= 64) {
        tileSize = 32 * (tileSize / 32);
        set.overlap = static_cast<int>(tileSize / 4);
      } else {
        set.ignore_dsq = 1;
      }
    } else if (opts.op_dsq == 2) {
      if (tileSize < 192) {
        set.ignore_dsq = 1;
      } else {
        set.ignore_dsq = 0;
        // Starts again from the unclamped size1, so tiles may grow beyond 256, up to 512. With
        // size1 = 272 the tile is 256 and the overlap (256 - 160) / 2 = 48; with 600 they are 512
        // and 128.
        tileSize = std::min(32L * static_cast<long>(std::floor(size1 / 32.0)), 512L);
        set.overlap = static_cast<int>((tileSize - std::min(std::max(tileSize / 2, 160L), 256L)) / 2);
      }
    }
    laqLog("pqtrans_SetTileSize() AR [width,height,size1,*pTileSize,dsq,ignore_dsq]=[%d,%d,%f,%ld,%d,%ld]", w,
           h, size1, tileSize, opts.op_dsq, static_cast<long>(set.ignore_dsq));
  } else {
    // The product is 64-bit so that large images do not overflow. The last branch, size 64, covers
    // 65537..262144 pixels.
    const std::int64_t p = static_cast<std::int64_t>(imW) * imH;
    if (p >= 1363149)
      tileSize = 256;
    else if (p >= 262145)
      tileSize = 128;
    else if (p <= 65536)
      tileSize = 32;
    else
      tileSize = 64;
    if (opts.op_dsq != 0) {
      // Taken before the doubling, so the overlap is a quarter of the final tile: 128 gives an
      // overlap of 64 and a tile of 256.
      set.overlap = static_cast<int>(tileSize / 2);
      tileSize *= 2;
    }
  }
  set.tileSize = static_cast<int>(tileSize);

  if (opts.op_laq == 0) {
    set.width_in_tiles = opts.op_nTilesW;
    set.height_in_tiles = opts.op_nTilesH;
  } else {
    set.width_in_tiles = tilesToCover(imW, set.tileSize);
    set.height_in_tiles = tilesToCover(imH, set.tileSize);
  }
  laqLog(
      "pqtrans_SetTileSize() algo.dcthdr.imW, algo.dcthdr.imH, algo.dcthdr.tileSize, width_in_tiles, "
      "height_in_tiles=%d,%d,%ld,%d,%d",
      imW, imH, tileSize, set.width_in_tiles, set.height_in_tiles);

  if (set.width_in_tiles <= 0 || set.height_in_tiles <= 0) return false;
  if (opts.op_laq == 0 && (set.m_imTwidth < 8 || set.m_imTheight < 8)) return false;
  return true;
}

// Expects a grid that setTileSize accepted, since a negative count would turn into a huge reserve.
// Tiles go in column by column, an order analysePicture relies on when it carries flags from tile
// to tile.
void buildTileList(Picture::TileSet& set, const pqtrans_laq_opts& opts) {
  const int t = set.tileSize;
  const int evaluated = evaluatedSide(set, opts);
  set.tiles.clear();
  set.tiles.reserve(static_cast<std::size_t>(set.width_in_tiles) *
                    static_cast<std::size_t>(set.height_in_tiles));

  std::int64_t x = 0;
  for (int i = 0; i < set.width_in_tiles; ++i, x += t) {
    int tileW = t;
    int evalW = evaluated;
    // The last column keeps only whole blocks of 8. With width 1001 and tiles of 256 it starts at
    // 768, has 233 pixels left and keeps 232.
    if (opts.imageWidth < x + t) {
      tileW = 8 * static_cast<int>((opts.imageWidth - x) / 8);
      evalW = std::min(tileW, evalW);
    }
    // The evaluated area never leaves the tile (nor so the image).
    evalW = std::max(std::min(evalW, tileW), 0);

    std::int64_t y = 0;
    for (int j = 0; j < set.height_in_tiles; ++j, y += t) {
      int tileH = t;
      int evalH = evaluated;
      if (opts.imageHeight < y + t) {
        tileH = 8 * static_cast<int>((opts.imageHeight - y) / 8);
        evalH = std::min(tileH, evalH);
        laqLog("cur_tile_height changed from %ld", static_cast<long>(t));
        laqLog(" to %d, algo.qcrop_height=%d", tileH, evalH);
      }
      evalH = std::max(std::min(evalH, tileH), 0);
      // A remainder under 8 pixels yields no tile, so the list can be shorter than columns times
      // rows; do not compute an index into it from a grid position.
      if (evalW > 0 && evalH > 0)
        set.tiles.push_back(
            std::make_shared<Tile>(set.picture, static_cast<int>(x), static_cast<int>(y), evalW, evalH));
    }
  }
}

Picture::Picture(const pqtrans_laq_opts& options, double threshold) : opts(options) {
  // Must precede buildTileList, which copies this pointer into each tile.
  tileSet.picture = this;
  Config& cfg = *getContext<Config>(*this);
  if (!setTileSize(tileSet, opts, cfg)) refuseGrid(tileSet, opts);
  buildTileList(tileSet, opts);

  logOptions(opts);
  // Grows with the square of the image area: 750000 pixels give 0.1 and 1500000 give 0.4. The
  // clamp keeps the threshold within 0.005..0.5, and isUseFIODCT forces the lower end.
  double s = static_cast<double>(opts.imageWidth) * static_cast<double>(opts.imageHeight) / 750000.0;
  if (opts.isUseFIODCT == 1) s = 0.0;
  cfg.STPThreshold = std::max(std::min(s * s, 5.0), 0.05) * 0.1;
  laqLog(
      "pqtrans_do_trs_init() width_in_pixels=%d, height_in_pixels=%d, palgo->op_stp=%d, "
      "palgo->STPperTile=%d, "
      "palgo->STPThreshold=%f",
      opts.imageWidth, opts.imageHeight, cfg.op_stp, cfg.STPperTile, cfg.STPThreshold);
  cfg.qualTHR = threshold;
}

// Stores the pointer without copying, so the buffer must outlive each read through the picture or
// its tiles.
void Picture::setPixels(const std::uint8_t* plane, std::size_t size) {
  pixels = plane;
  pixelCount = size;
}

}  // namespace Algo
