#pragma once

#include "pquikit/color.h"

// The palette: every colour the application's own drawing uses (device RGB, n / 255).

pq::kit::Color pq_gaugeColor();
pq::kit::Color pq_gaugeHilightColor();
pq::kit::Color pq_gaugeMouseoverColor();
pq::kit::Color pq_darkWindowBackgroundColor();
pq::kit::Color pq_popupMenuHilightColor();
pq::kit::Color pq_popupMenuSeperatorColor();
pq::kit::Color pq_popupMenuTitleColor();
pq::kit::Color pq_popupMenuItemBackgroundColor();
pq::kit::Color pq_lightLineColor();
pq::kit::Color pq_lightWindowBackgroundColor();  // grey 240
pq::kit::Color pq_mediumTextColor();
pq::kit::Color pq_mediumTextColorTransparent();
pq::kit::Color pq_darkTextColor();
pq::kit::Color pq_lightTextColor();
pq::kit::Color pq_lighterTextColor();
pq::kit::Color pq_darkLineColor();
pq::kit::Color pq_darkerTextColor();
pq::kit::Color pq_gaugeRimColor();  // a shade darker than the dark window ground
