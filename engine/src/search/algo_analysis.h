// Picture and tile analyses: variance map, saturation, smoothness, edge map,
// tile gradient statistics and the synthetic-image classifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "search/algo_picture.h"

namespace CorvoAlgo {

class SyntheticClassifier {
 public:
  virtual ~SyntheticClassifier() = default;
};

template <bool B>
class SyntheticClassifier_T;

// Scratch for the neighbour differences of one tile interior; sized once
// for the largest tile of the run.
template <>
class SyntheticClassifier_T<false> : public SyntheticClassifier {
 public:
  explicit SyntheticClassifier_T(int tileSize);

  std::uint32_t bufSize = 0;
  std::vector<std::uint8_t> diffBuf;
  std::vector<std::uint8_t> maxDiffBuf;
};

}  // namespace CorvoAlgo

namespace Algo {

class Variance {
 public:
  class Context : public Picture::Context {
   public:
    static const std::uint32_t typeId;
    ~Context() override;
    float** map = nullptr;
    int rows = 0;  // luma height / 4
    int cols = 0;  // luma width / 4
  };
};

class Saturation {
 public:
  class Context : public Picture::Context {
   public:
    static const std::uint32_t typeId;
    double satM = 0.0;
  };

  // Chroma plane sizes: the first chroma component's is the measurement
  // grid, the second's is only used to read its own plane.
  int wUV = 0;
  int hUV = 0;
  int wCr = 0;
  int hCr = 0;
  double YII = 0.0;
  double alpha = 0.0;
};

class Smoothness {
 public:
  class Context : public Picture::Context {
   public:
    static const std::uint32_t typeId;
    double smoothness = 0.0;
  };
};

class Edge {
 public:
  class Context : public Picture::Context {
   public:
    static const std::uint32_t typeId;
    ~Context() override;
    std::uint8_t* map = nullptr;  // width x height, 255 edge / 0 not
  };
};

class Gradient {
 public:
  class Context : public Tile::Context {
   public:
    static const std::uint32_t typeId;
    double gradient = 0.0;
  };
};

// Per-8x8-block statistics of one tile, raster order.
struct GradientBlocks {
  GradientBlocks(int tileWidth, int tileHeight);
  int nbx;
  int nby;
  std::vector<std::uint8_t> minv;
  std::vector<std::uint8_t> maxv;
  std::vector<std::int32_t> range;
  std::vector<double> ratio;
};

// Holder of the run's classifier object.
class SyntheticClassifier {
 public:
  class Context : public Tile::Context {
   public:
    static const std::uint32_t typeId;
    int STP = 0;
    double qualTHR = 0.0;
    bool skipped = false;
  };

  const pqtrans_laq_opts* opts = nullptr;
  std::shared_ptr<CorvoAlgo::SyntheticClassifier_T<false>> classifier;
};

// Variance map.
bool allocVarianceMap(Variance::Context& ctx, int lumaWidth, int lumaHeight);
void calcVarianceMap(Tile& tile);
float varianceAt(const Tile& tile, int i, int j);
// The same with the picture's variance context already looked up (may be null).
inline float varianceAt(const Variance::Context* ctx, const Tile& tile, int i, int j) {
  if (!ctx || !ctx->map) return 0.0f;
  const int r = tile.y / 4 + i;
  const int c = tile.x / 4 + j;
  if (r < 0 || c < 0 || r >= ctx->rows || c >= ctx->cols) return 0.0f;
  return ctx->map[r][c];
}

// Saturation; the chroma planes are read within the calculator's sizes.
bool calcSaturationMes(const Saturation& params, Picture& picture, std::span<const std::uint8_t> cb,
                       std::span<const std::uint8_t> cr);

// Smoothness.
bool calcSmoothnessMes(Picture& picture);
double smoothnessScore(const std::uint8_t* luma, int width, int height, int step, float* const* varianceRows,
                       bool clamp);

// Edge map.
bool calcEdgeMap(Picture& picture);
int canny(const std::uint8_t* luma, int width, int height, std::uint8_t** map);
// Canny thresholds from the largest squared gradient magnitude of the picture.
void cannyThresholds(std::int32_t largestSquared, float* low, float* high);

// Tile classification and gradient statistics.
void synthTileClassify(SyntheticClassifier& holder, Tile& tile);
double synthTileScore(const std::uint8_t* pixels, int w, int h, int step, std::uint8_t* diffBuf,
                      std::uint8_t* maxDiffBuf);
void calcGradientMes(GradientBlocks& blocks, Tile& tile);

}  // namespace Algo
