// Block quality metric: how close a re-quantized tile is to the source (1 = identical).
#pragma once

#include <cstdint>

#include "search/algo_picture.h"

namespace Algo {

struct JQResult {
  double qualS;
  double psnrScore;
  double blockiness;
  double texture;
};

// diff: at least w x h 16-bit values; recon: w x h pixels, row step w.
double myJQeval(std::int16_t* diff, const Tile& tile, const std::uint8_t* recon);
int myJQevalBlck(std::int16_t* diff, JQResult& out, const std::uint8_t* src, const std::uint8_t* recon, int w, int h,
                 int srcStep, int synthetic, const Tile& tile);
double cellPsnr(std::int16_t* diff, const std::uint8_t* src, const std::uint8_t* recon, int w, int h, int cw, int ch,
                int srcStep, double* cells, double& lowest);
double psnrScore(const std::int16_t* diff, const Tile& tile, int synthetic, double& sse, int w, int h, double lowest,
                 int cw, int ch, const double* cells);
double blockinessScore(const std::int16_t* diff, const Tile& tile, int w, int h);
double textureScore(const Tile& tile, int w, int h, const std::uint8_t* recon, double psnr);
float blockMad(const std::uint8_t* px, int n, int step);

}  // namespace Algo
