/*
 * A layer with hitTestingDisabled_ set contains no point, so hits pass it by.
 */
#include "pqui/PQLayer.h"

bool PQLayer::containsPoint(pq::kit::Point p) const { return !hitTestingDisabled_ && Layer::containsPoint(p); }
