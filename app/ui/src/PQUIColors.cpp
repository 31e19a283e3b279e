/*
 * Holds the fixed palette of the interface, with channels from 0 to 255 and an optional opacity
 * from 0 to 1. Several roles share the same numbers but are written out separately, so changing
 * one leaves the others as they were.
 */
#include "pqui/PQUIColors.h"

using pq::kit::Color;

Color pq_gaugeColor() { return Color::rgb255(25, 232, 220); }
Color pq_gaugeHilightColor() { return Color::rgb255(21, 186, 177); }
Color pq_gaugeMouseoverColor() { return Color::rgb255(125, 255, 247); }
Color pq_darkWindowBackgroundColor() { return Color::rgb255(41, 42, 49); }
Color pq_popupMenuHilightColor() { return Color::rgb255(41, 42, 49); }
// The same channels as the popup highlight and title, at half opacity.
Color pq_popupMenuSeperatorColor() { return Color::rgb255(41, 42, 49, 0.5); }
Color pq_popupMenuTitleColor() { return Color::rgb255(41, 42, 49); }
Color pq_popupMenuItemBackgroundColor() { return Color::rgb255(219, 221, 226); }
Color pq_lightLineColor() { return Color::rgb255(219, 221, 226); }
Color pq_lightWindowBackgroundColor() { return Color::rgb255(240, 240, 240); }
Color pq_mediumTextColor() { return Color::rgb255(144, 147, 167); }
// Repeats the channels of pq_mediumTextColor at half opacity; change the two together to keep them
// matched.
Color pq_mediumTextColorTransparent() { return Color::rgb255(144, 147, 167, 0.5); }
Color pq_darkTextColor() { return Color::rgb255(136, 138, 158); }
Color pq_lightTextColor() { return Color::rgb255(203, 205, 214); }
Color pq_lighterTextColor() { return Color::rgb255(205, 208, 231); }
Color pq_darkLineColor() { return Color::rgb255(14, 14, 16); }
Color pq_darkerTextColor() { return Color::rgb255(104, 106, 123); }
Color pq_gaugeRimColor() { return Color::rgb255(31, 32, 38); }
