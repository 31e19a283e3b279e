#pragma once

#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "pquikit/color.h"
#include "pquikit/geometry.h"
#include "pquikit/path.h"

namespace pq::kit {

class Image;
class AttributedString;
struct TextAttributes;

// Colour stops of a linear gradient, locations 0..1.
struct Gradient {
  struct Stop {
    double location;
    Color color;
  };
  std::vector<Stop> stops;
};

// Drawing in kit coordinates (origin bottom-left, y up) over a QPainter. Rotations are
// counter-clockwise for positive angles; images and text come out upright. The painter's
// state is saved at construction and restored at destruction.
class Canvas {
 public:
  // The painted area is `height` tall; kit y 0 is its bottom edge.
  Canvas(QPainter& painter, double height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  QPainter& painter() { return painter_; }
  double height() const { return height_; }
  // Device pixels per kit point at the current transform (2 on a 2x screen).
  double deviceScale() const;

  void save();
  void restore();
  // Runs fn between save() and restore().
  void withSavedState(const std::function<void()>& fn);

  void translate(double dx, double dy);
  void rotate(double radians);
  void scale(double sx, double sy);

  void clip(const Rect& r);
  void clip(const Path& p);

  void fill(const Rect& r, Color c);
  void fill(const Path& p, Color c);
  void stroke(const Path& p, Color c, double lineWidth);
  // Fills the current clip intersected with `area` with the gradient from start to end.
  void fillLinearGradient(const Path& area, const Gradient& g, Point start, Point end);

  // Multiplies the alpha of everything drawn from now on (until restore()).
  void setAlpha(double alpha);

  // Draws fn into a fresh transparent layer at device scale and composites it once at the
  // given opacity, so overlaps inside the layer keep their look at reduced opacity.
  void transparencyLayer(double opacity, const std::function<void(Canvas&)>& fn);
  // Draws fn over a shadow of what it draws: its alpha blurred by about blurRadius points,
  // in the colour, moved by offset (kit coordinates, so y < 0 is down).
  void drawWithShadow(Color color, double blurRadius, Point offset, const std::function<void(Canvas&)>& fn);

  // The whole image into dst.
  void drawImage(const Image& image, const Rect& dst, double opacity = 1.0);
  // The image at its own size with its lower-left corner at origin.
  void drawImage(const Image& image, Point origin, double opacity = 1.0);

  // Text laid out from the line-fragment origin: the first line's top at the rect's top,
  // lines wrapping at the rect's width and aligned within it; nothing is clipped.
  void drawText(const AttributedString& text, const Rect& rect);
  void drawText(const QString& text, const TextAttributes& attributes, const Rect& rect);

 private:
  Canvas(QPainter& painter, double height, bool flip);
  // fn drawn into a transparent image covering the device, in this canvas's coordinates.
  QImage offscreen(const std::function<void(Canvas&)>& fn);

  QPainter& painter_;
  double height_;
};

}  // namespace pq::kit
