/*
 * Draws into views, images and paths and checks the results by sampling pixels or reading path
 * geometry. The kit's y axis points up while image rows count down, so the expected rows come from
 * flipping y within the view's height. Views are rendered to an image, at scales 1 and 2 where the
 * resolution could matter, and sampled at the same points each time. The path tests need no
 * rendering: they look at the current point, the bounding rectangle and containment.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "pquikit/canvas.h"
#include "pquikit/image.h"
#include "pquikit/path.h"
#include "pquikit/view.h"
#include "ui_test_support.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

// A view drawn by a function.
class DrawnView : public View {
 public:
  // The function runs whenever the view is drawn, which is after the constructor has returned, so
  // whatever it captures by reference must outlive the rendering.
  DrawnView(const Rect& frame, std::function<void(Canvas&, const Rect&)> fn) : View(frame), fn_(std::move(fn)) {}
  void draw(Canvas& c, const Rect& r) override { fn_(c, r); }

 private:
  std::function<void(Canvas&, const Rect&)> fn_;
};

// Red on top, blue below, in kit coordinates.
Image redOverBlue(Size size) {
  return Image::drawnAtBothScales(size, [](Canvas& c, const Rect& r) {
    // With y up, the upper half is the one that starts at height / 2.
    c.fill(Rect(0, r.height / 2, r.width, r.height / 2), kRed);
    c.fill(Rect(0, 0, r.width, r.height / 2), kBlue);
  });
}

TEST(Canvas, KitYGoesUpAndImagesStayUpright) {
  Image picture = redOverBlue({20, 20});
  DrawnView view(Rect(0, 0, 40, 40), [&](Canvas& c, const Rect&) {
    c.fill(Rect(0, 0, 40, 10), kBlue);     // the bottom strip
    // The image's lower edge is at y = 15 and it is 20 high, so its top is at y = 35, or row 40 -
    // 35 = 5. Red fills rows 5 to 15 and blue 15 to 25, which is why rows 8 and 22 are sampled.
    c.drawImage(picture, Point{10, 15});  // qt rows 5..25
  });
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    QImage shot = renderWidget(view, scale);
    EXPECT_EQ(pixelAt(shot, 5, 35), QColor(Qt::blue));
    EXPECT_EQ(pixelAt(shot, 20, 8), QColor(Qt::red));
    EXPECT_EQ(pixelAt(shot, 20, 22), QColor(Qt::blue));
  }
}

TEST(Canvas, ImagesKeepOneRepresentationPerScale) {
  Image picture = redOverBlue({12, 10});
  ASSERT_EQ(picture.representations().size(), 2u);
  ASSERT_NE(picture.representation(2), nullptr);
  EXPECT_EQ(picture.representation(2)->size(), QSize(24, 20));
  // Between two scales the larger one is chosen, so 1.5 gets the 2x bitmap. Beyond the largest
  // scale, that largest one is used.
  EXPECT_EQ(picture.bestRepresentation(1.5).devicePixelRatio(), 2);
  EXPECT_EQ(picture.bestRepresentation(3).devicePixelRatio(), 2);
  // The size is in points: 6 x 5 at scale 2 makes a bitmap of 12 x 10 pixels. Pixel row 1 is near
  // the top of the bitmap and so must be red.
  Image half = picture.resized({6, 5}, 2.0);
  EXPECT_EQ(half.size(), (Size{6, 5}));
  EXPECT_EQ(half.representations().front().size(), QSize(12, 10));
  EXPECT_EQ(half.representations().front().pixelColor(6, 1), QColor(Qt::red));
}

TEST(Canvas, OverlapsInsideATransparencyLayerKeepOneOpacity) {
  DrawnView view(Rect(0, 0, 30, 10), [](Canvas& c, const Rect& r) {
    c.fill(r, Color::white());
    // The two fills overlap between x = 10 and 20. The layer is put together opaque and faded
    // once, so over white green is 255 * 0.5, about 128, in both places. Fading each fill by
    // itself would leave about 64 in the overlap.
    c.transparencyLayer(0.5, [](Canvas& layer) {
      layer.fill(Rect(0, 0, 20, 10), kRed);
      layer.fill(Rect(10, 0, 20, 10), kRed);
    });
  });
  for (int scale : {1, 2}) {
    QImage shot = renderWidget(view, scale);
    QColor single = pixelAt(shot, 5, 5), overlap = pixelAt(shot, 15, 5);
    EXPECT_EQ(single, overlap);
    EXPECT_NEAR(single.green(), 128, 2);
    EXPECT_EQ(single.red(), 255);
  }
}

TEST(Canvas, ShadowFallsBelowWhatIsDrawn) {
  DrawnView view(Rect(0, 0, 40, 40), [](Canvas& c, const Rect&) {
    // The body covers rows 15 to 25. An offset of -6 moves the shadow down to rows 21 to 31, so
    // row 29 holds shadow alone and row 12 is out of its reach.
    c.drawWithShadow(Color::black().withAlpha(0.5), 2, {0, -6}, [](Canvas& l) { l.fill(Rect(10, 15, 20, 10), kRed); });
  });
  QImage shot = renderWidget(view);
  EXPECT_EQ(pixelAt(shot, 20, 20), QColor(Qt::red));
  EXPECT_GT(pixelAt(shot, 20, 29).alpha(), 60);  // under the body, 6 points down
  EXPECT_EQ(pixelAt(shot, 20, 12).alpha(), 0);   // nothing above it
}

TEST(Path, ArcsTurnCounterClockwiseWithYUp) {
  Path ccw;
  // Starts at (60, 50), to the right of the centre, and turns up to (50, 60). The bounds must not
  // reach below or left of the centre.
  ccw.arc({50, 50}, 10, 0, 90, false);
  EXPECT_NEAR(ccw.currentPoint().x, 50, 1e-9);
  EXPECT_NEAR(ccw.currentPoint().y, 60, 1e-9);  // above the centre
  Rect quarter = ccw.boundingRect();
  EXPECT_GE(quarter.minX(), 50 - 1e-9);
  EXPECT_GE(quarter.minY(), 50 - 1e-9);
  // The same angles clockwise go the long way, through the bottom.
  Path cw;
  cw.arc({50, 50}, 10, 0, 90, true);
  EXPECT_NEAR(cw.boundingRect().minY(), 40, 1e-6);
  // Equal angles a turn apart make a whole circle.
  Path circle;
  // Start and end are the same point on the circle, but the 360 degrees between the angles are
  // kept and not reduced to an empty arc.
  circle.arc({0, 0}, 5, 90, 450, false);
  EXPECT_NEAR(circle.boundingRect().width, 10, 1e-6);
}

TEST(Path, TangentArcRoundsACorner) {
  Path p;
  p.moveTo({0, 0});
  // The corner is at (10, 0). With radius 2 the arc touches the first side at (8, 0) and ends on
  // the second at (10, 2).
  p.arcTo({10, 0}, {10, 10}, 2);
  EXPECT_NEAR(p.currentPoint().x, 10, 1e-9);
  EXPECT_NEAR(p.currentPoint().y, 2, 1e-9);
  EXPECT_NEAR(p.boundingRect().maxX(), 10, 1e-6);
  // Along a straight line there is no corner to round.
  Path straight;
  straight.moveTo({0, 0});
  // All three points lie on one line, so the path simply goes to the first of them, (5, 0).
  straight.arcTo({5, 0}, {10, 0}, 2);
  EXPECT_EQ(straight.currentPoint(), (Point{5, 0}));
}

TEST(Path, RingSegmentOutline) {
  // A width of 6 centred on radius 100 spans 97 to 103. The point (70.7, 70.7) is about 99.98 from
  // the centre, so it lies inside the band, in the middle of the quarter.
  Path ring = Path::arcOutlinePath({0, 0}, 100, 6, 0, 90);
  EXPECT_TRUE(ring.contains({0, 100}));
  EXPECT_TRUE(ring.contains({70.7, 70.7}));
  EXPECT_FALSE(ring.contains({0, 0}));
  EXPECT_FALSE(ring.contains({-70.7, -70.7}));
  EXPECT_NEAR(ring.boundingRect().maxX(), 103, 1e-3);
}

TEST(Image, BitmapBytesComeInAsARGB) {
  // A opaque red, a half-covered green (premultiplied), a clear pixel, in A,R,G,B order.
  const std::array<uint8_t, 12> bytes{255, 255, 0, 0, 128, 0, 128, 0, 0, 0, 0, 0};
  Image image = Image::fromArgbPremultiplied(bytes, 3, 1, 12, {3, 1});
  ASSERT_FALSE(image.isNull());
  const QImage& px = image.representations().front();
  EXPECT_EQ(px.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(px.pixel(0, 0), 0xffff0000u);
  // Reads the stored word straight from the scan line, so the premultiplied green of 0x80 is seen
  // as it was given, next to its alpha of 0x80.
  EXPECT_EQ(reinterpret_cast<const QRgb*>(px.constScanLine(0))[1], 0x80008000u);
  EXPECT_EQ(px.pixel(2, 0), 0u);
  // A 2x bitmap: 3 pixels over 1.5 points.
  EXPECT_EQ(Image::fromArgbPremultiplied(bytes, 3, 1, 12, {1.5, 0.5}).representations().front().devicePixelRatio(), 2);
  // A buffer too short for its rows gives no image.
  EXPECT_TRUE(Image::fromArgbPremultiplied(std::span(bytes).first(11), 3, 1, 12, {3, 1}).isNull());
}

}  // namespace
