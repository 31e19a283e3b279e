#pragma once

#include "pquikit/color.h"

// The colours the check box and radio button pictures share, by ground and press state.

enum class PQToggleLookMode { Normal, Pressed, Over };

struct PQToggleOffLook {
  pq::kit::Color fill;
  pq::kit::Color stroke;
};

// An off picture's fill and outline on a dark or a light ground.
PQToggleOffLook pq_toggle_off_look(bool dark, PQToggleLookMode mode);
// The fill of an on picture.
pq::kit::Color pq_toggle_on_fill(PQToggleLookMode mode);
// The picture-name suffix of the mode: "n", "h" or "mo".
const char* pq_toggle_look_suffix(PQToggleLookMode mode);

inline constexpr PQToggleLookMode kPQToggleLookModes[] = {PQToggleLookMode::Normal, PQToggleLookMode::Pressed,
                                                          PQToggleLookMode::Over};
