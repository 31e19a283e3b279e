#pragma once

#include <QPointF>
#include <QRectF>

#include "pquikit/geometry.h"

namespace pq::kit::detail {

// Values already in the painter's space (a Canvas's painter is flipped to kit coordinates,
// and paths and layer transforms live there) handed to Qt unchanged; toQt/fromQt flip.
inline QRectF painterRect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
inline QPointF painterPoint(Point p) { return {p.x, p.y}; }
inline Rect kitRect(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
inline Point kitPoint(const QPointF& p) { return {p.x(), p.y()}; }

}  // namespace pq::kit::detail
