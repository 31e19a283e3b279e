/*
 * Tests helpers shared by the screens: the choice of a tall background picture, drawing a line of
 * text that is cut to fit, and fading a view. The pictures come from a registry shared by the
 * whole process, so the first test has to put back what it replaces. The fades run on the
 * fixture's virtual clock.
 */
#include <gtest/gtest.h>

#include "pqui/PQUIUtilities.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "ui_fixture.h"

namespace {

using namespace pq::kit;
using pq::test::renderWidget;

class PQUIUtilitiesTest : public pq::test::UiTest {};

TEST_F(PQUIUtilitiesTest, TallBackgroundPicksTheLogoVariantAndIsNoneWhileMissing) {
  auto logo = tallBackgroundImageWithLogo(true);
  auto plain = tallBackgroundImageWithLogo(false);
  ASSERT_TRUE(logo && plain);
  EXPECT_EQ(logo->size(), (Size{420, 600}));
  EXPECT_EQ(plain->size(), (Size{420, 600}));
  // The picture is copied before its name is given another drawing, because the last step draws
  // this copy to restore it.
  const Image drawn = *plain;
  auto red = [](const std::optional<Image>& image) {
    return image && image->representation(1)->pixelColor(10, 10) == QColor(Qt::red);
  };
  ASSERT_TRUE(ImageLibrary::registerDrawing("tall_background_nologo_regular",
                                            [](Canvas& c, const Rect& r) { c.fill(r, Color{1, 0, 0, 1}); }));
  EXPECT_TRUE(red(tallBackgroundImageWithLogo(false)));
  EXPECT_FALSE(red(tallBackgroundImageWithLogo(true)));
  // Registering a null drawing takes the name out again, so the helper returns nothing for it,
  // while the variant with the logo is unaffected.
  ImageLibrary::registerDrawing("tall_background_nologo_regular", nullptr);
  EXPECT_FALSE(tallBackgroundImageWithLogo(false));
  EXPECT_TRUE(tallBackgroundImageWithLogo(true));
  // The screens' own picture back for the tests after this one.
  ImageLibrary::registerDrawing("tall_background_nologo_regular",
                                [drawn](Canvas& c, const Rect& r) { c.drawImage(drawn, r); });
}

TEST_F(PQUIUtilitiesTest, TruncatedLineEndsInAnEllipsisWithinItsRect) {
  TextAttributes a{Font::named("Roboto-Regular", 12), Color::black(), 0, {}};
  QString path = QStringLiteral("~/Pictures/Holidays/2023/Somewhere far away with a long name");
  // The view is 120 wide but the text is given 80, so text running past its rectangle would show
  // up in the spare 40 columns and not be clipped.
  struct Strip : View {
    Strip(QString t, TextAttributes at) : View(Rect(0, 0, 120, 20)), text(std::move(t)), attributes(std::move(at)) {}
    void draw(Canvas& c, const Rect&) override { drawInRectAndTruncateIfNeeded(c, text, attributes, Rect(0, 0, 80, 20)); }
    QString text;
    TextAttributes attributes;
  } strip(path, a);
  QImage shot = renderWidget(strip);
  // The starting values lie outside what a drawn pixel could give. If nothing is drawn, rightmost
  // stays -1 and the first check fails.
  int rightmost = -1, top = 20, bottom = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x)
      if (qAlpha(shot.pixel(x, y)) > 0) {
        rightmost = std::max(rightmost, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // Ink beyond column 60 shows that the line is cut near its limit, and not dropped or shortened
  // far more than needed.
  EXPECT_GT(rightmost, 60);
  EXPECT_LT(rightmost, 80);
  EXPECT_NEAR((top + bottom) / 2.0, 10, 3);  // centred vertically
}

TEST_F(PQUIUtilitiesTest, FadesRunTheAlphaAndThenTheCompletion) {
  View view(Rect(0, 0, 10, 10));
  preFadeOut(view);
  EXPECT_EQ(view.alpha(), 0);
  int done = 0;
  // With false the alpha rises from 0 to 1, and with true it falls. After half of the 0.2 s it is
  // near 0.5.
  fadeOut(view, false, 0.2, [&] { ++done; });
  clock.advance(0.1);
  EXPECT_NEAR(view.alpha(), 0.5, 0.1);
  clock.advance(0.15);
  EXPECT_EQ(view.alpha(), 1);
  EXPECT_EQ(done, 1);
  // A second fade takes over from the first where it is.
  fadeOut(view, true, 1.0, [&] { ++done; });
  clock.advance(0.5);
  fadeOut(view, false, 0.5, [&] { ++done; });
  // The clock has not moved since the third fade began, so the completion of the fade it replaced
  // must have run during that call.
  EXPECT_EQ(done, 2);
  // The new fade starts from the alpha reached so far, about 0.5, and does not jump to 0 first.
  double start = view.alpha();
  EXPECT_NEAR(start, 0.5, 0.05);
  clock.advance(0.6);
  EXPECT_EQ(view.alpha(), 1);
  EXPECT_EQ(done, 3);
}

}  // namespace
