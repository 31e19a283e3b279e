#pragma once

#include "pquikit/canvas.h"
#include "pquikit/color.h"
#include "pquikit/geometry.h"

// The round gauge's two drawings, in the canvas's y-up coordinates (angles counted
// counter-clockwise from the positive x axis).

// A crescent over the upper half of the dial: the upper half circle of the rectangle inset
// by lineWidth / 2, less a circle `drop` lower whose ends lie `inset` inside its ends.
void pq_draw_gauge_rim(pq::kit::Canvas& canvas, pq::kit::Color color, float lineWidth, float drop, float inset,
                       const pq::kit::Rect& rect);

// The ring: a track in the medium text colour open by gapAngle at the bottom, over it in
// `color` either five spinning dashes turned by the fraction (spin) or the part done,
// growing clockwise from the gap's left end. A notchWidth square at the bottom centre is
// left out for the button below.
void pq_draw_gauge_arc(pq::kit::Canvas& canvas, pq::kit::Color color, bool spin, float lineWidth, float fraction,
                       float gapAngle, float notchWidth, const pq::kit::Rect& rect);
