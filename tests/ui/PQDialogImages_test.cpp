// The pictures of the dialogs and the skipped-files log, and the emblem at icon sizes.
#include <gtest/gtest.h>

#include <QPainter>
#include <string>
#include <vector>

#include "pqui/PQApplicationEmblem.h"
#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/view.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;

class DialogImagesTest : public pq::test::UiTest {};

TEST_F(DialogImagesTest, EveryPictureOfTheDialogsAndTheLogIsDrawnAtItsSizeAtBothScales) {
  std::vector<std::string> names = {"about_panel", "can_big"};
  for (const char* family : {"show_in_finder_", "sort_order_ascending_", "sort_order_descending_",
                             "skip_log_save_csv_", "skip_log_button_close_"}) {
    for (const char* mode : {"n", "h", "mo"}) names.push_back(std::string(family) + mode);
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ImageLibrary::hasDrawing(name));
    const auto image = ImageLibrary::named(name);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), *ImageLibrary::sizeOf(name));
    EXPECT_NE(image->representation(1), nullptr);
    EXPECT_NE(image->representation(2), nullptr);
  }
  // The modes differ: the pointer-over and pressed looks are not the normal one.
  for (const char* family : {"show_in_finder_", "skip_log_save_csv_", "skip_log_button_close_"}) {
    const QImage normal = *ImageLibrary::named(std::string(family) + "n")->representation(2);
    EXPECT_NE(normal, *ImageLibrary::named(std::string(family) + "mo")->representation(2)) << family;
    EXPECT_NE(normal, *ImageLibrary::named(std::string(family) + "h")->representation(2)) << family;
  }
}

// The emblem drawn into a square of `side` pixels.
QImage emblem(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  Canvas canvas(painter, side);
  pq_draw_application_emblem(canvas, Rect(0, 0, side, side));
  return image;
}

TEST_F(DialogImagesTest, TheEmblemScalesToAnySizeWithTheSameLayout) {
  // At every size: clear corners, the tile's teal at the left edge's middle, the white
  // photo at the centre, the dark press plate near the top centre.
  for (int side : {16, 32, 48, 128, 512}) {
    SCOPED_TRACE(side);
    const QImage image = emblem(side);
    auto at = [&](double x, double y) { return image.pixelColor(int(x * side), int(y * side)); };  // y down
    EXPECT_EQ(at(0.0, 0.0).alpha(), 0);
    EXPECT_EQ(at(0.99, 0.99).alpha(), 0);
    const QColor tile = at(0.08, 0.5);
    EXPECT_GT(tile.green(), 120);
    EXPECT_LT(tile.red(), tile.green() / 2);
    EXPECT_GT(at(0.3, 0.4).lightness(), 230) << "the photo";
    EXPECT_LT(at(0.5, 0.25).lightness(), 60) << "the upper plate";
  }
  // The whole picture in a wide rect: the largest centred square.
  QImage wide(300, 100, QImage::Format_ARGB32_Premultiplied);
  wide.fill(Qt::transparent);
  {
    QPainter painter(&wide);
    Canvas canvas(painter, 100);
    pq_draw_application_emblem(canvas, Rect(0, 0, 300, 100));
  }
  EXPECT_EQ(wide.pixelColor(90, 50).alpha(), 0);
  EXPECT_EQ(wide.pixelColor(210, 50).alpha(), 0);
  EXPECT_GT(wide.pixelColor(150, 40).lightness(), 230);
}

// The emblem at the sizes a desktop asks of an application's icon, on dark and light, and
// the three smallest as pixels, magnified.
class EmblemSheet : public View {
 public:
  static constexpr double kMagnified = 8;
  EmblemSheet() : View(Rect(0, 0, 16 + 24 + 32 + 48 + 64 + 128 + 256 + 8 * 12, 280 + 32 * kMagnified + 24)) {}
  void draw(Canvas& c, const Rect& r) override {
    c.fill(r, pq_lightWindowBackgroundColor());
    c.fill(Rect(r.x, r.y, r.width, 140), pq_darkWindowBackgroundColor());
    double x = 12;
    for (double side : {16, 24, 32, 48, 64, 128, 256}) {
      pq_draw_application_emblem(c, Rect(x, 12, side, side));
      x += side + 12;
    }
    c.painter().setRenderHint(QPainter::SmoothPixmapTransform, false);
    x = 12;
    for (int side : {16, 24, 32}) {
      QImage pixels = emblem(side);
      const Image image(Size{double(side), double(side)}, {pixels});
      c.drawImage(image, Rect(x, 292, side * kMagnified, side * kMagnified));
      x += side * kMagnified + 12;
    }
  }
};

TEST_F(DialogImagesTest, SheetOfTheEmblemAtIconSizes) {
  EmblemSheet sheet;
  EXPECT_FALSE(pq::test::writeUiShot(sheet, "application_emblem_sizes").empty());
}

}  // namespace
