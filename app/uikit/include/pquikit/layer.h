#pragma once

#include <QPointer>
#include <QTransform>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pquikit/animation.h"
#include "pquikit/color.h"
#include "pquikit/geometry.h"
#include "pquikit/image.h"


namespace pq::kit {

class Canvas;
class View;
struct MouseEvent;

// A light layer: geometry, looks, sublayers and animations, painted by its host view.
// Coordinates are kit coordinates (y up): the layer's bounds map onto its superlayer with
// the anchor point (0.5, 0.5 by default) at `position`, turned by the rotation about z
// (positive: counter-clockwise). Each property has a model value (what was set) and a
// presentation value (what running animations show now).
//
// Animatable keys: "opacity", "position", "bounds", "transform.rotation", and the double
// keys a subclass declares with declareKey(). Setting one asks actionForKey() (unless the
// transaction disables actions); only what it answers runs. Layers live in shared_ptrs
// (std::make_shared), which the tree and running animations hold. Main thread only.
class Layer : public AnimationClock::Client, public std::enable_shared_from_this<Layer> {
 public:
  Layer();
  ~Layer() override;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // The tree; a layer holds its sublayers, back to front.
  Layer* superlayer() const { return superlayer_; }
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  void addSublayer(std::shared_ptr<Layer> layer);
  void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
  void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
  void removeFromSuperlayer();

  // Geometry (model values).
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point position() const { return position_; }
  void setPosition(Point position);
  Point anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(Point anchor);
  double rotation() const { return rotation_; }  // "transform.rotation", radians
  void setRotation(double radians);
  // The bounds as placed in the superlayer, ignoring rotation; setting it keeps the rotation.
  Rect frame() const;
  void setFrame(const Rect& frame);

  // Looks.
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks);
  // Drawn stretched over the bounds, below the layer's own drawing.
  const Image& contents() const { return contents_; }
  void setContents(const Image& image);
  double contentsScale() const { return contentsScale_; }
  void setContentsScale(double scale);
  // Sets the contents scale on every sublayer, depth first, then on this layer.
  void setContentsScaleRecursively(double scale);
  // A blurred shadow of the layer and its sublayers; none while the opacity is 0.
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity);
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double radius);
  Point shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Point offset);
  Color shadowColor() const { return shadowColor_; }
  void setShadowColor(Color color);

  // Keys. declareKey() makes a double key animatable with its initial value.
  void declareKey(const std::string& key, double initial);
  std::optional<AnimatedValue> modelValue(std::string_view key) const;
  std::optional<AnimatedValue> presentationValue(std::string_view key) const;
  void setValue(std::string_view key, const AnimatedValue& value);
  // A declared double key (0 when undeclared).
  double doubleValue(std::string_view key) const;
  double presentationDouble(std::string_view key) const;
  double presentationOpacity() const { return presentationDouble("opacity"); }
  double presentationRotation() const { return presentationDouble("transform.rotation"); }

  // The animation to run when the key is set; none by default.
  virtual std::optional<Animation> actionForKey(std::string_view key);

  // Animations. A key already in use stops its old animation first.
  void addAnimation(Animation animation, const std::string& key);
  void addAnimation(AnimationGroup group, const std::string& key);
  void removeAnimation(const std::string& key);
  void removeAllAnimations();
  bool hasAnimation(const std::string& key) const;
  std::vector<std::string> animationKeys() const;

  // Drawing. Paints the layer and its sublayers with their presentation values; the
  // canvas is in the superlayer's coordinates.
  void setNeedsDisplay();
  void render(Canvas& canvas);
  // Called in the layer's own coordinates after its background and contents.
  virtual void draw(Canvas& canvas);
  // Draws instead of draw() when set, as a drawing delegate would.
  void setDrawFunction(std::function<void(Layer&, Canvas&)> fn);

  // Hit testing on model values: the deepest layer containing the point (in the
  // superlayer's coordinates); a layer not containing it hides its sublayers.
  Layer* hitTest(Point pointInSuperlayer);
  virtual bool containsPoint(Point pointInLayer) const;
  // This layer's coordinates to its superlayer's (model values).
  QTransform transformToSuperlayer() const;
  Point convertFromSuperlayer(Point p) const;
  // A point of another layer of the same tree in this layer's coordinates (null: the root's
  // superlayer, which is the host view's coordinates).
  Point convertFromLayer(Point p, const Layer* from) const;

  // Presses handed on by the host view: a layer that answers YES from mouseDown gets the
  // drags and the release of the same press. Points are in the layer's coordinates.
  virtual bool acceptsMouse() const { return false; }
  virtual bool mouseDown(Point pointInLayer, const MouseEvent& event);
  virtual void mouseDragged(Point pointInLayer, const MouseEvent& event);
  virtual void mouseUp(Point pointInLayer, const MouseEvent& event);

  bool tick(double now) override;

 private:
  friend class View;

  struct Running;
  void setHost(QWidget* host) { host_ = host; }
  void setModel(std::string_view key, const AnimatedValue& value);
  void addRunning(std::unique_ptr<Running> running, const std::string& key);
  void stopRunning(std::size_t index, bool finished);
  QTransform transformToRoot() const;
  // The looks, drawing and sublayers in the layer's own coordinates; bounds as presented.
  void renderBody(Canvas& canvas, const Rect& bounds);

  Layer* superlayer_ = nullptr;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  QPointer<QWidget> host_;

  Rect bounds_;
  Point position_;
  Point anchorPoint_{0.5, 0.5};
  double rotation_ = 0;
  double opacity_ = 1;
  bool hidden_ = false;
  std::optional<Color> backgroundColor_;
  double cornerRadius_ = 0;
  bool masksToBounds_ = false;
  Image contents_;
  double contentsScale_ = 1;
  double shadowOpacity_ = 0;
  double shadowRadius_ = 3;
  Point shadowOffset_{0, -3};
  Color shadowColor_ = Color::black();
  std::map<std::string, double, std::less<>> declared_;
  std::function<void(Layer&, Canvas&)> drawFunction_;

  std::vector<std::unique_ptr<Running>> running_;
  std::weak_ptr<AnimationClock> clock_;
};

}  // namespace pq::kit
