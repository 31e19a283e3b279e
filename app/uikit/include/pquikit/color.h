#pragma once

#include <QColor>

namespace pq::kit {

// A device RGB colour with alpha, each component 0..1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  bool operator==(const Color&) const = default;

  // Components given as n / 255, divided in single precision as the palette is defined.
  static Color rgb255(int red, int green, int blue, double alpha = 1.0);
  static Color white(double level = 1.0, double alpha = 1.0) { return {level, level, level, alpha}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color clear() { return {0, 0, 0, 0}; }

  Color withAlpha(double a) const { return {red, green, blue, a}; }
  QColor toQt() const;
  static Color fromQt(const QColor& c);
};

}  // namespace pq::kit
