// The scoring set-up of one run: thresholds of the quality level, the
// analysed picture with its tiles, and the calculators of the analyses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "search/algo_analysis.h"
#include "search/algo_picture.h"
#include "search/laq_opts.h"

namespace Algo {

// Pixel sizes of the components, as the DCT header gives them.
struct ComponentSizes {
  int width[4] = {0, 0, 0, 0};
  int height[4] = {0, 0, 0, 0};
};

// Threshold and tolerance per quality level 0..8 (a tenth entry 0 follows).
extern const double kQualityThreshold[10];
extern const double kQualityTolerance[10];
constexpr int kQualityLevels = 9;

class Score {
 public:
  // Raises Exceptions::Failure for a quality level outside the tables or a
  // grid too small for tiles, Exceptions::Value(0) when the variance map
  // cannot be allocated.
  Score(const pqtrans_laq_opts& options, const ComponentSizes& sizes, double YII, double alpha);
  Score(const Score&) = delete;
  Score& operator=(const Score&) = delete;

  std::shared_ptr<Picture> picture;
  double qualTHR = 0.0;
  double tolerance = 0.0;
  double threshold = 0.0;  // qualTHR after its override
  pqtrans_laq_opts opts;
  Saturation saturation;
  SyntheticClassifier classifierHolder;
  Variance variance;
  Edge edge;
  Smoothness smoothness;
};

// Runs the picture and tile analyses once over the reconstructed planes.
// planeY must hold imageWidth x imageHeight pixels; either chroma plane may
// be empty. chromaRead, when given, is called once the chroma planes are no
// longer read, so that the caller may release them. Returns 0.
int analysePicture(Score& score, std::span<const std::uint8_t> planeY, std::span<const std::uint8_t> planeCb,
                   std::span<const std::uint8_t> planeCr, const std::function<void()>& chromaRead = {});

}  // namespace Algo
