#pragma once

#include <optional>
#include <vector>

#include "pquikit/screen.h"

// Finding the screen under a point and keeping a window frame on a screen's usable area,
// for windows dragged by their title bar and dialogs placed near a point.

// The first screen, primary first, whose frame grown by 0.5 pt on every side holds the
// point; when none does, the first screen; none when there is no screen at all.
std::optional<pq::kit::Screen> findMouseScreen(pq::kit::Point point);
std::optional<pq::kit::Screen> findMouseScreen(pq::kit::Point point, const std::vector<pq::kit::Screen>& screens);

// The visible frame; the primary screen's narrowed to {x + 1, y + 1, width - 2, height - 1}.
pq::kit::Rect fudgedVisibleFrame(const pq::kit::Screen& screen);

// The frame with its x and size kept, moved down until its top is inside the fudged
// visible frame, then up until at least the title bar height of it lies above the visible
// bottom (which wins for a frame taller than the screen). Without a screen the frame is
// kept.
pq::kit::Rect limitWindowFrame(const std::optional<pq::kit::Screen>& screen, const pq::kit::Rect& frame,
                               float titleBarHeight);

// The rect moved, not resized, until it lies inside the bounds as far as it fits: the
// core's pq_constrain_rect_to_rect on the kit's rects.
pq::kit::Rect constrainRectToRect(const pq::kit::Rect& rect, const pq::kit::Rect& bounds);
