/*
 * Exercises the main view with a fake delegate and a card stack as its presentation layer: the
 * order of its layers, the cards coming and going, drag and drop, presses that move the window,
 * and fades. The fixture builds the view at 800 by 650 points and scale 2 and hands it the stack
 * before each test. Positions in the view count upwards from the bottom while Qt events and
 * rendered images count downwards, so a height y becomes 650 - y. Cards and fades run on the test
 * clock, which lets a test stop halfway and look at the drawn values while the model values
 * already stand at their end.
 */
#include "pqui/PQMainView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "pqcore/PQPresentationImage.h"
#include "pqui/PQButton.h"
#include "pqui/PQMainProgressDisplay.h"
#include "pqui/PQPresentationSurfaceLayer.h"
#include "pqui/PQTotalSavingsDisplay.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQWindow.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "core_thumbnails.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

// Compared through EXPECT_DOUBLE_EQ, which allows 4 units in the last place, so the digits cannot
// be shortened.
constexpr double kTilt = 0.04799655442984406;

// Answers the drag questions as told and keeps what it was given.
class FakeDelegate : public PQMainViewDelegate {
 public:
  // Fill or clear this before building a view with the delegate, as the view without drops further
  // down does.
  std::vector<std::string> types{std::string(kFileNamesPboardType)};
  bool accept = true;
  int asked = 0;
  std::vector<std::vector<std::string>> drops;

  std::vector<std::string> possibleDraggingTypesForMainView(PQMainView&) override { return types; }
  bool canAcceptDropFromPastebord(const Pasteboard&, PQMainView&) override {
    ++asked;
    return accept;
  }
  void acceptDropedPasteboard(const Pasteboard& pasteboard, PQMainView&) override {
    // Keeps the file names rather than the pasteboard, which comes as a reference for the duration
    // of the call.
    drops.push_back(pasteboard.fileNames());
  }
};

Image plain(Size size, Color color) {
  // The colour is captured by value, so the drawing block does not depend on this function's
  // parameter still being there when it runs.
  return Image::withSize(size, 2, [color](Canvas& c, const Rect& r) { c.fill(r, color); });
}

// A bitmap as the core makes them: 2x pixels, bytes A, R, G, B.
PQPresentationImage bitmap(Size points, uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  auto image = std::make_shared<PQBitmapImage>();
  image->size = {points.width, points.height};
  image->pixelWidth = static_cast<int64_t>(points.width * 2);
  image->pixelHeight = static_cast<int64_t>(points.height * 2);
  // Four bytes for each pixel: 200 by 100 points become 400 by 200 pixels, 320,000 bytes in all.
  for (int64_t i = 0; i < image->pixelWidth * image->pixelHeight; ++i) image->pixels.insert(image->pixels.end(), {a, r, g, b});
  return image;
}

class PQMainViewTest : public pq::test::UiTest {
 protected:
  // Declared before the view, which gets its address: the delegate is there first and is destroyed
  // last.
  FakeDelegate delegate;
  PQMainView view{Rect(0, 0, 800, 650), 2, &delegate};
  std::shared_ptr<PQPresentationSurfaceLayer> stack = std::make_shared<PQPresentationSurfaceLayer>(Size{800, 650}, 2);

  void SetUp() override { view.setPresentationLayer(stack); }
};

TEST_F(PQMainViewTest, TheLayerTreeIsBackgroundContentAndForeground) {
  const auto& layers = view.layer().sublayers();
  // An ASSERT, as the indexing below would run past the end of a shorter list.
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].get(), &view.backgroundLayer());
  EXPECT_EQ(layers[1].get(), &view.contentLayer());
  EXPECT_EQ(layers[2].get(), &view.forgroundLayer());
  EXPECT_EQ(view.backgroundLayer().frame(), Rect(0, 0, 800, 650));
  EXPECT_EQ(view.forgroundLayer().frame(), Rect(0, 0, 800, 650));
  EXPECT_TRUE(view.forgroundLayer().hitTestingDisabled());
  EXPECT_EQ(stack->frame(), Rect(0, 0, 800, 650));  // centred in the content layer
  EXPECT_EQ(view.backgroundLayer().contentsScale(), 2);
  // The indicator, made on first use, goes directly above the background.
  view.setDropIndicator(true);
  // Index 1 now holds the indicator, so the content layer has moved up by one place.
  EXPECT_EQ(view.layer().sublayers()[1].get(), &view.dropIndicatorLayer());
}

TEST_F(PQMainViewTest, ThreeCardsStayTiltedByTheirNumbersAndTheOldestFadesOut) {
  for (uint64_t n = 1; n <= 6; ++n) {
    // The tilt follows the remainder by 3: numbers 1, 2, 3 give 0, -1, +1 times the tilt, and 4
    // starts over with 0. Any three cards in a row therefore lie at three different angles.
    const double f = n % 3 == 1 ? 0 : n % 3 == 2 ? -1 : 1;
    EXPECT_DOUBLE_EQ(PQPresentationSurfaceLayer::tiltForSequenceNumber(n), f * kTilt) << n;
  }
  // Plain pointers, kept because the first card leaves lastImages() with the fourth addition and
  // is then held as a sublayer until its fade ends. added[0] must not be used after that point.
  std::vector<Layer*> added;
  for (int i = 0; i < 4; ++i) {
    stack->addImage(plain({300, 200}, Color::white(0.5)));
    added.push_back(stack->lastImages().back().get());
  }
  EXPECT_EQ(stack->sequanceNumber(), 4u);
  EXPECT_EQ(stack->lastImages().size(), 3u);
  EXPECT_EQ(stack->bottomLayer().sublayers().size(), 4u);  // the first still fading out
  clock.advance(0.5);
  // The fade takes about one second, so half a second leaves about half the opacity.
  EXPECT_NEAR(added[0]->presentationOpacity(), 0.5, 0.05);
  // The drawn position on the way up; x stands at its final 400 from the start, so the card slides
  // straight.
  const Point sliding = std::get<Point>(*added[3]->presentationValue("position"));
  EXPECT_EQ(sliding.x, 400);
  EXPECT_GT(sliding.y, -250);  // from wholly below: -(230 + 20)
  EXPECT_LT(sliding.y, 283);
  clock.advance(0.55);
  // At 1.05 seconds in total the faded card must be out of the tree, not merely invisible.
  ASSERT_EQ(stack->bottomLayer().sublayers().size(), 3u);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(stack->bottomLayer().sublayers()[i - 1].get(), added[i]);  // the newest on top
    EXPECT_EQ(std::get<Point>(*added[i]->presentationValue("position")), (Point{400, 283}));
    // A 300 by 200 image gets 15 points of frame on each side, which makes 330 by 230.
    EXPECT_EQ(added[i]->bounds(), Rect(0, 0, 330, 230));
  }
  // The remaining cards have the numbers 2, 3 and 4, hence minus, plus and no tilt.
  EXPECT_DOUBLE_EQ(added[1]->rotation(), -kTilt);
  EXPECT_DOUBLE_EQ(added[2]->rotation(), kTilt);
  EXPECT_DOUBLE_EQ(added[3]->rotation(), 0);
}

TEST_F(PQMainViewTest, BlankCardsReplaceTheShownOnesAtOnceAndClearingFadesThemAll) {
  stack->clearCurrentImages();  // an empty stack: nothing happens
  EXPECT_TRUE(stack->bottomLayer().sublayers().empty());
  stack->loadBlankImages();
  stack->loadBlankImages();
  // Two loads of three blanks use up six numbers, yet three layers are in the tree: the second
  // load takes the first cards out without a fade.
  EXPECT_EQ(stack->sequanceNumber(), 6u);
  ASSERT_EQ(stack->bottomLayer().sublayers().size(), 3u);
  EXPECT_EQ(stack->lastImages().front()->bounds(), Rect(0, 0, 600, 400));
  EXPECT_EQ(stack->lastImages().front()->imageLayer().contents().representation(2)->pixelColor(10, 10),
            pq_lightTextColor().toQt());
  stack->clearCurrentImages();
  // The list empties at once while the layers stay in the tree for their fade, so the two counts
  // differ until the clock has passed it.
  EXPECT_TRUE(stack->lastImages().empty());
  EXPECT_EQ(stack->bottomLayer().sublayers().size(), 3u);
  clock.advance(1.05);
  EXPECT_TRUE(stack->bottomLayer().sublayers().empty());
}

TEST_F(PQMainViewTest, APhotoShowsInItsGreyFrameAndOneWithoutPixelsChangesNothing) {
  stack->addImage(bitmap({200, 100}, 255, 255, 0, 0), false);
  stack->addImage(PQPresentationImage(std::make_shared<PQBitmapImage>()), false);
  stack->addImage(PQPresentationImage(), false);
  // Neither the bitmap without pixels nor the null image uses up a sequence number, so the tilt of
  // the next real card is not shifted.
  EXPECT_EQ(stack->sequanceNumber(), 1u);
  const Layer& card = *stack->lastImages().front();
  EXPECT_EQ(card.bounds(), Rect(0, 0, 230, 130));
  EXPECT_EQ(card.shadowOpacity(), 0.5);
  EXPECT_EQ(card.shadowRadius(), 4);
  // The card stands straight at (400, 283), Qt's y 367.
  for (int scale : {1, 2}) {
    const QImage image = renderWidget(view, scale);
    EXPECT_EQ(pixelAt(image, 400, 367), QColor(255, 0, 0)) << scale;
    // Half the card is 115 by 65 points and the frame is 15 wide, so 7 points in from an edge is
    // the middle of the frame: x 292 on the left side, and y 309 in the next check at the top.
    EXPECT_EQ(pixelAt(image, 400 - 115 + 7, 367), QColor(235, 235, 235)) << scale;
    EXPECT_EQ(pixelAt(image, 400, 367 - 65 + 7), QColor(235, 235, 235)) << scale;
  }
}

TEST_F(PQMainViewTest, ADragEntersOnlyWhenTheDelegateTakesItAndTheSourceCopies) {
  struct Case {
    const char* what;
    bool accept;
    Qt::DropActions offered;
    bool entered;
  };
  const std::vector<Case> cases = {
      {"refused by the delegate", false, Qt::CopyAction | Qt::MoveAction, false},
      {"the source only moves", true, Qt::MoveAction, false},
      {"taken", true, Qt::CopyAction | Qt::MoveAction, true},
  };
  // Shared by all the events below. A Qt drag event does not own its data, so this has to outlive
  // them.
  const auto files = Pasteboard({"/photos/a.jpg", "/photos/b c.jpg"}).toMimeData();
  for (const Case& c : cases) {
    delegate.accept = c.accept;
    delegate.drops.clear();
    QDragEnterEvent enter(QPoint(400, 300), c.offered, files.get(), Qt::LeftButton, Qt::ShiftModifier);
    // sendEvent() delivers directly, so the event holds the view's answer as soon as the call
    // returns.
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_EQ(enter.isAccepted(), c.entered) << c.what;
    EXPECT_EQ(view.dropIndicator(), c.entered) << c.what;
    EXPECT_EQ(view.dropIndicatorLayer().isHidden(), !c.entered) << c.what;
    QDragMoveEvent move(QPoint(410, 300), c.offered, files.get(), Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&view, &move);
    EXPECT_EQ(move.isAccepted(), c.entered) << c.what << ": a refused drag stays refused";
    // Sent after a refusal as well, to show that the view then hands nothing to the delegate.
    QDropEvent drop(QPointF(410, 300), c.offered, files.get(), Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&view, &drop);
    EXPECT_EQ(drop.isAccepted(), c.entered) << c.what;
    EXPECT_FALSE(view.dropIndicator()) << c.what;
    if (c.entered) {
      // Shift proposes a move; a drop taken as a move would delete the photos at the source.
      EXPECT_EQ(drop.proposedAction(), Qt::MoveAction);
      // The proposed action stays a move; the view has to set the copy itself, because accepting
      // the proposal would report a move to the source.
      EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
      EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
      ASSERT_EQ(delegate.drops.size(), 1u);
      EXPECT_EQ(delegate.drops[0], (std::vector<std::string>{"/photos/a.jpg", "/photos/b c.jpg"}));
    } else {
      EXPECT_TRUE(delegate.drops.empty()) << c.what;
    }
  }
  // Leaving takes the indicator away.
  delegate.accept = true;
  // This time a plain copy without Shift, followed by a leave instead of a drop.
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &enter);
  EXPECT_TRUE(view.dropIndicator());
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(&view, &leave);
  EXPECT_FALSE(view.dropIndicator());

  // A delegate without drag types makes a view that takes no drops.
  FakeDelegate none;
  // Emptied before the view is built, whose drops are then off from the start.
  none.types.clear();
  PQMainView closed(Rect(0, 0, 800, 650), 1, &none);
  EXPECT_FALSE(closed.acceptDrops());
  EXPECT_TRUE(view.acceptDrops());
}

TEST_F(PQMainViewTest, PressesOutsideTheBandGoOnToTheWindowFrameUnlessAChildTakesThem) {
  auto* button = new PQButton(Rect(20, 80, 40, 40));
  view.addSubview(button);
  // Heights count from the bottom. 140 and 300 belong to the band the view takes, 100 lies below
  // it and 541 above; a null result means the view passes the press on.
  EXPECT_EQ(view.hitTest({400, 100}), nullptr);
  EXPECT_EQ(view.hitTest({400, 300}), &view);
  EXPECT_EQ(view.hitTest({400, 140}), &view);
  EXPECT_EQ(view.hitTest({400, 541}), nullptr);
  // The same height as the first, refused point, but inside the button, which covers x 20 to 60
  // and y 80 to 120.
  EXPECT_EQ(view.hitTest({30, 100}), button);
  EXPECT_EQ(view.hitTest({900, 300}), nullptr);

  // In a window: a press on an empty spot at y 100 moves the window, one at y 300 does not.
  struct Case {
    const char* what;
    double y;
    bool moves;
  };
  for (const Case& c : {Case{"y 100", 100, true}, Case{"y 300", 300, false}}) {
    PQWindow window({100, 100, 800, 650});
    window.frameView()->setHasZeroFrame(true);
    FakeDelegate d;
    auto* main = new PQMainView(Rect(0, 0, 800, 650), 2, &d);
    window.setContentView(main);
    window.show();
    // Converted to Qt's downward rows: height 100 becomes row 550 and height 300 becomes row 350.
    const QPoint at(600, static_cast<int>(650 - c.y));
    QTest::mousePress(main, Qt::LeftButton, {}, at);
    QTest::mouseMove(main, at + QPoint(30, 20));
    QTest::mouseRelease(main, Qt::LeftButton, {}, at + QPoint(30, 20));
    // Only the origin is compared, not the distance: any movement of the window counts.
    EXPECT_EQ(window.frame().origin() != (Point{100, 100}), c.moves) << c.what;
  }
}

TEST_F(PQMainViewTest, AFadeRunsTheLayerTreeAndTheChildViewsAndThenItsOwnBlock) {
  auto* button = new PQButton(Rect(20, 80, 40, 40));
  view.addSubview(button);
  std::vector<std::string> done;
  view.fadeOut(true, 0.2, [&] { done.push_back("out"); });
  EXPECT_TRUE(view.fadeAnimationCompletionBlock());
  clock.advance(0.1);
  // Half of the 0.2 seconds has passed.
  EXPECT_NEAR(view.layer().presentationOpacity(), 0.5, 0.1);
  EXPECT_EQ(view.layer().opacity(), 1);  // the model stays whole
  // The child view has an alpha of its own that must follow, apart from the opacity of the layer
  // tree.
  EXPECT_NEAR(button->alpha(), 0.5, 0.1);
  // Replaced halfway: the first still ends with its own block, once.
  view.fadeOut(false, 0.2, [&] { done.push_back("in"); });
  // A fade in starts from nothing, even though the view stood at about half when it was replaced.
  EXPECT_NEAR(view.layer().presentationOpacity(), 0, 1e-9);
  clock.advance(0.25);
  // Each block ran once and in the order of the fades; the replaced one is not dropped.
  EXPECT_EQ(done, (std::vector<std::string>{"out", "in"}));
  // The view lets go of the block when the fade ends, so nothing the block captured is held any
  // longer.
  EXPECT_FALSE(view.fadeAnimationCompletionBlock());
  EXPECT_EQ(view.layer().presentationOpacity(), 1);
  EXPECT_EQ(button->alpha(), 1);

  preFadeOut(view);  // changes nothing on this view
  EXPECT_EQ(view.layer().presentationOpacity(), 1);
  fadeOut(view, true, 0.2, [&] { done.push_back("helper"); });  // the shared helper hands it over
  clock.advance(0.1);
  EXPECT_NEAR(view.layer().presentationOpacity(), 0.5, 0.1);
  // Cuts the fade short: view and button are whole at once, with the clock still at half of the
  // fade's time.
  endFadeShown(view);
  EXPECT_EQ(view.layer().presentationOpacity(), 1);
  EXPECT_EQ(button->alpha(), 1);
  clock.advance(0.2);
  // Checked after the full time has passed, so this shows that the block of a cut fade does run,
  // not at which moment.
  EXPECT_EQ(done.back(), "helper");
}

TEST_F(PQMainViewTest, Screenshots) {
  // The gauge and the savings line where the main screen puts them.
  auto gauge = std::make_shared<PQMainProgressDisplay>();
  // Counted from the bottom: the gauge is centred at row 510 of the picture and the savings line,
  // at 585, at row 65.
  gauge->setPosition({400, 140});
  view.forgroundLayer().addSublayer(gauge);
  auto savings = std::make_shared<PQTotalSavingsDisplay>();
  savings->setPosition({400, 585});
  view.forgroundLayer().addSublayer(savings);

  stack->loadBlankImages();
  EXPECT_FALSE(pq::test::writeUiShot(view, "main_view_blank_cards").empty());

  const auto thumbnails = pq::test::core_thumbnails(
      {"meadow-1280x1024-420-progressive.jpg", "flow-720x1440-synthetic.jpg", "ladybird-2560x1600-420-q85.jpg"});
  // The skip stands after the blank cards, so their picture is made even where the photos are not
  // installed.
  if (thumbnails.size() != 3) GTEST_SKIP() << "the test photos are missing at " PQ_PHOTOS_DIR;
  for (const auto& thumbnail : thumbnails) stack->addImage(thumbnail, false);
  // Three blanks and three photos.
  EXPECT_EQ(stack->sequanceNumber(), 6u);
  EXPECT_EQ(stack->lastImages().back()->bounds().width, 600);  // the ladybird fills the width
  EXPECT_FALSE(pq::test::writeUiShot(view, "main_view_thumbnails").empty());

  view.setDropIndicator(true);
  const QImage image = renderWidget(view, 2);
  EXPECT_EQ(pixelAt(image, 7.5, 325), pq_gaugeColor().toQt());  // the outline, 6 to 9 points in
  // Outside the outline the window background must show, so the outline does not reach the edge.
  EXPECT_EQ(pixelAt(image, 3, 325), pq_darkWindowBackgroundColor().toQt());
  EXPECT_FALSE(pq::test::writeUiShot(view, "main_view_drop_indicator").empty());
}

TEST_F(PQMainViewTest, EveryPictureOfTheMainScreenAndTheBadgeIsDrawnAtBothScales) {
  for (const char* name : {"main_background", "main_drop_indicator", "main_foreground_frame", "main_session_complete",
                           "main_session_complete_skipped", "zelome_session_complete",
                           "zelome_session_complete_skipped", "main_session_complete_view_skipped_button_n",
                           "main_session_complete_view_skipped_button_h"}) {
    auto image = ImageLibrary::named(name);
    // An ASSERT, as the next line uses the image.
    ASSERT_TRUE(image) << name;
    for (int scale : {1, 2}) EXPECT_NE(image->representation(scale), nullptr) << name << " " << scale;
  }
  // At scale 1 a pixel is a point, so the positions below can be read as points.
  const QImage frame = *ImageLibrary::named("main_foreground_frame")->representation(1);
  // QColor::rgb() reports full opacity whatever the alpha is, so this compares red, green and blue
  // alone.
  EXPECT_EQ(frame.pixelColor(400, 0).rgb(), pq_darkLineColor().toQt().rgb());
  // The middle has to be transparent, or the picture would cover what lies beneath it.
  EXPECT_EQ(frame.pixelColor(400, 300).alpha(), 0);
}

}  // namespace
