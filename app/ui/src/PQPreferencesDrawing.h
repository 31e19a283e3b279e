#pragma once

#include "pquikit/canvas.h"
#include "pquikit/geometry.h"

class PQSimpleColorView;

// The preferences window's ground: the light body and the dark header band inside one
// rounded outline, with the window's title in the band.
void pq_draw_preferences_window_background(PQSimpleColorView& view, pq::kit::Canvas& canvas,
                                           const pq::kit::Rect& bounds);
