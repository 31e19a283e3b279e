#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pquikit/layer.h"
#include "pquikit/text.h"

class PQJobCounters;

// What the gauge shows, from the operation monitor's state.
enum PQProgressDisplayMode : int32_t {
  PQProgressDisplayModeIdle = 0,            // nothing to show
  PQProgressDisplayModePreflight = 1,       // counting, not shown yet
  PQProgressDisplayModePreflightShown = 2,  // counting: the ring spins
  PQProgressDisplayModeProgress = 3,        // processing, aborting, finished
  PQProgressDisplayModeCompleted = 4,       // the result
};

// The texts of the dial for a set of shown values.
struct PQProgressDisplayTexts {
  QString savedAmount;  // "000.00" while idle or counting
  QString savedLabel;   // "MB SAVED"
  QString photoCount;
  QString percent;
  bool operator==(const PQProgressDisplayTexts&) const = default;
};

// The round gauge of the main screen, 210 x 210: a dark dial with a ring that fills
// clockwise with the share of items done (or spins while counting), the bytes saved in the
// middle, the photo count and the reduction above them. Every change of the four numbers
// runs over 1.0 s from the value shown, unless the change is made with implicit actions
// disabled. Main thread only.
class PQMainProgressDisplay : public pq::kit::Layer {
 public:
  static constexpr double kSize = 210;
  static constexpr double kSpinDuration = 0.5;
  static constexpr const char* kSpinAnimationKey = "spin-animation";

  PQMainProgressDisplay();

  // "progressFraction", "reductionByteCount", "reductionPercent", "photoCount".
  static const std::vector<std::string>& animatableProperties();
  static int32_t modeForMonitorState(int32_t state);
  static PQProgressDisplayTexts textsForValues(double reductionByteCount, double reductionPercent, double photoCount,
                                               int32_t mode);

  // Model values; setting an unchanged value changes nothing (no animation either).
  double progressFraction() const { return doubleValue("progressFraction"); }
  void setProgressFraction(double fraction) { setNumber("progressFraction", fraction); }
  double reductionByteCount() const { return doubleValue("reductionByteCount"); }
  void setReductionByteCount(double bytes) { setNumber("reductionByteCount", bytes); }
  double reductionPercent() const { return doubleValue("reductionPercent"); }
  void setReductionPercent(double percent) { setNumber("reductionPercent", percent); }
  double photoCount() const { return doubleValue("photoCount"); }
  void setPhotoCount(double count) { setNumber("photoCount", count); }
  int32_t mode() const { return mode_; }
  void setMode(int32_t mode);
  bool isSpinning() const { return isSpinning_; }

  // Shows a monitor state with the job's counters (none: all 0) and the photo count to
  // show. Without animation every running animation goes first, the spin too, and the
  // numbers jump. The spin runs exactly in the counting-shown mode.
  void adjustToOperationMonitorState(int32_t state, const PQJobCounters* counters, uint64_t photoCount, bool animate);
  void startSpinning();
  void stopSpinning();

  // The texts for the values shown now.
  PQProgressDisplayTexts shownTexts() const;

  void draw(pq::kit::Canvas& canvas) override;
  void drawGauge(pq::kit::Canvas& canvas, double fraction, int32_t mode);
  void drawReductionByteCount(pq::kit::Canvas& canvas, double bytes, int32_t mode);
  void drawPhotoCount(pq::kit::Canvas& canvas, double count, int32_t mode);
  void drawReductionPercent(pq::kit::Canvas& canvas, double percent, int32_t mode);
  // The string centred on the layer's middle moved by dx, its bottom edge at dy.
  void drawString(pq::kit::Canvas& canvas, const QString& string, const pq::kit::TextAttributes& attributes,
                  pq::kit::Size offset);

  std::optional<pq::kit::Animation> actionForKey(std::string_view key) override;

 private:
  void setNumber(std::string_view key, double value);

  int32_t mode_ = PQProgressDisplayModeIdle;
  bool isSpinning_ = false;
};
