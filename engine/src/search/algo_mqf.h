// Per-tile search of the quality factor (MQF, 0..100, higher is finer).
#pragma once

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace Algo {

// The state of the search lies in public fields, and only the iteration limit is private, so code
// that holds an object can read and change that state between calls.
class MqfLogic {
 public:
  MqfLogic(int quality, bool laqspl, int secant, int secantCoarse, int minIQSymbol, double absMinMQF,
           double op_smqf, int maxIter);

  bool pqtrans_allocate_MQF_array(int lumaWidth, int lumaHeight, int widthInTiles, int heightInTiles);
  void tileStart(int row, int col);
  void pqtrans_set_min_max_MQF();
  // Being const, this lookup leaves the search state as it was; the caller passes in the iteration
  // number.
  bool visited(int num_iter, double mqf) const;
  // The score of an earlier evaluation at mqf (0 when none matched).
  double visitedScore(int num_iter, double mqf) const;
  // Both mqf and finished are references, so a call may change the caller's next factor and end
  // its loop; read them again afterwards.
  void update(int num_iter, double& mqf, bool& finished, double score, double t, double tol);
  void confidence(double m, int col, int row, int evaluations);
  void repairLastRowCol();
  void smooth(bool enabled, double imageMQF);
  void expandBlocks(int widthInBlocks, int heightInBlocks, int tileSize);
  void logMap(const std::vector<std::vector<double>>& map, const char* title) const;

  int quality;
  bool laqspl;
  double absMinMQF;
  int secant;
  int secantCoarse;
  int width_in_tiles = 0;
  int height_in_tiles = 0;
  double minMQF = 0.0;
  double maxMQF = 0.0;
  double MQF = 0.0;
  double orgMQF = 0.0;
  double LAQconfidence = 0.5;
  double firstStepSize = 8.0;
  double lowerMQF = 0.0;
  double upperMQF = 0.0;
  double minMQFstatic = 0.0;
  double maxMQFstatic = 0.0;
  int sizeprevval = 0;
  std::vector<std::pair<double, double>> prevval;
  std::vector<std::vector<double>> tileMap;
  std::vector<std::vector<double>> smoothedMap;
  std::vector<std::vector<double>> blockMap;
  // Keyed by the exact double: two factors that differ only in the last bit get separate entries
  // of 3 x 64 integers.
  std::map<double, std::array<std::array<int, 64>, 3>> matrixCache;

 private:
  double smallestPassing(int num_iter, double t) const;
  // A const step that cannot touch the object, so its result reaches the caller only through the
  // return value, finished and chosen.
  double secantStep(int num_iter, double mqf, double score, double t, bool& finished, double& chosen) const;
  int maxIter_;
};

// Per-level tables; the coarseness column k is 1..8.
double startMqf(int quality, int k);

}  // namespace Algo
