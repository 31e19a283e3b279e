#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "pquikit/layer.h"
#include "pquikit/text.h"

// The lifetime savings line at the top of the main screen, 140 x 56: the amount in large
// digits (from megabytes up) over "TOTAL <unit> SAVED". A new byte count counts up over
// 1.0 s from the value shown, unless set with implicit actions disabled. Main thread only.
class PQTotalSavingsDisplay : public pq::kit::Layer {
 public:
  PQTotalSavingsDisplay();

  double byteCount() const { return doubleValue("byteCount"); }
  void setByteCount(double bytes);

  // The two lines for a byte count: the amount and "TOTAL <unit> SAVED".
  static std::pair<QString, QString> textsForByteCount(double bytes);

  void draw(pq::kit::Canvas& canvas) override;
  // The string centred horizontally with its bottom edge at y.
  void drawString(pq::kit::Canvas& canvas, const QString& string, const pq::kit::TextAttributes& attributes, float y);

  std::optional<pq::kit::Animation> actionForKey(std::string_view key) override;
};
