#pragma once

#include "pquikit/canvas.h"
#include "pquikit/geometry.h"

// The application's emblem: a teal tile with a photo held in a press. Drawn from shapes
// scaled to the rect (the largest centred square in it), so it serves every size from a
// 16-pixel icon up; the picture "can_big" is this drawing at its table size.
void pq_draw_application_emblem(pq::kit::Canvas& canvas, const pq::kit::Rect& rect);
