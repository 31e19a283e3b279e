/*
 * Checks layers as a tree: how they are painted inside a view, found by point, owned and ordered,
 * and given mouse events. A sublayer's frame is in its parent's coordinates with y up, so the
 * expected pixels and points come from adding up the origins and then flipping y for Qt. The
 * painting tests render a view to an image, the tree tests work on bare layers, and the last test
 * shows a real window and sends it mouse events.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <numbers>

#include "pquikit/canvas.h"
#include "pquikit/layer.h"
#include "pquikit/view.h"
#include "ui_test_support.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

const Color kRed{1, 0, 0, 1};

// Draws red over the right half of its bounds.
class RightHalfLayer : public Layer {
 public:
  void draw(Canvas& c) override {
    Rect b = bounds();
    // Painting one half makes the layer lopsided, so that a rotation can be seen in the pixels.
    c.fill(Rect(b.midX(), b.y, b.width / 2, b.height), kRed);
  }
};

TEST(Layer, PositiveRotationTurnsTheRightEdgeUp) {
  View view(Rect(0, 0, 40, 40));
  auto layer = std::make_shared<RightHalfLayer>();
  layer->setBounds({0, 0, 20, 20});
  // The position is where the layer's centre goes: bounds of 20 x 20 at (20, 20) cover 10 to 30 on
  // both axes, and red fills x from 20 to 30.
  layer->setPosition({20, 20});
  view.layer().addSublayer(layer);

  QImage straight = renderWidget(view);
  EXPECT_EQ(pixelAt(straight, 25, 20), QColor(Qt::red));
  EXPECT_EQ(pixelAt(straight, 15, 20).alpha(), 0);

  // A quarter turn counter-clockwise about the centre carries the right half to the top, y 20 to
  // 30, which is rows 10 to 20. Turning the other way would put red in rows 20 to 30.
  layer->setRotation(std::numbers::pi / 2);
  QImage turned = renderWidget(view);
  EXPECT_EQ(pixelAt(turned, 20, 15), QColor(Qt::red));  // the upper half in Qt's rows
  EXPECT_EQ(pixelAt(turned, 20, 25).alpha(), 0);
  EXPECT_EQ(pixelAt(turned, 25, 15), QColor(Qt::red));
  EXPECT_EQ(pixelAt(turned, 25, 25).alpha(), 0);
}

TEST(Layer, GeometryOpacityAndContentsPaint) {
  View view(Rect(0, 0, 40, 40));
  auto parent = std::make_shared<Layer>();
  parent->setFrame({10, 10, 20, 20});  // Qt rows 10..30
  parent->setBackgroundColor(Color{0, 0, 1, 1});
  auto child = std::make_shared<Layer>();
  // In the view this is x 10 to 20 and y 20 to 30, so rows 10 to 20, and the sample at (12, 12)
  // falls inside it.
  child->setFrame({0, 10, 10, 10});  // the parent's upper-left quarter
  child->setBackgroundColor(kRed);
  parent->addSublayer(child);
  view.layer().addSublayer(parent);
  QImage shot = renderWidget(view);
  EXPECT_EQ(pixelAt(shot, 12, 12), QColor(Qt::red));
  EXPECT_EQ(pixelAt(shot, 25, 25), QColor(Qt::blue));
  EXPECT_EQ(pixelAt(shot, 5, 5).alpha(), 0);

  parent->setOpacity(0.5);
  // The sample is on the child, whose own opacity was not changed, so the parent's 0.5 must reach
  // it: 255 * 0.5 is about 128.
  EXPECT_NEAR(pixelAt(renderWidget(view), 12, 12).alpha(), 128, 2);
  parent->setHidden(true);
  EXPECT_EQ(pixelAt(renderWidget(view), 12, 12).alpha(), 0);
}

TEST(Layer, HitTestingFindsTheDeepestLayerAndOutsidePointsHideSublayers) {
  auto root = std::make_shared<Layer>();
  root->setFrame({0, 0, 100, 100});
  auto box = std::make_shared<Layer>();
  box->setFrame({10, 10, 20, 20});
  auto inner = std::make_shared<Layer>();
  // In root coordinates box covers 10 to 30 and inner 25 to 55. They share 25 to 30, which is
  // where (27, 27) lies.
  inner->setFrame({15, 15, 30, 30});  // reaches out of box
  box->addSublayer(inner);
  root->addSublayer(box);

  EXPECT_EQ(root->hitTest({27, 27}), inner.get());
  EXPECT_EQ(root->hitTest({12, 12}), box.get());
  EXPECT_EQ(root->hitTest({40, 40}), root.get());  // inside inner, outside box
  EXPECT_EQ(root->hitTest({150, 10}), nullptr);
  // Goes down through both origins: 27 - 10 - 15 = 2 on each axis.
  EXPECT_EQ(inner->convertFromLayer({27, 27}, root.get()), (Point{2, 2}));
  // Hiding box takes inner out of hit testing too, so the same point now falls through to root.
  box->setHidden(true);
  EXPECT_EQ(root->hitTest({27, 27}), root.get());
}

TEST(Layer, SublayersAreOwnedAndOrdered) {
  auto root = std::make_shared<Layer>();
  auto a = std::make_shared<Layer>(), b = std::make_shared<Layer>(), c = std::make_shared<Layer>();
  root->addSublayer(a);
  root->addSublayer(b);
  // Puts c directly above a, giving the order a, c, b.
  root->insertSublayerAbove(c, a.get());
  ASSERT_EQ(root->sublayers().size(), 3u);
  EXPECT_EQ(root->sublayers()[1], c);
  std::weak_ptr<Layer> gone = b;
  // Drops the test's own reference, leaving the tree as b's owner. Without this the weak pointer
  // could not expire when b is removed.
  b.reset();
  root->sublayers()[2]->removeFromSuperlayer();
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(c->superlayer(), root.get());
}

TEST(Layer, ContentsScaleIsSetThroughTheTree) {
  auto root = std::make_shared<Layer>();
  auto mid = std::make_shared<Layer>(), leaf = std::make_shared<Layer>();
  mid->addSublayer(leaf);
  root->addSublayer(mid);
  root->setContentsScaleRecursively(2);
  EXPECT_EQ(root->contentsScale(), 2);
  EXPECT_EQ(mid->contentsScale(), 2);
  EXPECT_EQ(leaf->contentsScale(), 2);
}

// Records the press it took, in its own coordinates.
class PressLayer : public Layer {
 public:
  bool acceptsMouse() const override { return true; }
  // The answer decides who gets the rest of the press: true keeps the drags and the release coming
  // to this layer, false lets the press go on.
  bool mouseDown(Point p, const MouseEvent&) override {
    log.push_back("down " + describe(p));
    return take;
  }
  void mouseDragged(Point p, const MouseEvent&) override { log.push_back("drag " + describe(p)); }
  void mouseUp(Point p, const MouseEvent&) override { log.push_back("up " + describe(p)); }
  static std::string describe(Point p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }
  std::vector<std::string> log;
  bool take = true;
};

class RecordingView : public View {
 public:
  using View::View;
  // Counts the press and then hands it to the base class, so the normal handling still takes
  // place.
  void mouseDown(const MouseEvent& e) override {
    presses++;
    View::mouseDown(e);
  }
  int presses = 0;
};

TEST(View, HandsAPressItsDragsAndReleaseToTheLayerThatTookIt) {
  RecordingView super(Rect(0, 0, 100, 100));
  auto* view = new View(Rect(0, 0, 100, 100));
  super.addSubview(view);
  auto button = std::make_shared<PressLayer>();
  button->setFrame({20, 20, 40, 20});
  view->layer().addSublayer(button);
  super.show();
  // The window must be on screen before mouse events are sent to it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&super));

  // The flip gives y = 100 - 75 = 25, and taking off the button's origin of (20, 20) leaves (10,
  // 5).
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(30, 75));  // kit (30, 25)
  // At x = 90 the pointer is far outside the button, which ends at x = 60, but the layer that took
  // the press still gets the drag, at 90 - 20 = 70.
  QTest::mouseMove(view, QPoint(90, 75));
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(90, 75));
  EXPECT_EQ(button->log, (std::vector<std::string>{"down 10,5", "drag 70,5", "up 70,5"}));
  EXPECT_EQ(super.presses, 0);

  // Outside the layer, or a layer that declines: the press goes on to the superview.
  button->take = false;
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(30, 75));
  // In kit coordinates this is (90, 90), clear of the button, so here no layer is there to
  // decline. Together with the click before it, the superview counts two presses.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(90, 10));
  EXPECT_EQ(super.presses, 2);
  super.hide();
}

}  // namespace
