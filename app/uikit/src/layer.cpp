/*
 * Implements a tree of drawable layers with animated properties, painted through a Canvas. Setters
 * write the model value at once and may start an animation; rendering reads the presentation
 * value, which running animations compute from the clock. Animations are kept in running_,
 * registered with the AnimationClock, and ended by tick or by removal. Any change asks the host of
 * the root layer to repaint. Parents own their sublayers through shared pointers, while the link
 * back to the parent is a plain pointer that must be cleared whenever they part.
 */
#include "pquikit/layer.h"

#include <algorithm>
#include <cmath>

#include "painter_space.h"
#include "pquikit/canvas.h"
#include "pquikit/path.h"

namespace pq::kit {

namespace {

constexpr std::string_view kOpacity = "opacity";
constexpr std::string_view kPosition = "position";
constexpr std::string_view kBounds = "bounds";
constexpr std::string_view kRotation = "transform.rotation";

double currentTime() { return AnimationClock::current()->now(); }

// A look that needs no animation: stored, then the tree repaints.
template <typename Field, typename Value>
void assignAndRedraw(Layer& layer, Field& field, Value&& value) {
  field = std::forward<Value>(value);
  layer.setNeedsDisplay();
}

// A missing value or one that is not a double reads as 0.
double asDouble(const std::optional<AnimatedValue>& v) {
  return v && std::holds_alternative<double>(*v) ? std::get<double>(*v) : 0.0;
}

}  // namespace

// An animation attached to the layer, with the values shown when it was added.
struct Layer::Running {
  std::string key;
  // Decides whose duration, repeat count and didStop apply: the group's own or those of its single
  // member.
  bool isGroup = false;
  AnimationGroup group;                             // a basic animation is a group of one
  // Runs parallel to group.animations; an entry is empty where the member brings its own start
  // value.
  std::vector<std::optional<AnimatedValue>> starts;  // per member
  double begin = 0;
  std::vector<std::shared_ptr<Transaction::Completion>> completions;

  // Needs at least one member, which both addAnimation overloads ensure. A group lasting 2 seconds
  // and repeated 3 times totals 6.
  double total() const {
    const Animation& only = group.animations.front();
    return isGroup ? group.effectiveDuration() * group.repeatCount : only.effectiveDuration() * only.repeatCount;
  }
  bool finishedAt(double t) const { return t - begin >= total(); }
};

Layer::Layer() = default;

// Sublayers may outlive this layer through other owners, so their parent pointers are cleared, and
// the clock must not keep a pointer to a dead layer.
Layer::~Layer() {
  if (auto clock = clock_.lock()) clock->remove(this);
  for (auto& sub : sublayers_) sub->superlayer_ = nullptr;
}

// The tree.

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), sublayers_.size()); }

// Null and the layer itself are ignored. A layer already in a tree is taken out first, so it has
// one parent at a time.
void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
  if (!layer || layer.get() == this) return;
  auto keep = layer;
  layer->removeFromSuperlayer();
  // Clamped only after the removal, which may have shortened this very list: with three children,
  // moving one to index 3 ends up at index 2.
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), layer);
  layer->superlayer_ = this;
  setNeedsDisplay();
}

// An unknown sibling puts the layer on top. In [A, B, C], moving A above C starts with index 3,
// drops to 2 because A leaves a gap, and gives [B, C, A].
void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
  auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& s) { return s.get() == sibling; });
  std::size_t index = it == sublayers_.end() ? sublayers_.size() : std::size_t(it - sublayers_.begin()) + 1;
  if (layer && layer->superlayer_ == this) {
    // Moving within this layer: count the index without the layer itself.
    auto self = std::find(sublayers_.begin(), sublayers_.end(), layer);
    if (std::size_t(self - sublayers_.begin()) < index) --index;
  }
  insertSublayer(std::move(layer), index);
}

void Layer::removeFromSuperlayer() {
  Layer* super = superlayer_;
  if (!super) return;
  super->setNeedsDisplay();
  superlayer_ = nullptr;
  // The parent's list may hold the last reference, so this one keeps the layer alive until the
  // erase is done. It requires the layer to be owned by a shared_ptr.
  auto keep = shared_from_this();
  std::erase_if(super->sublayers_, [this](const auto& s) { return s.get() == this; });
}

// Properties.

void Layer::setBounds(const Rect& bounds) { setModel(kBounds, bounds); }
// These four setters go through setModel, so they can start an implicit animation; those using
// assignAndRedraw take effect without one.
void Layer::setPosition(Point position) { setModel(kPosition, position); }
void Layer::setRotation(double radians) { setModel(kRotation, radians); }
void Layer::setOpacity(double opacity) { setModel(kOpacity, opacity); }

void Layer::setAnchorPoint(Point anchor) { assignAndRedraw(*this, anchorPoint_, anchor); }

// Derived from the model, without the rotation. Position (60, 40), anchor (0.5, 0.5) and bounds
// 100 x 40 give the origin (10, 20).
Rect Layer::frame() const {
  return {position_.x - anchorPoint_.x * bounds_.width, position_.y - anchorPoint_.y * bounds_.height, bounds_.width,
          bounds_.height};
}

// Keeps the bounds origin and solves frame() backwards for the position. As two property changes,
// it may start two animations.
void Layer::setFrame(const Rect& frame) {
  setBounds(Rect(bounds_.x, bounds_.y, frame.width, frame.height));
  setPosition({frame.x + anchorPoint_.x * frame.width, frame.y + anchorPoint_.y * frame.height});
}

void Layer::setHidden(bool hidden) { assignAndRedraw(*this, hidden_, hidden); }
void Layer::setBackgroundColor(std::optional<Color> color) { assignAndRedraw(*this, backgroundColor_, color); }
void Layer::setCornerRadius(double radius) { assignAndRedraw(*this, cornerRadius_, radius); }
void Layer::setMasksToBounds(bool masks) { assignAndRedraw(*this, masksToBounds_, masks); }
void Layer::setContents(const Image& image) { assignAndRedraw(*this, contents_, image); }
void Layer::setContentsScale(double scale) { assignAndRedraw(*this, contentsScale_, scale); }

void Layer::setContentsScaleRecursively(double scale) {
  for (auto& sub : sublayers_) sub->setContentsScaleRecursively(scale);
  setContentsScale(scale);
}

void Layer::setShadowOpacity(double opacity) { assignAndRedraw(*this, shadowOpacity_, opacity); }
void Layer::setShadowRadius(double radius) { assignAndRedraw(*this, shadowRadius_, radius); }
void Layer::setShadowOffset(Point offset) { assignAndRedraw(*this, shadowOffset_, offset); }
void Layer::setShadowColor(Color color) { assignAndRedraw(*this, shadowColor_, color); }

// Keys.

void Layer::declareKey(const std::string& key, double initial) { declared_[key] = initial; }

std::optional<AnimatedValue> Layer::modelValue(std::string_view key) const {
  if (key == kOpacity) return opacity_;
  if (key == kPosition) return position_;
  if (key == kBounds) return bounds_;
  if (key == kRotation) return rotation_;
  if (auto it = declared_.find(key); it != declared_.end()) return it->second;
  return std::nullopt;
}

// Animations are applied in the order they were added, so the last active one for a key wins. Each
// starts from the model, not from the result of the one before.
std::optional<AnimatedValue> Layer::presentationValue(std::string_view key) const {
  std::optional<AnimatedValue> value = modelValue(key);
  if (!value || running_.empty()) return value;
  const AnimatedValue model = *value;
  double t = currentTime();
  for (const auto& r : running_) {
    double tau = t - r->begin;
    if (tau < 0 || r->finishedAt(t)) continue;
    double local = tau;
    if (r->isGroup) {
      double d = r->group.effectiveDuration();
      // Group timing bends the time its members see. With a duration of 2 and tau = 3, fmod gives
      // 1, the fraction is 0.5, and the members get timing(0.5) * 2.
      local = d > 0 ? r->group.timing(std::fmod(tau, d) / d) * d : 0;
    }
    for (std::size_t i = 0; i < r->group.animations.size(); ++i) {
      const Animation& a = r->group.animations[i];
      if (a.keyPath != key) continue;
      double d = a.effectiveDuration();
      if (d <= 0 || local >= d * a.repeatCount) continue;  // a member past its end shows the model
      double fraction = a.timing(std::fmod(local, d) / d);
      std::optional<AnimatedValue> from = a.from ? a.from : r->starts[i];
      if (!from) continue;
      // An animation without an end value heads for the model value, which is how implicit
      // animations reach a newly set property.
      value = interpolate(*from, a.to.value_or(model), fraction);
    }
  }
  return value;
}

void Layer::setValue(std::string_view key, const AnimatedValue& value) { setModel(key, value); }

double Layer::doubleValue(std::string_view key) const { return asDouble(modelValue(key)); }

double Layer::presentationDouble(std::string_view key) const { return asDouble(presentationValue(key)); }

// The default gives no implicit animation; a subclass overrides it to choose one per key.
std::optional<Animation> Layer::actionForKey(std::string_view) { return std::nullopt; }

// Unknown keys are dropped without effect. The new value is stored first and the animation only
// covers the way there, so nothing needs writing back when it ends.
void Layer::setModel(std::string_view key, const AnimatedValue& value) {
  std::optional<Animation> action;
  if (!Transaction::disableActions()) {
    action = actionForKey(key);
    // Asked before the change, so an unset start is the value shown until now.
    if (action && !action->from) action->from = presentationValue(key);
  }
  auto take = [&](auto& field) {
    using T = std::decay_t<decltype(field)>;
    // A value of another type than the field leaves the field as it was.
    if (auto* v = std::get_if<T>(&value)) field = *v;
  };
  if (key == kOpacity) take(opacity_);
  else if (key == kPosition) take(position_);
  else if (key == kBounds) take(bounds_);
  else if (key == kRotation) take(rotation_);
  else if (auto it = declared_.find(key); it != declared_.end()) take(it->second);
  else return;
  if (action) {
    if (action->keyPath.empty()) action->keyPath = std::string(key);
    // Added under the property's own name, so a new change replaces the animation still running
    // for it.
    addAnimation(std::move(*action), std::string(key));
  }
  setNeedsDisplay();
}

// Animations.

void Layer::addAnimation(Animation animation, const std::string& key) {
  AnimationGroup single;
  single.animations.push_back(std::move(animation));
  auto r = std::make_unique<Running>();
  r->isGroup = false;
  r->group = std::move(single);
  addRunning(std::move(r), key);
}

void Layer::addAnimation(AnimationGroup group, const std::string& key) {
  if (group.animations.empty()) {
    // Nothing to show: it ends at once, as far as its observers can tell.
    auto done = std::move(group.didStop);
    if (done) done(true);
    return;
  }
  auto r = std::make_unique<Running>();
  r->isGroup = true;
  r->group = std::move(group);
  addRunning(std::move(r), key);
}

void Layer::addRunning(std::unique_ptr<Running> r, const std::string& key) {
  r->key = key;
  // Start values come from what is shown now, before a replaced animation goes.
  for (const Animation& a : r->group.animations) r->starts.push_back(a.from ? std::nullopt : presentationValue(a.keyPath));
  // An empty key never replaces anything, so unnamed animations can pile up side by side.
  if (!key.empty()) removeAnimation(key);
  auto clock = AnimationClock::current();
  r->begin = clock->now();
  r->completions = Transaction::animationAdded();
  running_.push_back(std::move(r));
  clock->add(this);
  clock_ = clock;
  setNeedsDisplay();
}

// Only the group's didStop is called for a group, not those of its members.
void Layer::stopRunning(std::size_t index, bool finished) {
  // Taken out of the list before any callback runs, as a callback may add or remove animations.
  std::unique_ptr<Running> r = std::move(running_[index]);
  running_.erase(running_.begin() + std::ptrdiff_t(index));
  setNeedsDisplay();
  auto didStop = r->isGroup ? std::move(r->group.didStop) : std::move(r->group.animations.front().didStop);
  // The report owns all it needs and never touches the layer, so it can be delivered after the
  // layer is gone.
  auto report = [didStop = std::move(didStop), completions = std::move(r->completions), finished] {
    if (didStop) didStop(finished);
    Transaction::animationEnded(completions);
  };
  // An animation taken away is reported later, never inside the call that removed it.
  if (finished) report();
  else AnimationClock::current()->deliver(std::move(report));
}

void Layer::removeAnimation(const std::string& key) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& r) { return r->key == key; });
  if (it != running_.end()) stopRunning(std::size_t(it - running_.begin()), false);
}

void Layer::removeAllAnimations() {
  // Yields null instead of throwing when no shared_ptr owns the layer, unlike shared_from_this.
  auto self = weak_from_this().lock();
  while (!running_.empty()) stopRunning(0, false);
}

bool Layer::hasAnimation(const std::string& key) const {
  return std::any_of(running_.begin(), running_.end(), [&](const auto& r) { return r->key == key; });
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& r : running_) keys.push_back(r->key);
  return keys;
}

// Ends what is due at the given time and returns true while animations remain.
bool Layer::tick(double now) {
  auto self = weak_from_this().lock();  // a completion may let go of this layer
  for (;;) {
    // The search starts over after each stop, since the callbacks may have changed the list and
    // made iterators invalid.
    auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& r) { return r->finishedAt(now); });
    if (it == running_.end()) break;
    stopRunning(std::size_t(it - running_.begin()), true);
  }
  if (!running_.empty()) setNeedsDisplay();
  return !running_.empty();
}

// Drawing.

void Layer::setNeedsDisplay() {
  const Layer* root = this;
  while (root->superlayer_) root = root->superlayer_;
  if (root->host_) root->host_->update();
}

void Layer::setDrawFunction(std::function<void(Layer&, Canvas&)> fn) {
  assignAndRedraw(*this, drawFunction_, std::move(fn));
}

void Layer::draw(Canvas&) {}

// Paints with presentation values, so a running animation shows here while frame() already reports
// the end state. Hidden or fully transparent layers skip their whole subtree.
void Layer::render(Canvas& canvas) {
  if (hidden_) return;
  double opacity = presentationOpacity();
  if (opacity <= 0) return;
  // An animation of bounds must produce a Rect, and one of position a Point, because std::get
  // throws on any other type.
  const Rect bounds = std::get<Rect>(*presentationValue(kBounds));
  const Point position = std::get<Point>(*presentationValue(kPosition));
  double rotation = presentationRotation();

  canvas.save();
  canvas.translate(position.x, position.y);
  if (rotation != 0) canvas.rotate(rotation);
  // Moves the anchor point onto the position, after the rotation so that the layer turns about its
  // anchor. The bounds origin counts too, so shifting it scrolls the content.
  canvas.translate(-(bounds.x + anchorPoint_.x * bounds.width), -(bounds.y + anchorPoint_.y * bounds.height));
  auto body = [this, &bounds](Canvas& c) { renderBody(c, bounds); };
  auto faded = [&](Canvas& c) {
    // The body goes through one transparencyLayer call, sublayers included, and at full opacity
    // that step is skipped.
    if (opacity < 1) c.transparencyLayer(opacity, body);
    else body(c);
  };
  // The two opacities multiply: a shadow colour with alpha 0.5 and shadowOpacity_ 0.5 gives 0.25.
  if (shadowOpacity_ > 0) canvas.drawWithShadow(shadowColor_.withAlpha(shadowColor_.alpha * shadowOpacity_), shadowRadius_, shadowOffset_, faded);
  else faded(canvas);
  canvas.restore();
}

// Paints from back to front: background, contents, custom drawing, sublayers. The clip stays set
// until the final restore, so it also cuts off sublayers.
void Layer::renderBody(Canvas& canvas, const Rect& bounds) {
  canvas.save();
  if (masksToBounds_ || backgroundColor_) {
    Path shape = cornerRadius_ > 0 ? Path::roundedRect(bounds, cornerRadius_, cornerRadius_) : Path::rect(bounds);
    if (masksToBounds_) canvas.clip(shape);
    if (backgroundColor_) canvas.fill(shape, *backgroundColor_);
  }
  if (!contents_.isNull()) canvas.drawImage(contents_, bounds);
  // This inner pair keeps state changed by custom drawing from reaching the sublayers.
  canvas.save();
  if (drawFunction_) drawFunction_(*this, canvas);
  else draw(canvas);
  canvas.restore();
  // A sublayer may leave the tree while the tree paints (a completion): paint a copy.
  std::vector<std::shared_ptr<Layer>> subs = sublayers_;
  for (auto& sub : subs) sub->render(canvas);
  canvas.restore();
}

// Hit testing and coordinates.

bool Layer::containsPoint(Point p) const { return bounds_.contains(p); }

// Takes a point in the parent's coordinates and tries the topmost sublayer first, the reverse of
// painting order. A sublayer can't be hit outside its parent's bounds, even where it is drawn.
// Model geometry is used, so a moving layer is hit at its destination.
Layer* Layer::hitTest(Point p) {
  if (hidden_) return nullptr;
  Point local = convertFromSuperlayer(p);
  if (!containsPoint(local)) return nullptr;
  for (auto it = sublayers_.rbegin(); it != sublayers_.rend(); ++it)
    if (Layer* hit = (*it)->hitTest(local)) return hit;
  return this;
}

// QTransform applies the last added step first, so a point is shifted by the anchor, rotated, then
// moved to the position, as in render.
QTransform Layer::transformToSuperlayer() const {
  QTransform t;
  t.translate(position_.x, position_.y);
  if (rotation_ != 0) t.rotateRadians(rotation_);
  t.translate(-(bounds_.x + anchorPoint_.x * bounds_.width), -(bounds_.y + anchorPoint_.y * bounds_.height));
  return t;
}

Point Layer::convertFromSuperlayer(Point p) const {
  return detail::kitPoint(transformToSuperlayer().inverted().map(detail::painterPoint(p)));
}

QTransform Layer::transformToRoot() const {
  QTransform m = transformToSuperlayer();
  // With QTransform the left factor acts first, so the product climbs from this layer to the root,
  // whose own transform is included.
  for (const Layer* s = superlayer_; s; s = s->superlayer_) m = m * s->transformToSuperlayer();
  return m;
}

// Goes up to the space around the root and back down into this layer, so both layers must share a
// root. A null source means the point is already in that outer space.
Point Layer::convertFromLayer(Point p, const Layer* from) const {
  QPointF q = detail::painterPoint(p);
  if (from) q = from->transformToRoot().map(q);
  return detail::kitPoint(transformToRoot().inverted().map(q));
}

bool Layer::mouseDown(Point, const MouseEvent&) { return false; }
void Layer::mouseDragged(Point, const MouseEvent&) {}
void Layer::mouseUp(Point, const MouseEvent&) {}

}  // namespace pq::kit
