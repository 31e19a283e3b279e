/*
 * Shows a byte count as a large number above a small label that names its unit. The count is a
 * declared layer key, so setting it can start a counting animation, and draw formats whatever
 * value that animation has reached.
 */
#include "pqui/PQTotalSavingsDisplay.h"

#include "PQDisplayHelpers.h"
#include "pqui/PQLocalizedText.h"
#include "pqcore/PQUtilities.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"

using pq::kit::Canvas;
using pq::kit::Font;
using pq::kit::TextAttributes;

namespace {
constexpr const char* kByteCount = "byteCount";
}  // namespace

PQTotalSavingsDisplay::PQTotalSavingsDisplay() {
  // Declared before anything reads or sets the key, with a start value of 0.
  declareKey(kByteCount, 0);
  setBounds({0, 0, 140, 56});
  setNeedsDisplay();
}

void PQTotalSavingsDisplay::setByteCount(double bytes) { setValue(kByteCount, bytes); }

std::pair<QString, QString> PQTotalSavingsDisplay::textsForByteCount(double bytes) {
  std::string unit;
  // This call also fills in unit, so it must run before the label is built; with unit "GB" the
  // English label reads "TOTAL GB SAVED".
  const QString amount = QString::fromStdString(pq_format_byte_size_two_decimals(&unit, false, bytes));
  return {amount, pq_localized_text("TOTAL %@ SAVED").replace("%@", QString::fromStdString(unit))};
}

void PQTotalSavingsDisplay::draw(Canvas& canvas) {
  canvas.fill(bounds(), pq_darkWindowBackgroundColor());
  // Reads the presented value rather than the one last set, so the number and its unit both change
  // as the count runs.
  const auto [amount, label] = textsForByteCount(presentationDouble(kByteCount));
  TextAttributes big;
  big.font = Font::named("Lato-Light", 35);
  big.color = pq_lightTextColor();
  drawString(canvas, amount, big, 16);
  TextAttributes small;
  small.font = Font::named("Roboto-Light", 12);
  small.color = pq_mediumTextColor();
  small.kern = 0.5;
  drawString(canvas, label, small, 0);
}

void PQTotalSavingsDisplay::drawString(Canvas& canvas, const QString& string, const TextAttributes& attributes,
                                       float y) {
  pq_draw_centred_string(canvas, bounds(), string, attributes, 0, y);
}

std::optional<pq::kit::Animation> PQTotalSavingsDisplay::actionForKey(std::string_view key) {
  if (key == kByteCount) return pq_counting_action(*this, key);
  return Layer::actionForKey(key);
}
