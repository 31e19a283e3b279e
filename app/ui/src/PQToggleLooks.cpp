/*
 * Picks the colours and name suffix of the toggle pictures from the ground and the mouse state.
 */
#include "PQToggleLooks.h"

#include "pqui/PQUIColors.h"

using pq::kit::Color;

PQToggleOffLook pq_toggle_off_look(bool dark, PQToggleLookMode mode) {
  if (dark) {
    if (mode == PQToggleLookMode::Pressed) return {pq_darkerTextColor(), pq_mediumTextColor()};
    // On either ground, hovering changes just the outline, to the medium text colour; the fill
    // stays as in the normal state. Pressing changes both on a dark or light ground.
    return {pq_darkLineColor(), mode == PQToggleLookMode::Over ? pq_mediumTextColor() : pq_darkerTextColor()};
  }
  if (mode == PQToggleLookMode::Pressed) return {pq_lightLineColor(), pq_mediumTextColor()};
  return {Color::white(), mode == PQToggleLookMode::Over ? pq_mediumTextColor() : pq_lightLineColor()};
}

Color pq_toggle_on_fill(PQToggleLookMode mode) {
  if (mode == PQToggleLookMode::Pressed) return pq_gaugeHilightColor();
  if (mode == PQToggleLookMode::Over) return pq_gaugeMouseoverColor();
  return pq_gaugeColor();
}

const char* pq_toggle_look_suffix(PQToggleLookMode mode) {
  if (mode == PQToggleLookMode::Pressed) return "h";
  if (mode == PQToggleLookMode::Over) return "mo";
  return "n";
}
