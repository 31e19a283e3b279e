/*
 * Tests what PQCheckbox adds to a button: a state that clicks flip, light and dark variants, and a
 * picture with a title. The picture's name is checked against combinations of variant, state and
 * draw mode, and the title's font, colour and spacing against the variant. Mouse clicks show that
 * the state changes before the action runs. The layout is checked by counting painted pixels in
 * ranges of columns, and a screenshot shows both variants in several states.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "pqui/PQCheckbox.h"
#include "pqui/PQUIColors.h"
#include "pquikit/image_library.h"
#include "pquikit/layer.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

class PQCheckboxTest : public pq::test::UiTest {};

TEST_F(PQCheckboxTest, PictureFollowsVariantStateAndDrawMode) {
  // The name is put together from the variant, on or off, and a suffix for the draw mode: n, mo or
  // h. As with any button, pressed wins over the pointer, so dark, off and both flags give
  // "checkbox_dark_off_h".
  struct Case {
    bool dark;
    int64_t state;
    bool pressed, over;
    const char* picture;
  } cases[] = {
      {false, 0, false, false, "checkbox_light_off_n"},
      {false, 1, false, true, "checkbox_light_on_mo"},
      {false, 2, false, false, "checkbox_light_off_n"},  // only 1 is on
      {true, 1, true, false, "checkbox_dark_on_h"},
      {true, 0, true, true, "checkbox_dark_off_h"},
  };
  for (const Case& c : cases) {
    PQCheckbox box(Rect(0, 0, 100, 20));
    box.setDarkMode(c.dark);
    box.setState(c.state);
    box.setClickHilight(c.pressed);
    box.setMouseOver(c.over);
    EXPECT_EQ(box.pictureName(), c.picture);
  }
  PQCheckbox fresh;
  EXPECT_EQ(fresh.state(), 0);
  EXPECT_FALSE(fresh.darkMode());
}

TEST_F(PQCheckboxTest, TitleLooksOfTheTwoVariants) {
  PQCheckbox box;
  TextAttributes light = box.titleAttributes();
  EXPECT_EQ(light.font, Font::named("Roboto-Regular", 14));
  EXPECT_EQ(light.color, pq_darkWindowBackgroundColor());
  // Spacing is 25 thousandths of the font size: 0.35 at 14 points here, and 0.25 at 10 points in
  // the dark variant.
  EXPECT_FLOAT_EQ(light.kern, 14 * 25 / 1000.0f);
  box.setDarkMode(true);
  TextAttributes dark = box.titleAttributes();
  EXPECT_EQ(dark.font, Font::named("Roboto-Light", 10));
  EXPECT_EQ(dark.color, pq_mediumTextColor());
  EXPECT_FLOAT_EQ(dark.kern, 0.25f);
}

TEST_F(PQCheckboxTest, AClickFlipsTheStateBeforeTheActionSeesIt) {
  View root(Rect(0, 0, 120, 20));
  auto* box = new PQCheckbox(Rect(0, 0, 120, 20));
  // State 2 counts as off, so the first click turns it into 1 rather than 0, and the second into
  // 0.
  box->setState(2);
  root.addSubview(box);
  std::vector<int64_t> seen;
  box->setAction([&](PQButton& b) { seen.push_back(static_cast<PQCheckbox&>(b).state()); });
  root.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 0}));
}

TEST_F(PQCheckboxTest, DrawsThePictureAtTheLeftAndTheTitleEightPointsRightOfIt) {
  PQCheckbox box(Rect(0, 0, 120, 20));
  auto picture = ImageLibrary::named("checkbox_light_off_n");
  ASSERT_TRUE(picture);
  // Columns [x0, x1) holding any ink.
  auto inkBetween = [](const QImage& shot, double x0, double x1) {
    int ink = 0;
    for (int px = int(x0); px < int(x1) && px < shot.width(); ++px)
      for (int py = 0; py < shot.height(); ++py) ink += qAlpha(shot.pixel(px, py)) > 0;
    return ink;
  };
  double w = picture->size().width;
  // Without a title only the picture, vertically centred.
  QImage bare = renderWidget(box);
  EXPECT_GT(pixelAt(bare, 1.5, 10).alpha(), 0);
  // The box is 20 points high; ink at y 10 but none at y 1 shows the picture is centred, not
  // stretched to the height.
  EXPECT_EQ(pixelAt(bare, 1.5, 1).alpha(), 0);
  EXPECT_EQ(inkBetween(bare, w, 120), 0);
  box.setTitle("Remember");
  QImage titled = renderWidget(box);
  // The 8 columns after the picture must stay empty, and the title's ink starts beyond them.
  EXPECT_EQ(inkBetween(titled, w, w + 8), 0);
  EXPECT_GT(inkBetween(titled, w + 8, 120), 0);
}

TEST_F(PQCheckboxTest, Screenshots) {
  View sheet(Rect(0, 0, 4 * 180 + 10, 2 * 30 + 10));
  for (int dark = 0; dark < 2; ++dark) {
    // y grows upwards, so the light band at 35 is above the dark one at 5.
    auto* band = new View(Rect(0, 5 + (1 - dark) * 30, 4 * 180 + 10, 30));
    band->layer().setBackgroundColor(dark ? pq_darkWindowBackgroundColor() : pq_lightWindowBackgroundColor());
    sheet.addSubview(band);
    for (int i = 0; i < 4; ++i) {
      auto* box = new PQCheckbox(Rect(10 + 180 * i, 5, 175, 20));
      box->setDarkMode(dark);
      // Columns alternate off and on; the first two are in normal mode, the third has the pointer
      // over it and the fourth is pressed.
      box->setState(i % 2);
      box->setTitle(i < 2 ? QStringLiteral("Optimise originals") : QStringLiteral("Remove metadata"));
      if (i == 2) box->setMouseOver(true);
      if (i == 3) box->setClickHilight(true);
      band->addSubview(box);
    }
  }
  EXPECT_FALSE(pq::test::writeUiShot(sheet, "checkboxes").empty());
}

}  // namespace
