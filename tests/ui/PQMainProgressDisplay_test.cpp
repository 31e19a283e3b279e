/*
 * Drives one gauge through adjustToOperationMonitorState and checks what comes out: mode, texts,
 * running animations and the colours of rendered ring pixels. The fixture keeps the gauge inside a
 * host view, since rendering needs a view around the layer, and animated values move when the test
 * advances the clock. The last argument of the adjusting call decides whether numbers count up or
 * jump, so tests that read exact texts either pass false or let the count run out. The savings
 * line is checked in the same way, with a transaction scope in place of that argument.
 */
#include "pqui/PQMainProgressDisplay.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "pqcore/PQJobCounters.h"
#include "pqcore/PQUtilities.h"
#include "pqui/PQGaugeDrawing.h"
#include "pqui/PQTotalSavingsDisplay.h"
#include "pqui/PQUIColors.h"
#include "pquikit/view.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

// Counters after `done` of `items` photos, with the bytes read and written.
std::shared_ptr<PQJobCounters> counters(uint64_t items, uint64_t done, uint64_t in, uint64_t out) {
  auto c = std::make_shared<PQJobCounters>();
  c->increaseItemsInputCount(items);
  // The first photo carries all the bytes and the others none, so the totals equal `in` and `out`
  // for any `done` above 0. With `done` 0 no photo completes and both amounts are ignored.
  for (uint64_t i = 0; i < done; ++i)
    c->didCompleteImageWithPath("/p/" + std::to_string(i) + ".jpg", 0, pq_make_io_count(i ? 0 : in, i ? 0 : out), 0.1);
  return c;
}

// A host for one layer at the centre of a view of its size.
class Host : public View {
 public:
  explicit Host(std::shared_ptr<Layer> layer) : View(Rect(0, 0, layer->bounds().width, layer->bounds().height)) {
    layer->setPosition(bounds().center());
    // Moved last: the base initializer and setPosition() still need the pointer.
    this->layer().addSublayer(std::move(layer));
  }
};

class PQMainProgressDisplayTest : public pq::test::UiTest {
 protected:
  // Declared before the host, whose initializer copies this pointer; members are built in the
  // order of declaration.
  std::shared_ptr<PQMainProgressDisplay> gauge = std::make_shared<PQMainProgressDisplay>();
  Host host{gauge};

  // The ring's colour at an angle (degrees, counter-clockwise from the right).
  QColor ringAt(double degrees) {
    const QImage image = renderWidget(host, 2);
    const double a = degrees * std::numbers::pi / 180;
    // The circle sampled has radius 102 around (105, 105), 3 points inside the edge of the
    // 210-point square. Angles run upwards but image rows run downwards, hence the subtraction
    // from 210: 90 degrees gives (105, 3), the top, and 180 gives (3, 105), the left end.
    return pixelAt(image, 105 + 102 * std::cos(a), 210 - (105 + 102 * std::sin(a)));
  }
};

const QColor kTrack = pq_mediumTextColor().toQt();
const QColor kGauge = pq_gaugeColor().toQt();
const QColor kLightGrey(170, 170, 170);

TEST_F(PQMainProgressDisplayTest, EachModeShowsItsTextsAndRing) {
  struct Case {
    const char* what;
    // The state is the input and the mode further down the expected result; they are different
    // scales. States 3 and 4 both give mode 3, and state 6 gives mode 4.
    int32_t state;
    std::shared_ptr<PQJobCounters> counters;
    uint64_t photos;
    int32_t mode;
    PQProgressDisplayTexts texts;
    std::vector<std::pair<double, QColor>> ring;
  };
  // Worked example, half done: 10,000,000 bytes in less 6,000,000 out leaves 4,000,000, so "4.00"
  // MB and 40%. The ring samples are coloured at 120, 180 and 250 degrees and still track at 0, 60
  // and 300: 2 of 4 photos fill the left half, whatever the percent text says. With 3 of 3 photos
  // done the right side is coloured too, although the text says 50%.
  const std::vector<Case> cases = {
      {"idle, nothing done", 0, nullptr, 0, 0, {"000.00", "MB SAVED", "000", "00%"},
       {{90, kTrack}, {180, kTrack}, {0, kTrack}, {300, kTrack}}},
      {"counting, not shown", 1, counters(0, 0, 0, 0), 0, 1, {"000.00", "MB SAVED", "000", "00%"}, {{180, kTrack}}},
      {"counting shown: dashes", 2, counters(40, 0, 0, 0), 40, 2, {"000.00", "MB SAVED", "40", "0%"},
       {{341, kLightGrey}, {17, kTrack}, {53, kLightGrey}, {197, kLightGrey}}},
      {"processing, half done", 3, counters(4, 2, 10'000'000, 6'000'000), 2, 3, {"4.00", "MB SAVED", "2", "40%"},
       {{180, kGauge}, {120, kGauge}, {250, kGauge}, {0, kTrack}, {60, kTrack}, {300, kTrack}}},
      {"aborting", 4, counters(4, 2, 10'000'000, 6'000'000), 2, 3, {"4.00", "MB SAVED", "2", "40%"}, {{180, kGauge}}},
      {"completed, 2.5 GB saved", 6, counters(3, 3, 5'000'000'000, 2'500'000'000), 3, 4,
       {"2.50", "GB SAVED", "3", "50%"}, {{0, kGauge}, {180, kGauge}, {290, kGauge}}},
  };
  for (const Case& c : cases) {
    // The same gauge goes through all rows in order, so each row also checks that nothing of the
    // previous state stays behind.
    gauge->adjustToOperationMonitorState(c.state, c.counters.get(), c.photos, false);
    EXPECT_EQ(gauge->mode(), c.mode) << c.what;
    EXPECT_EQ(gauge->shownTexts(), c.texts) << c.what << ": " << gauge->shownTexts().savedAmount.toStdString() << " "
                                            << gauge->shownTexts().photoCount.toStdString() << " "
                                            << gauge->shownTexts().percent.toStdString();
    EXPECT_EQ(gauge->isSpinning(), c.state == 2) << c.what;
    for (const auto& [angle, colour] : c.ring) EXPECT_EQ(ringAt(angle), colour) << c.what << " at " << angle;
  }
}

TEST_F(PQMainProgressDisplayTest, AFractionTooSmallToShowDrawsNoRing) {
  // 1 - 1e-17 is 1 in double: the arc would start where it ends and come out whole.
  QImage image(210, 210, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is read.
    QPainter painter(&image);
    Canvas canvas(painter, 210);
    // 1e-17f is still above zero as a float, so a test for exactly zero would let it through.
    pq_draw_gauge_arc(canvas, pq_gaugeColor(), false, 6, 1e-17f, 34, 61, Rect(0, 0, 210, 210));
  }
  // The ring's leftmost point, at 180 degrees; an arc that came out whole would colour it.
  EXPECT_EQ(image.pixelColor(3, 105), kTrack);
}

TEST_F(PQMainProgressDisplayTest, TheDashesTurnClockwiseWithTheSpinAndAJumpStartsItAfresh) {
  // The temporary counters die with this statement, so whatever the gauge shows later must come
  // from values it took during the call.
  gauge->adjustToOperationMonitorState(3, counters(10, 5, 0, 0).get(), 5, true);  // counting up
  clock.advance(0.3);
  EXPECT_FALSE(gauge->animationKeys().empty());
  gauge->adjustToOperationMonitorState(2, counters(10, 0, 0, 0).get(), 10, false);
  // An exact comparison: the count that was under way must be gone, leaving the spin alone.
  EXPECT_EQ(gauge->animationKeys(), (std::vector<std::string>{PQMainProgressDisplay::kSpinAnimationKey}));
  EXPECT_EQ(gauge->shownTexts().photoCount, "10");  // jumped
  EXPECT_EQ(ringAt(341), kLightGrey);
  EXPECT_EQ(ringAt(305), kTrack);
  clock.advance(0.25);  // half a turn of the spin: 36 degrees on
  // The dashes repeat every 72 degrees, grey at 341 and 53 with track at 17 between them. Turned
  // 36 degrees clockwise, the gap from 17 arrives at 341 and the dash from 341 arrives at 305.
  EXPECT_EQ(ringAt(341), kTrack);
  EXPECT_EQ(ringAt(305), kLightGrey);
  gauge->adjustToOperationMonitorState(2, counters(12, 0, 0, 0).get(), 12, true);  // spins on
  EXPECT_TRUE(gauge->isSpinning());
  gauge->adjustToOperationMonitorState(3, counters(12, 1, 0, 0).get(), 1, true);
  EXPECT_FALSE(gauge->isSpinning());
  EXPECT_FALSE(gauge->hasAnimation(PQMainProgressDisplay::kSpinAnimationKey));
}

TEST_F(PQMainProgressDisplayTest, NumbersCountFromWhatIsShownUnlessSetStill) {
  gauge->adjustToOperationMonitorState(3, counters(20, 0, 0, 0).get(), 0, false);
  gauge->adjustToOperationMonitorState(3, counters(20, 10, 8'000'000, 4'000'000).get(), 10, true);
  clock.advance(0.5);
  // The value as drawn at this moment, somewhere between 0 and the target of 10.
  const double shown = gauge->presentationDouble("photoCount");
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 10);
  EXPECT_GT(gauge->presentationDouble("reductionByteCount"), 0);
  EXPECT_LT(gauge->presentationDouble("reductionByteCount"), 4'000'000);
  // A new value mid-way counts on from the shown one.
  gauge->adjustToOperationMonitorState(3, counters(20, 12, 8'000'000, 4'000'000).get(), 12, true);
  // The clock has not moved since the new value was set, so a jump to the old target would read 10
  // here.
  EXPECT_NEAR(gauge->presentationDouble("photoCount"), shown, 1e-3);
  // Measured from the second change: the count towards 12 gets its full time, although the first
  // one was already half a second old.
  clock.advance(1.05);
  EXPECT_EQ(gauge->shownTexts().photoCount, "12");
  EXPECT_EQ(gauge->shownTexts().savedAmount, "4.00");
  gauge->adjustToOperationMonitorState(6, counters(20, 20, 8'000'000, 2'000'000).get(), 20, false);
  EXPECT_EQ(gauge->shownTexts().photoCount, "20");
  EXPECT_EQ(gauge->shownTexts().savedAmount, "6.00");
  EXPECT_TRUE(gauge->animationKeys().empty());
}

TEST_F(PQMainProgressDisplayTest, TheSavingsLineCountsUpOrJumps) {
  auto line = std::make_shared<PQTotalSavingsDisplay>();
  EXPECT_EQ(line->bounds(), Rect(0, 0, 140, 56));
  using Texts = std::pair<QString, QString>;
  // The amount is cut, not rounded: 999,999 bytes would otherwise read 1.00.
  EXPECT_EQ(PQTotalSavingsDisplay::textsForByteCount(999'999), (Texts{"0.99", "TOTAL MB SAVED"}));
  EXPECT_EQ(PQTotalSavingsDisplay::textsForByteCount(1'500'000'000), (Texts{"1.50", "TOTAL GB SAVED"}));
  {
    // Inside this scope the new value applies at once; the next setByteCount(), outside it,
    // animates from there.
    Transaction::Scope still(true);
    line->setByteCount(1'000'000'000);
  }
  EXPECT_EQ(line->presentationDouble("byteCount"), 1e9);
  line->setByteCount(3'000'000'000);
  clock.advance(0.5);
  EXPECT_GT(line->presentationDouble("byteCount"), 1e9);
  EXPECT_LT(line->presentationDouble("byteCount"), 3e9);
  clock.advance(0.55);
  EXPECT_EQ(line->presentationDouble("byteCount"), 3e9);

  Host shown(line);
  const QImage image = renderWidget(shown, 2);
  EXPECT_EQ(pixelAt(image, 2, 2), pq_darkWindowBackgroundColor().toQt());
  EXPECT_FALSE(pq::test::writeUiShot(shown, "savings_line").empty());
}

TEST_F(PQMainProgressDisplayTest, Screenshots) {
  gauge->adjustToOperationMonitorState(0, nullptr, 0, false);
  EXPECT_EQ(ringAt(180), kTrack);
  EXPECT_FALSE(pq::test::writeUiShot(host, "gauge_idle").empty());
  gauge->adjustToOperationMonitorState(2, counters(40, 0, 0, 0).get(), 40, false);
  clock.advance(0.1);
  EXPECT_FALSE(pq::test::writeUiShot(host, "gauge_spinning").empty());
  gauge->adjustToOperationMonitorState(3, counters(4, 2, 10'000'000, 6'000'000).get(), 2, false);
  EXPECT_FALSE(pq::test::writeUiShot(host, "gauge_half").empty());
  gauge->adjustToOperationMonitorState(6, counters(3, 3, 5'000'000'000, 2'500'000'000).get(), 3, false);
  EXPECT_FALSE(pq::test::writeUiShot(host, "gauge_completed").empty());
}

}  // namespace
