/*
 * Draws the round progress gauge with its saved amount, photo count and percentage. A monitor
 * report enters through adjustToOperationMonitorState, which turns the state into a mode and
 * writes four numbers under animatable keys. draw takes the presentation values of those keys, so
 * arc and texts follow a running animation instead of jumping to the final figures. The mode is
 * compared by numeric order throughout, so renumbering its constants would change colours and
 * texts.
 */
#include "pqui/PQMainProgressDisplay.h"

#include <algorithm>
#include <cmath>

#include "PQDisplayHelpers.h"
#include "pqui/PQLocalizedText.h"
#include "pqcore/PQJobCounters.h"
#include "pqcore/PQUtilities.h"
#include "pqui/PQGaugeDrawing.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/path.h"

using pq::kit::Animation;
using pq::kit::Canvas;
using pq::kit::Color;
using pq::kit::Font;
using pq::kit::Size;
using pq::kit::TextAttributes;

namespace {

constexpr double kLineWidth = 6;
constexpr double kRimDrop = 8;
constexpr double kRimInset = 3;
constexpr double kGapAngle = 34;
constexpr double kNotchWidth = 61;
constexpr double kSmallKern = 1.0;

// The platform's light grey: white at two thirds.
Color light_grey() { return Color::white(2.0 / 3.0); }

TextAttributes attributes(const char* face, double points, Color color, double kern = 0) {
  TextAttributes a;
  a.font = Font::named(face, points);
  a.color = color;
  a.kern = kern;
  return a;
}

// Clamped before the cast, since converting a negative double to an unsigned type is undefined.
// The fraction is cut off: 12.9 gives 12, -3 gives 0.
uint64_t whole(double value) { return static_cast<uint64_t>(std::max(0.0, value)); }

}  // namespace

PQMainProgressDisplay::PQMainProgressDisplay() {
  for (const std::string& key : animatableProperties()) declareKey(key, 0);
  setBounds({0, 0, kSize, kSize});
  setNeedsDisplay();
}

const std::vector<std::string>& PQMainProgressDisplay::animatableProperties() {
  static const std::vector<std::string> names{"progressFraction", "reductionByteCount", "reductionPercent",
                                              "photoCount"};
  return names;
}

// States 3, 4 and 5 share one look. A number not listed here reads as idle.
int32_t PQMainProgressDisplay::modeForMonitorState(int32_t state) {
  switch (state) {
    case 1:
      return PQProgressDisplayModePreflight;
    case 2:
      return PQProgressDisplayModePreflightShown;
    case 3:
    case 4:
    case 5:
      return PQProgressDisplayModeProgress;
    case 6:
      return PQProgressDisplayModeCompleted;
    default:
      return PQProgressDisplayModeIdle;
  }
}

void PQMainProgressDisplay::setNumber(std::string_view key, double value) {
  // An exact comparison: a report that repeats the same figure does not reach setValue.
  if (doubleValue(key) != value) setValue(key, value);
}

void PQMainProgressDisplay::setMode(int32_t mode) {
  if (mode == mode_) return;
  mode_ = mode;
  // The mode is a plain member and not one of the animatable keys, so the redraw has to be asked
  // for here.
  setNeedsDisplay();
}

// Without counters the fraction, bytes and percent go to zero, while photos comes in separately
// and is still shown.
void PQMainProgressDisplay::adjustToOperationMonitorState(int32_t state, const PQJobCounters* counters,
                                                          uint64_t photos, bool animate) {
  const int32_t mode = modeForMonitorState(state);
  // Opened only for an unanimated update. It has to span the setters below, and reset() closes it
  // before the spin is added.
  std::optional<pq::kit::Transaction::Scope> still;
  if (!animate) {
    // This takes the spin away too, so the flag is cleared by hand. Left set, it would make
    // startSpinning return early and the ring would stand still.
    removeAllAnimations();
    isSpinning_ = false;
    still.emplace(true);
  }
  // Leaving the spin first lets the ring count on from what it showed before, not from
  // wherever the dashes were.
  if (mode != PQProgressDisplayModePreflightShown) stopSpinning();
  setMode(mode);
  setProgressFraction(counters ? counters->itemsFraction() : 0);
  setReductionByteCount(counters ? static_cast<double>(counters->bytesDifference()) : 0);
  setReductionPercent(counters ? counters->bytesDifferenceFraction() * 100 : 0);
  setPhotoCount(static_cast<double>(photos));
  still.reset();
  if (mode == PQProgressDisplayModePreflightShown) startSpinning();
}

void PQMainProgressDisplay::startSpinning() {
  // Repeated reports in the same mode leave the running spin alone instead of starting it again
  // from zero.
  if (isSpinning_) return;
  isSpinning_ = true;
  // The spin drives the key the arc is drawn from, but under an animation key of its own, so
  // stopSpinning can remove just this one.
  Animation spin = Animation::basic("progressFraction", 0.0, 1.0, kSpinDuration);
  spin.repeatCount = pq::kit::kRepeatForever;
  addAnimation(std::move(spin), kSpinAnimationKey);
}

void PQMainProgressDisplay::stopSpinning() {
  if (!isSpinning_) return;
  isSpinning_ = false;
  removeAnimation(kSpinAnimationKey);
}

PQProgressDisplayTexts PQMainProgressDisplay::textsForValues(double bytes, double percent, double photos,
                                                             int32_t mode) {
  PQProgressDisplayTexts texts;
  std::string unit;
  texts.savedAmount =
      QString::fromStdString(pq_format_byte_size_two_decimals(&unit, mode <= PQProgressDisplayModePreflightShown, bytes));
  // The unit is filled in by the formatting call above, so this line has to come after it.
  texts.savedLabel = pq_localized_text("%@ SAVED").replace("%@", QString::fromStdString(unit));
  const bool counting = mode <= PQProgressDisplayModePreflight;
  const uint64_t count = whole(photos);
  // Only a zero gets the padded form, and only in the early modes: 0 shows as "000", but 7 shows
  // as "7".
  texts.photoCount = counting && count == 0 ? QStringLiteral("000") : QString::number(count);
  // Rounded before the cut, so 49.6 shows as 50%. A value of 0.4 rounds to 0 and reads "00%" while
  // counting, "0%" in the later modes.
  const uint64_t p = whole(std::round(percent));
  texts.percent = counting && p == 0 ? QStringLiteral("00%") : QString::number(p) + QLatin1Char('%');
  return texts;
}

// Uses the same presentation values as draw, so during an animation it gives the texts of that
// moment, not the final ones.
PQProgressDisplayTexts PQMainProgressDisplay::shownTexts() const {
  return textsForValues(presentationDouble("reductionByteCount"), presentationDouble("reductionPercent"),
                        presentationDouble("photoCount"), mode_);
}

void PQMainProgressDisplay::draw(Canvas& canvas) {
  // The ground goes first because it covers the whole oval; the gauge and the texts are painted
  // over it.
  canvas.fill(pq::kit::Path::oval(bounds()), pq_darkWindowBackgroundColor());
  drawGauge(canvas, presentationDouble("progressFraction"), mode_);
  drawReductionByteCount(canvas, presentationDouble("reductionByteCount"), mode_);
  drawPhotoCount(canvas, presentationDouble("photoCount"), mode_);
  drawReductionPercent(canvas, presentationDouble("reductionPercent"), mode_);
}

void PQMainProgressDisplay::drawGauge(Canvas& canvas, double fraction, int32_t mode) {
  Color arc = Color::black();
  // The test that picks the grey also sets the flag handed to the arc below, so colour and arc
  // style change together.
  if (mode == PQProgressDisplayModePreflightShown) arc = light_grey();
  if (mode >= PQProgressDisplayModeProgress) arc = pq_gaugeColor();
  pq_draw_gauge_rim(canvas, pq_gaugeRimColor(), kLineWidth, kRimDrop, kRimInset, bounds());
  pq_draw_gauge_arc(canvas, arc, mode == PQProgressDisplayModePreflightShown, kLineWidth, static_cast<float>(fraction),
                    kGapAngle, kNotchWidth, bounds());
}

void PQMainProgressDisplay::drawReductionByteCount(Canvas& canvas, double bytes, int32_t mode) {
  // The zeros stand in for values whose texts are not used here; each text drawer reads only its
  // own fields of the result.
  const PQProgressDisplayTexts texts = textsForValues(bytes, 0, 0, mode);
  const Color amount = mode >= PQProgressDisplayModeProgress ? pq_gaugeColor() : Color::black();
  drawString(canvas, texts.savedAmount, attributes("Lato-Light", 42, amount), {0, 80});
  drawString(canvas, texts.savedLabel, attributes("Roboto-Light", 13, pq_mediumTextColor(), kSmallKern), {0, 62});
}

void PQMainProgressDisplay::drawPhotoCount(Canvas& canvas, double count, int32_t mode) {
  const PQProgressDisplayTexts texts = textsForValues(0, 0, count, mode);
  // The count takes the gauge colour one mode earlier than the amount and the percentage, which
  // wait for the progress mode.
  const Color color = mode >= PQProgressDisplayModePreflightShown ? pq_gaugeColor() : Color::black();
  drawString(canvas, texts.photoCount, attributes("Lato-Light", 12.5, color, kSmallKern), {-33, 154});
  drawString(canvas, pq_localized_text("PHOTOS"), attributes("Roboto-Light", 9.5, pq_mediumTextColor(), kSmallKern),
             {-33, 138});
}

void PQMainProgressDisplay::drawReductionPercent(Canvas& canvas, double percent, int32_t mode) {
  const PQProgressDisplayTexts texts = textsForValues(0, percent, 0, mode);
  Color color = Color::black();
  if (mode == PQProgressDisplayModePreflightShown) color = light_grey();
  if (mode >= PQProgressDisplayModeProgress) color = pq_gaugeColor();
  drawString(canvas, texts.percent, attributes("Lato-Light", 12.5, color, kSmallKern), {38, 154});
  drawString(canvas, pq_localized_text("REDUCED"), attributes("Roboto-Light", 9.5, pq_mediumTextColor(), kSmallKern),
             {38, 138});
}

void PQMainProgressDisplay::drawString(Canvas& canvas, const QString& string, const TextAttributes& attributes,
                                       Size offset) {
  pq_draw_centred_string(canvas, bounds(), string, attributes, offset.width, offset.height);
}

// The four number keys count towards a new value through a shared action. Other keys keep the base
// layer's behaviour.
std::optional<Animation> PQMainProgressDisplay::actionForKey(std::string_view key) {
  const auto& names = animatableProperties();
  if (std::find(names.begin(), names.end(), key) != names.end()) return pq_counting_action(*this, key);
  return Layer::actionForKey(key);
}
