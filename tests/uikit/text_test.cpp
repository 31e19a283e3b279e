/*
 * Checks fonts and attributed text, from name lookup and point sizes through measured widths and
 * heights to the pixels drawn. The measuring tests compare sizes in device-independent pixels; the
 * last one renders a view holding a single letter and counts dark pixels row by row to tell which
 * way up it stands.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "pquikit/canvas.h"
#include "pquikit/font.h"
#include "pquikit/text.h"
#include "pquikit/view.h"
#include "ui_test_support.h"

namespace {

using namespace pq::kit;

TEST(Font, NamesMapThroughTheOneTableToExactFaces) {
  struct Case {
    const char* name;
    const char* family;
    const char* style;
  } cases[] = {
      {"Roboto-Light", "Roboto", "Light"},
      {"Roboto-Regular", "Roboto", "Regular"},
      {"Lato-Light", "Lato", "Light"},
      {"", "Roboto", "Regular"},               // the system font
      {"Helvetica-Bold", "Roboto", "Regular"},  // unknown names
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // QFontInfo reports the face that Qt really matched, where QFont would only repeat the
    // request, so a missing font shows up here.
    QFontInfo info(Font::named(c.name, 14).qfont());
    EXPECT_EQ(info.family(), c.family);
    EXPECT_EQ(info.styleName(), c.style);
  }
}

TEST(Font, APointIsOneDeviceIndependentPixel) {
  EXPECT_EQ(QFontInfo(Font::named("Roboto-Light", 14).qfont()).pixelSize(), 14);
  // Qt points are 1/72 inch and the default is 96 pixels to the inch: 12.5 pixels are 9.375
  // points, and 9.375 * 96 / 72 gives 12.5 again.
  EXPECT_DOUBLE_EQ(Font::named("Lato-Light", 12.5).qfont().pointSizeF() * 96 / 72, 12.5);
  // Whatever the device's DPI, the same number of device-independent pixels.
  EXPECT_DOUBLE_EQ(Font::named("Roboto-Regular", 10).qfont(144).pointSizeF(), 5);
}

TEST(Text, KernIsAddedAfterEveryCharacter) {
  TextAttributes plain{Font::named("Roboto-Regular", 14), Color::black(), 0, {}};
  TextAttributes kerned = plain;
  kerned.kern = 1.5;
  double without = AttributedString("Hello", plain).size().width;
  double with = AttributedString("Hello", kerned).size().width;
  // Five letters give five kerns, 7.5 in all: the last letter gets one too, not just the four
  // gaps.
  EXPECT_NEAR(with - without, 5 * 1.5, 0.01);
}

TEST(Text, LineHeightIsFixedByTheParagraphStyle) {
  TextAttributes a = labelAttributes(Font::named("Roboto-Light", 10), 0, Color::white(), 16, TextAlignment::Center);
  ASSERT_TRUE(a.paragraph);
  EXPECT_EQ(a.paragraph->alignment, TextAlignment::Center);
  // Three lines of 16 make 48, whatever height the font itself would ask for.
  EXPECT_EQ(AttributedString("one\ntwo\nthree", a).boundingSize().height, 48);
  // A tall line is cut to the maximum; a narrow width wraps into more lines.
  TextAttributes tall = labelAttributes(Font::named("Roboto-Light", 40), 0, Color::white(), 16, TextAlignment::Left);
  EXPECT_EQ(AttributedString("big", tall).size().height, 16);
  // 64 is four lines of 16.
  EXPECT_EQ(AttributedString("many words wrap here", a).boundingSize(30).height, 64);
}

TEST(Text, RunsKeepTheirOwnAttributes) {
  AttributedString s("12", {Font::named("Lato-Light", 42), Color::black(), 0, {}});
  s.append(" MB", {Font::named("Roboto-Light", 13), Color::black(), 0, {}});
  EXPECT_EQ(s.string(), "12 MB");
  ASSERT_EQ(s.runs().size(), 2u);
  // A run's start counts characters from the beginning of the whole string: "12" takes 0 and 1, so
  // " MB" starts at 2.
  EXPECT_EQ(s.runs()[1].start, 2);
  AttributedString big("12 MB", {Font::named("Lato-Light", 42), Color::black(), 0, {}});
  EXPECT_LT(s.size().width, big.size().width);
}

class TextView : public View {
 public:
  using View::View;
  void draw(Canvas& c, const Rect& r) override {
    // The white ground matters to the ink count: an untouched transparent pixel has a grey value
    // of 0 and would count as dark.
    c.fill(r, Color::white());
    c.drawText("T", {Font::named("Roboto-Regular", 40), Color::black(), 0, {}}, r);
  }
};

// The ink of each row of the image: the number of dark pixels.
std::vector<int> inkRows(const QImage& image) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
    rows.push_back(n);
  }
  return rows;
}

TEST(Text, DrawsUprightFromTheTopOfItsRect) {
  TextView view(Rect(0, 0, 60, 60));
  std::vector<int> rows = inkRows(pq::test::renderWidget(view));
  auto first = std::find_if(rows.begin(), rows.end(), [](int n) { return n > 0; });
  // Searching from the back finds the lowest row with ink, the foot of the T's stem, while first
  // is the highest. Upside down, the wide bar would be in last and the ratio below would fail.
  auto last = std::find_if(rows.rbegin(), rows.rend(), [](int n) { return n > 0; });
  ASSERT_NE(first, rows.end());
  // The bar of the T is on top, and the letter starts near the rect's top edge.
  EXPECT_GT(*first, 3 * *last);
  EXPECT_LT(first - rows.begin(), 20);
}

}  // namespace
