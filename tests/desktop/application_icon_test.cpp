// The icons drawn at build time for the icon theme, and the window icon.
#include "pqdesktop/PQApplicationIcon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <set>

#include "pqui/PQImageDrawings.h"

namespace {

// Opaque pixels, and enough colours to be a picture rather than a fill.
void expect_a_picture(const QImage& image, int side) {
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), side);
  EXPECT_EQ(image.height(), side);
  int opaque = 0;
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      opaque += c.alpha() == 255;
      colours.insert(c.rgba());
    }
  EXPECT_GT(opaque, side * side / 2);
  EXPECT_GE(colours.size(), 4u);
  // The emblem's teal ground at the middle of its left edge.
  const QColor edge = image.pixelColor(side / 8, side / 2);
  EXPECT_GT(edge.green(), edge.red() + 60) << side;
}

TEST(ApplicationIconTest, TheThemeIconsBuiltAreTheEmblemAtEverySize) {
  for (const int side : kPQIconSizes) {
    SCOPED_TRACE(side);
    const QString path =
        QString(PQ_ICON_FOLDER) + QString("/hicolor/%1x%1/apps/pressola.png").arg(side);
    expect_a_picture(QImage(path).convertToFormat(QImage::Format_ARGB32), side);
  }
}

TEST(ApplicationIconTest, TheWindowIconHoldsEverySize) {
  pq_register_image_drawings();
  const QIcon icon = pq_application_icon();
  for (const int side : kPQIconSizes) {
    SCOPED_TRACE(side);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side)));
    expect_a_picture(pq_application_icon_image(side).convertToFormat(QImage::Format_ARGB32), side);
  }
}

}  // namespace
