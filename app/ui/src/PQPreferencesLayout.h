#pragma once

#include "pqui/PQPreferencesWindowController.h"

// The preferences window's views as they are laid out: the content view with the header
// band, the pane container and the Apply/Cancel bar, the three panes with their fixed
// controls, and the empty pane of the output-option lines. Titles, looks and actions are
// the controller's to give.
PQPreferencesOutlets pq_make_preferences_window_views();

// The parts of the layout the controller's drawing and tests refer to.
inline constexpr double kPQPreferencesWidth = 440;
inline constexpr double kPQPreferencesHeaderHeight = 77;
inline constexpr double kPQPreferencesButtonBarHeight = 62;
