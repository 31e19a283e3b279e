#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "pquikit/geometry.h"

class QGraphicsOpacityEffect;

namespace pq::kit {

class Canvas;
class Layer;
class View;

// A mouse event as a view receives it.
struct MouseEvent {
  Point location;        // in the receiving view's coordinates
  Point screenLocation;  // in screen coordinates (primary screen's bottom-left, y up)
  Qt::MouseButton button = Qt::NoButton;
  Qt::MouseButtons buttons;
  Qt::KeyboardModifiers modifiers;
  double timestamp = 0;  // seconds
};

// How a view follows its superview's size changes (flexible margins and size; y up, so
// "min y" is the bottom margin). A change is shared evenly among the flexible parts.
enum Autoresizing : unsigned {
  NotSizable = 0,
  MinXMargin = 1,
  WidthSizable = 2,
  MaxXMargin = 4,
  MinYMargin = 8,
  HeightSizable = 16,
  MaxYMargin = 32,
};

// A QWidget with a frame in its superview's kit coordinates. The frame is kept exactly;
// the widget gets the rectangle with its edges rounded. Drawing goes through draw() with
// a Canvas whose y 0 is the view's bottom edge.
//
// Presses: Qt delivers a press to the deepest widget under the pointer; the view then asks
// the top view of its hierarchy for hitTest() and hands the press to the view found (none:
// the press is dropped), and the drags and the release that follow go to that same view.
// A view's default mouseDown first offers the press to its layers (the deepest layer at the
// point, then its superlayers, until one's mouseDown answers YES; that layer then gets the
// drags and the release); otherwise mouseDown/mouseDragged/mouseUp go on to the superview.
class View : public QWidget {
  Q_OBJECT

 public:
  explicit View(const Rect& frame = {});
  ~View() override;

  Rect frame() const { return frame_; }
  void setFrame(const Rect& frame);
  void setFrameOrigin(Point origin);
  void setFrameSize(Size size);
  Rect bounds() const { return frame_.bounds(); }

  // The superview, or null when the parent widget is no View (or there is none).
  View* superview() const;
  // Back to front.
  std::vector<View*> subviews() const;
  // The superview owns its subviews (they go with it); the new one goes on top.
  void addSubview(View* view);
  // Hands the view back to its caller, hidden from the hierarchy.
  void removeFromSuperview();

  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }

  void setNeedsDisplay() { update(); }

  // 1 draws normally; below 1 through a QGraphicsOpacityEffect (inside a window: a
  // top-level widget fades with its Window's alpha instead).
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);

  // The deepest visible view at the point (in the superview's coordinates), or null when
  // the point is outside this view. Overrides may answer null for points inside, so the
  // press goes on to what lies below.
  virtual View* hitTest(Point pointInSuperview);

  // The root layer, made on first use: it covers the bounds (kept so as the view is
  // resized) and is painted after draw(), below the subviews.
  Layer& layer();
  bool hasLayer() const { return rootLayer_ != nullptr; }

  // The window's device pixels per point.
  double backingScaleFactor() const;
  // Called when the view first shows in a window and whenever its scale changes.
  virtual void viewDidChangeBackingProperties() {}

  // Points between this view and another one (null: the top-level widget's coordinates).
  Point convertFromView(Point p, const View* from) const;
  Point convertToView(Point p, const View* to) const;
  // Between this view and the screen.
  Point convertFromScreen(Point p) const;
  Point convertToScreen(Point p) const;

  // Places a plain child widget (a QLineEdit, say) at a rect in this view's coordinates.
  void placeChildWidget(QWidget* child, const Rect& rect);

  // Press handling (see the class comment); public so a window can hand presses on.
  virtual void mouseDown(const MouseEvent& event);
  virtual void mouseDragged(const MouseEvent& event);
  virtual void mouseUp(const MouseEvent& event);
  virtual void mouseMoved(const MouseEvent&) {}
  virtual void mouseEntered() {}
  virtual void mouseExited() {}

  // The event re-expressed for another view.
  MouseEvent eventFor(const View* target, const MouseEvent& event) const;

 protected:
  virtual void draw(Canvas& canvas, const Rect& dirtyRect);
  // Called after the view's size changed and its subviews followed their masks.
  virtual void layoutSubviews() {}

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void applyGeometry();
  void resizeSubviews(Size oldSize);  // and the root layer
  Rect resizedFrame(Size oldSuperSize, Size newSuperSize) const;
  void watchScreen();
  void checkBackingScale();
  MouseEvent makeEvent(const QMouseEvent* event) const;

  Rect frame_;
  unsigned autoresizingMask_ = NotSizable;
  double alpha_ = 1.0;
  QGraphicsOpacityEffect* opacityEffect_ = nullptr;
  QPointer<View> pressTarget_;
  std::shared_ptr<Layer> rootLayer_;
  std::shared_ptr<Layer> trackingLayer_;
  QPointer<QWindow> watchedWindow_;
  double lastBackingScale_ = 0;
  bool applyingGeometry_ = false;
};

}  // namespace pq::kit
