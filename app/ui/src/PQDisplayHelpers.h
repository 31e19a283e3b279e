#pragma once

#include <QString>
#include <string_view>

#include "pquikit/animation.h"
#include "pquikit/canvas.h"
#include "pquikit/layer.h"
#include "pquikit/text.h"

// What the gauge and the savings line share.

// The implicit action of their numbers: from the value shown now (as a float) to the
// newly set one over 1.0 s.
pq::kit::Animation pq_counting_action(const pq::kit::Layer& layer, std::string_view key);

// The string measured and drawn at its size, centred on the bounds' middle moved by dx,
// with its bottom edge at y.
void pq_draw_centred_string(pq::kit::Canvas& canvas, const pq::kit::Rect& bounds, const QString& string,
                            const pq::kit::TextAttributes& attributes, double dx, double y);
