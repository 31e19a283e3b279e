/*
 * A tree of views with fractional, y-up frames is mapped here onto Qt widgets, whose geometry is
 * whole-numbered and y-down. frame_ is the source: applyGeometry derives the widget's geometry
 * from it, and resizeEvent takes over only a size imposed from outside. A press is hit-tested
 * again from the topmost view, offered to the target's layers, then passed up the superviews, with
 * its location converted for each view. Painting runs the view's own draw first and its layers on
 * top.
 */
#include "pquikit/view.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "pquikit/animation.h"
#include "pquikit/canvas.h"
#include "pquikit/layer.h"

namespace pq::kit {

View::View(const Rect& frame) : frame_(frame) {
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  applyGeometry();
}

View::~View() {
  // The layer is shared and may outlive the view, so its pointer back to the view must be cleared.
  if (rootLayer_) rootLayer_->setHost(nullptr);
}

// The root layer is created on first request; until then rootLayer_ is null, which painting, mouse
// handling and resizing test for.
Layer& View::layer() {
  if (!rootLayer_) {
    rootLayer_ = std::make_shared<Layer>();
    rootLayer_->setHost(this);
    Transaction::Scope still(true);
    rootLayer_->setFrame(bounds());
  }
  return *rootLayer_;
}

// Subviews are resized from here, with the old size, because resizeEvent ignores events raised
// while applyGeometry runs. A pure move leaves their frames alone.
void View::setFrame(const Rect& frame) {
  Rect old = frame_;
  frame_ = frame;
  applyGeometry();
  if (old.size() != frame.size()) resizeSubviews(old.size());
}

void View::setFrameOrigin(Point origin) { setFrame(frame_.withOrigin(origin)); }
void View::setFrameSize(Size size) { setFrame(frame_.withSize(size)); }

View* View::superview() const { return qobject_cast<View*>(parentWidget()); }

// Qt keeps children in stacking order and raise() moves a widget to the end, so the last view
// returned is the topmost.
std::vector<View*> View::subviews() const {
  std::vector<View*> out;
  for (QObject* child : children())
    if (auto* v = qobject_cast<View*>(child); v && v->parentWidget() == this) out.push_back(v);
  return out;
}

namespace {

// Hidden on purpose, not just not shown yet.
bool isExplicitlyHidden(const QWidget& w) {
  // A new child widget is hidden too, but without the explicit flag, so addSubview can tell it
  // from one hidden by a call.
  return w.testAttribute(Qt::WA_WState_ExplicitShowHide) && w.testAttribute(Qt::WA_WState_Hidden);
}

}  // namespace

void View::addSubview(View* view) {
  if (!view) return;
  if (view->parentWidget() == this) {
    view->raise();
    return;
  }
  // Read before setParent, which itself hides the widget.
  bool keepHidden = isExplicitlyHidden(*view);
  view->setParent(this);
  // The flip depends on the parent's height, so the same frame gives another widget position under
  // a new parent.
  view->applyGeometry();
  if (!keepHidden) view->show();
  view->raise();
}

void View::removeFromSuperview() {
  if (parentWidget()) setParent(nullptr);
}

void View::setAlpha(double alpha) {
  alpha_ = alpha;
  // A full alpha removes the effect altogether, so an opaque view is not rendered through an
  // offscreen pass.
  if (alpha >= 1.0) {
    if (opacityEffect_) {
      setGraphicsEffect(nullptr);  // deletes the effect
      opacityEffect_ = nullptr;
    }
    return;
  }
  if (!opacityEffect_) {
    opacityEffect_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(opacityEffect_);
  }
  opacityEffect_->setOpacity(alpha < 0 ? 0 : alpha);
}

// The point is in the superview's coordinates. With a frame at (10, 20), the point (15, 30)
// becomes (5, 10) for the subviews, which are tried from the top down; the view itself is the
// answer when none of them is hit.
View* View::hitTest(Point p) {
  if (isExplicitlyHidden(*this) || !frame_.contains(p)) return nullptr;
  Point local{p.x - frame_.x, p.y - frame_.y};
  std::vector<View*> subs = subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    if (View* hit = (*it)->hitTest(local)) return hit;
  return this;
}

double View::backingScaleFactor() const { return devicePixelRatioF(); }

// Goes through global coordinates, so the two views need no common ancestor. A null view stands
// for the whole window, flipped by the window's own height.
Point View::convertFromView(Point p, const View* from) const {
  QPointF global;
  if (from) {
    global = from->mapToGlobal(toQt(p, from->height()));
  } else {
    const QWidget* top = window();
    global = top->mapToGlobal(toQt(p, top->height()));
  }
  return fromQt(mapFromGlobal(global), height());
}

Point View::convertToView(Point p, const View* to) const {
  QPointF global = mapToGlobal(toQt(p, height()));
  if (to) return fromQt(to->mapFromGlobal(global), to->height());
  const QWidget* top = window();
  return fromQt(top->mapFromGlobal(global), top->height());
}

Point View::convertFromScreen(Point p) const { return fromQt(mapFromGlobal(screenPointToQt(p)), height()); }

Point View::convertToScreen(Point p) const { return screenPointFromQt(mapToGlobal(toQt(p, height()))); }

void View::placeChildWidget(QWidget* child, const Rect& rect) {
  if (!child) return;
  if (child->parentWidget() != this) child->setParent(this);
  child->setGeometry(toQtRounded(rect, height()));
}

void View::draw(Canvas&, const Rect&) {}

void View::mouseDown(const MouseEvent& event) {
  // Forgets a layer left over from an earlier press, so that drags cannot go to it if no layer
  // takes this one.
  trackingLayer_.reset();
  if (rootLayer_) {
    for (Layer* l = rootLayer_->hitTest(event.location); l; l = l->superlayer()) {
      if (!l->acceptsMouse()) continue;
      // Holds the layer alive while its handler runs. Only a layer whose handler returns true is
      // kept for the drags and the release; otherwise its superlayers are asked.
      auto keep = l->shared_from_this();
      if (l->mouseDown(l->convertFromLayer(event.location, nullptr), event)) {
        trackingLayer_ = keep;
        return;
      }
    }
  }
  if (View* s = superview()) s->mouseDown(eventFor(s, event));
}

void View::mouseDragged(const MouseEvent& event) {
  if (auto l = trackingLayer_) {
    l->mouseDragged(l->convertFromLayer(event.location, nullptr), event);
    return;
  }
  if (View* s = superview()) s->mouseDragged(eventFor(s, event));
}

void View::mouseUp(const MouseEvent& event) {
  // Moving the pointer out ends the tracking before the handler runs, while the local copy keeps
  // the layer alive.
  if (auto l = std::move(trackingLayer_)) {
    l->mouseUp(l->convertFromLayer(event.location, nullptr), event);
    return;
  }
  if (View* s = superview()) s->mouseUp(eventFor(s, event));
}

// Only the location depends on the view; the screen location, buttons and time are passed on as
// they are.
MouseEvent View::eventFor(const View* target, const MouseEvent& event) const {
  MouseEvent e = event;
  e.location = target->convertFromView(event.location, this);
  return e;
}

MouseEvent View::makeEvent(const QMouseEvent* event) const {
  MouseEvent e;
  e.location = fromQt(event->position(), height());
  e.screenLocation = screenPointFromQt(event->globalPosition());
  e.button = event->button();
  e.buttons = event->buttons();
  e.modifiers = event->modifiers();
  // Qt counts milliseconds, the event seconds: 1500 becomes 1.5.
  e.timestamp = event->timestamp() / 1000.0;
  return e;
}

void View::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Canvas canvas(painter, height());
  draw(canvas, bounds());
  if (rootLayer_) rootLayer_->render(canvas);
}

void View::mousePressEvent(QMouseEvent* event) {
  // Accepted at once so that Qt does not offer the press to the parent widgets as well; passing it
  // up is done by mouseDown.
  event->accept();
  View* top = this;
  while (View* s = top->superview()) top = s;
  MouseEvent here = makeEvent(event);
  Point inTop = top->convertFromView(here.location, this);
  // hitTest expects superview coordinates, so the top view's own origin is added before it is
  // subtracted again there.
  View* target = top->hitTest({inTop.x + top->frame_.x, inTop.y + top->frame_.y});
  // Qt sends the moves and the release to the widget that got the press, so this view remembers
  // the target and forwards them.
  pressTarget_ = target;
  if (target) target->mouseDown(eventFor(target, here));
}

void View::mouseMoveEvent(QMouseEvent* event) {
  MouseEvent here = makeEvent(event);
  if (event->buttons() != Qt::NoButton) {
    if (pressTarget_) pressTarget_->mouseDragged(eventFor(pressTarget_, here));
    return;
  }
  mouseMoved(here);
}

void View::mouseReleaseEvent(QMouseEvent* event) {
  MouseEvent here = makeEvent(event);
  // The target is cleared before the call, and the QPointer turns null if the view has been
  // destroyed.
  QPointer<View> target = pressTarget_;
  pressTarget_ = nullptr;
  if (target) target->mouseUp(eventFor(target, here));
}

void View::enterEvent(QEnterEvent*) { mouseEntered(); }
void View::leaveEvent(QEvent*) { mouseExited(); }

void View::resizeEvent(QResizeEvent*) {
  if (applyingGeometry_) return;
  // Sized from outside (a top-level widget resized by its window): adopt the size.
  QRect expected = toQtRounded(frame_, parentWidget() ? parentWidget()->height() : frame_.height);
  // Compares rounded sizes, so a fractional frame is not overwritten by its own rounded widget
  // size.
  if (expected.size() == size()) return;
  Size old = frame_.size();
  frame_.width = width();
  frame_.height = height();
  resizeSubviews(old);
}

void View::showEvent(QShowEvent*) {
  watchScreen();
  checkBackingScale();
}

void View::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ParentChange) {
    watchScreen();
    checkBackingScale();
  }
  QWidget::changeEvent(event);
}

// Without a parent only the size is set, and the position is left to the window system. The flag
// keeps resizeEvent from reading the change back into frame_.
void View::applyGeometry() {
  applyingGeometry_ = true;
  if (parentWidget()) {
    setGeometry(toQtRounded(frame_, parentWidget()->height()));
  } else {
    QRect r = toQtRounded(frame_, frame_.height);
    resize(r.size());
  }
  applyingGeometry_ = false;
  // The widget's height is the flip height of the subviews: keep them where they are.
  for (View* v : subviews()) v->applyGeometry();
}

Rect View::resizedFrame(Size oldSuper, Size newSuper) const {
  Rect f = frame_;
  // Splits the change evenly among the flexible parts. If the superview widens from 100 to 130 and
  // the left margin and width are flexible, each gains 15. The far margin is not returned, but its
  // flag still counts in the division.
  auto share = [](double delta, double& a, bool fa, double& b, bool fb, double& c, bool fc) {
    int n = int(fa) + int(fb) + int(fc);
    if (n == 0) return;
    double part = delta / n;
    if (fa) a += part;
    if (fb) b += part;
    if (fc) c += part;
  };
  double left = f.x, right = oldSuper.width - f.maxX(), width = f.width;
  share(newSuper.width - oldSuper.width, left, autoresizingMask_ & MinXMargin, width,
        autoresizingMask_ & WidthSizable, right, autoresizingMask_ & MaxXMargin);
  double bottom = f.y, top = oldSuper.height - f.maxY(), height = f.height;
  share(newSuper.height - oldSuper.height, bottom, autoresizingMask_ & MinYMargin, height,
        autoresizingMask_ & HeightSizable, top, autoresizingMask_ & MaxYMargin);
  return {left, bottom, width, height};
}

void View::resizeSubviews(Size oldSize) {
  for (View* v : subviews()) {
    // Such a view keeps its frame; applyGeometry has already moved its widget for the new height.
    if (v->autoresizingMask_ == NotSizable) continue;
    v->setFrame(v->resizedFrame(oldSize, frame_.size()));
  }
  if (rootLayer_) {
    Transaction::Scope still(true);
    rootLayer_->setFrame(bounds());
  }
  // Runs last, so an override sees the subviews and the root layer at their new sizes.
  layoutSubviews();
}

void View::watchScreen() {
  QWindow* handle = window()->windowHandle();
  if (handle == watchedWindow_) return;
  // Drops the connection to the former window, so a view moved between windows follows only the
  // current one.
  if (watchedWindow_) disconnect(watchedWindow_, nullptr, this, nullptr);
  watchedWindow_ = handle;
  if (handle) connect(handle, &QWindow::screenChanged, this, [this] { checkBackingScale(); });
}

void View::checkBackingScale() {
  if (!window()->windowHandle()) return;
  double scale = backingScaleFactor();
  // An unchanged scale ends the walk here, so subviews are visited only after this view has
  // reported a change.
  if (scale == lastBackingScale_) return;
  lastBackingScale_ = scale;
  viewDidChangeBackingProperties();
  for (View* v : subviews()) v->checkBackingScale();
}

}  // namespace pq::kit
