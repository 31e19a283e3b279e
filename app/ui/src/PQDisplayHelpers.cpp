/*
 * Provides the counting animation and the centred text drawing.
 */
#include "PQDisplayHelpers.h"

#include <string>

pq::kit::Animation pq_counting_action(const pq::kit::Layer& layer, std::string_view key) {
  constexpr double kCountingDuration = 1.0;
  // Starting from the value on screen lets a number that is still counting go on without a jump.
  const auto shown = static_cast<float>(layer.presentationDouble(key));
  return pq::kit::Animation::basic(std::string(key), static_cast<double>(shown), std::nullopt, kCountingDuration);
}

void pq_draw_centred_string(pq::kit::Canvas& canvas, const pq::kit::Rect& bounds, const QString& string,
                            const pq::kit::TextAttributes& attributes, double dx, double y) {
  const pq::kit::AttributedString text(string, attributes);
  const pq::kit::Size size = text.size();
  // Centring uses the measured width, so the extra point extends only to the right.
  canvas.drawText(text, {bounds.midX() - size.width / 2 + dx, y, size.width + 1, size.height});
}
