/*
 * Converts between 0-255 integer channels, the kit's fractional channels and QColor; rgb255
 * divides red, green and blue by 255 but takes alpha as already fractional.
 */
#include "pquikit/color.h"

namespace pq::kit {

Color Color::rgb255(int r, int g, int b, double a) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

QColor Color::toQt() const { return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)); }

Color Color::fromQt(const QColor& c) { return {c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }

}  // namespace pq::kit
