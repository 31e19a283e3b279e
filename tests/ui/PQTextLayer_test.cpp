/*
 * Checks a layer that draws a text centred on a coloured box. The text is either an attributed
 * string or plain text combined with attributes, and the same resolved string is the one that gets
 * measured and drawn. Layout turns the measured size into the layer's bounds, optionally wrapping
 * at a width limit. The last test covers the helper that builds label attributes.
 */
#include <gtest/gtest.h>

#include "pqui/PQTextLayer.h"
#include "pqui/PQUIColors.h"
#include "pqui/PQUIUtilities.h"
#include "pquikit/layer.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::pixelAt;
using pq::test::renderWidget;

class PQTextLayerTest : public pq::test::UiTest {};

TextAttributes plain(double points) { return {Font::named("Roboto-Regular", points), Color::black(), 0, {}}; }

TEST_F(PQTextLayerTest, AnAttributedStringWinsOverPlainTextUnlessEmpty) {
  PQTextLayer layer;
  // With neither kind of text set there is nothing to resolve, and the result is empty.
  EXPECT_FALSE(layer.resolveTextAttributedString());
  layer.setText("plain");
  layer.setTextAttributes(plain(12));
  EXPECT_EQ(layer.resolveTextAttributedString()->string(), "plain");
  layer.setTextAttributedString(AttributedString("rich", plain(20)));
  EXPECT_EQ(layer.resolveTextAttributedString()->string(), "rich");
  // An empty attributed string gives way to the plain text set earlier, which has been kept
  // meanwhile.
  layer.setTextAttributedString(AttributedString());
  EXPECT_EQ(layer.resolveTextAttributedString()->string(), "plain");
}

TEST_F(PQTextLayerTest, LayoutRoundsUpToEvenWholePoints) {
  struct Case {
    // Each side goes up to a whole point and then to an even one: 37.2 becomes 38, 15 becomes 16,
    // and 0.1 becomes 1 and then 2. Zero stays zero.
    Size measured, bounds;
  } cases[] = {
      {{37.2, 15.0}, {38, 16}},
      {{38.0, 16.0}, {38, 16}},
      {{0.1, 1.0}, {2, 2}},
      {{0, 0}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(PQTextLayer::layoutSizeForTextSize(c.measured), c.bounds);

  PQTextLayer layer;
  // Without a text the bounds are empty, and the limit is not taken as a width to fill.
  layer.layoutWithLimit(100);
  EXPECT_EQ(layer.bounds(), Rect(0, 0, 0, 0));
  layer.setText("a few words that wrap");
  layer.setTextAttributes(plain(14));
  // A limit of 0 means no limit, so this gives the height of a single line to compare the wrapped
  // text with.
  layer.layoutWithLimit(0);
  Rect oneLine = layer.bounds();
  EXPECT_EQ(std::fmod(oneLine.width, 2), 0);
  EXPECT_EQ(std::fmod(oneLine.height, 2), 0);
  layer.layoutWithLimit(60);
  EXPECT_EQ(layer.widthLimit(), 60);
  EXPECT_LE(layer.bounds().width, 60);
  EXPECT_GT(layer.bounds().height, oneLine.height);
}

TEST_F(PQTextLayerTest, DrawsTheTextCentredOnItsBackground) {
  View host(Rect(0, 0, 120, 40));
  auto layer = std::make_shared<PQTextLayer>();
  layer->setText("12.50 MB");
  layer->setTextAttributes(labelAttributesWithFont(Font::named("Roboto-Light", 13), 75, pq_mediumTextColor(), 16,
                                                   TextAlignment::Left));
  layer->setTextBackgroundColor(pq_darkWindowBackgroundColor());
  // Centred at (60, 20), the layer covers 10 to 110 across and 5 to 35 down. The point (12, 7)
  // sampled below is therefore inside the layer but outside the text's box.
  layer->setBounds({0, 0, 100, 30});
  layer->setPosition({60, 20});
  host.layer().addSublayer(layer);
  QImage shot = renderWidget(host);
  Size text = layer->resolveTextAttributedString()->boundingSize();
  // The background box is the text's size around the layer's centre; the layer's corners
  // stay clear.
  EXPECT_EQ(pixelAt(shot, 60 - text.width / 2 + 1, 20), pq_darkWindowBackgroundColor().toQt());
  EXPECT_EQ(pixelAt(shot, 12, 7).alpha(), 0);
  EXPECT_EQ(pixelAt(shot, 60, 20 - text.height / 2 - 2).alpha(), 0);
  EXPECT_FALSE(pq::test::writeUiShot(host, "text_layer").empty());
}

TEST_F(PQTextLayerTest, LabelAttributesTurnTrackingIntoKern) {
  TextAttributes a = labelAttributesWithFont(Font::named("Roboto-Light", 10), 50, Color::white(), 14,
                                             TextAlignment::Right);
  // Tracking counts in thousandths of the font size: 50 / 1000 * 10 points = 0.5.
  EXPECT_FLOAT_EQ(a.kern, 0.5f);
  // Equal minimum and maximum fix the line height at 14, whatever the font asks for.
  EXPECT_EQ(a.paragraph->minimumLineHeight, 14);
  EXPECT_EQ(a.paragraph->maximumLineHeight, 14);
  EXPECT_EQ(a.paragraph->alignment, TextAlignment::Right);
}

}  // namespace
