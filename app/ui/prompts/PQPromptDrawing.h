#pragma once

// What the prompt screens' drawing blocks share: the default button, the small arrow and
// text buttons at the bottom, and the draw-mode colours.

#include <QString>

#include "pqui/PQButton.h"
#include "pquikit/canvas.h"
#include "pquikit/geometry.h"
#include "pquikit/text.h"

// The single-precision rounding of the layouts: to the nearest whole point, halves away
// from zero.
double pq_prompt_round(double value);

// Lines of white "Roboto-Light" at the size, with the tracking, a fixed line height and
// centred, laid out from the top of the bounds.
void pq_draw_centred_lines(pq::kit::Canvas& canvas, const pq::kit::Rect& bounds, const QString& text, double size,
                           float tracking, float lineHeight);

// The text measured and drawn centred in the rect, one point above the middle:
// (midX - w/2, midY - h/2 + 1), w + 1 by h.
void pq_draw_centred_button_title(pq::kit::Canvas& canvas, const pq::kit::Rect& bounds,
                                  const pq::kit::AttributedString& title);

// The large default button: its background picture by draw mode stretched over the bounds,
// the title in "Roboto-Regular" 14 in the dark line colour.
void pq_draw_default_button(pq::kit::Canvas& canvas, const pq::kit::Rect& bounds, PQButtonDrawMode mode,
                            const QString& title);

// The small buttons at the bottom: "Roboto-Regular" 10, tracking 50, medium text colour,
// lighter under the pointer, darker pressed.
pq::kit::Color pq_prompt_small_button_color(PQButtonDrawMode mode);
pq::kit::TextAttributes pq_prompt_small_button_attributes(PQButtonDrawMode mode);

enum class PQPromptArrow { Back, Forward };

// A small button with an arrow: the back arrow at the left edge with the title 2 points to
// its right, or the forward arrow at the right edge with the title ending 2 points left of it.
void pq_draw_arrow_button(pq::kit::Canvas& canvas, const pq::kit::Rect& bounds, PQButtonDrawMode mode,
                          PQPromptArrow arrow, const QString& title);

// A small button of text only, starting at the left edge or ending at the right edge.
void pq_draw_text_button(pq::kit::Canvas& canvas, const pq::kit::Rect& bounds, PQButtonDrawMode mode,
                         pq::kit::TextAlignment alignment, const QString& title);

