/*
 * Checks the picture table of ImageLibrary against the drawings registered for it. The first test
 * walks all names of the table, takes each picture that has a drawing and compares its size and
 * its pixel images at scales 1 and 2 with the table's entry. Names that begin with one of the
 * listed prefixes must have a drawing, while the others may lack one. The second test collects the
 * drawn names and hands them to a view that lays them out in a grid, which is saved as a
 * screenshot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "pqui/PQUIColors.h"
#include "pquikit/canvas.h"
#include "pquikit/image_library.h"
#include "pquikit/text.h"
#include "pquikit/view.h"
#include "ui_fixture.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;

class ImageLibraryTest : public pq::test::UiTest {};

// The families this program draws itself so far; the others of the table are drawn by the
// screens that show them.
constexpr std::string_view kDrawnFamilies[] = {"window_button_", "main_ss_button_", "checkbox_", "tall_background_",
                                               "tall_screen_default_button_background_", "arrow_",
                                               "pressolapro_logo_small"};

// Matches by prefix, so "checkbox_" covers a name such as "checkbox_light_off_n" with all its
// variants.
bool isDrawnFamily(const std::string& name) {
  for (std::string_view prefix : kDrawnFamilies)
    if (name.starts_with(prefix)) return true;
  return false;
}

// One pixel that isn't fully transparent is enough; this catches a drawing that is registered but
// paints nothing.
bool hasInk(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) return true;
  return false;
}

TEST_F(ImageLibraryTest, EveryDrawnNameComesAtItsTableSizeAtBothScales) {
  int drawn = 0;
  for (const std::string& name : ImageLibrary::names()) {
    SCOPED_TRACE(name);
    auto size = ImageLibrary::sizeOf(name);
    ASSERT_TRUE(size);
    if (isDrawnFamily(name)) {
      EXPECT_TRUE(ImageLibrary::hasDrawing(name));
    }
    auto image = ImageLibrary::named(name);
    EXPECT_EQ(image.has_value(), ImageLibrary::hasDrawing(name));
    if (!image) continue;
    ++drawn;
    EXPECT_EQ(image->size(), *size);
    for (int scale : {1, 2}) {
      const QImage* rep = image->representation(scale);
      ASSERT_NE(rep, nullptr) << scale;
      EXPECT_EQ(rep->size(), QSize(int(size->width * scale), int(size->height * scale)));
      EXPECT_TRUE(hasInk(*rep));
    }
  }
  // The sum is 40. It is a lower bound because names outside the prefix list may be drawn too, and
  // it keeps the loop from passing with every picture skipped.
  EXPECT_GE(drawn, 8 + 6 + 12 + 4 + 3 + 6 + 1);
  EXPECT_FALSE(ImageLibrary::named("no_such_picture"));
  // A drawing can be registered just for a name the table holds, since the table supplies its
  // size.
  EXPECT_FALSE(ImageLibrary::registerDrawing("no_such_picture", [](Canvas&, const Rect&) {}));
}

// One sheet with every drawn picture and its name, on the dark and on the light ground.
class ImageSheet : public View {
 public:
  static constexpr double kCell = 84;
  explicit ImageSheet(std::vector<std::string> names)
      : View(Rect(0, 0, 8 * kCell, std::ceil(names.size() / 8.0) * kCell)), names_(std::move(names)) {}

  void draw(Canvas& c, const Rect& r) override {
    c.fill(r, pq_darkWindowBackgroundColor());
    TextAttributes label{Font::named("Roboto-Regular", 7), pq_lighterTextColor(), 0, ParagraphStyle{}};
    label.paragraph->alignment = TextAlignment::Center;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      // y grows upwards, so rows are counted down from the top edge: index 9 is column 1 of row 1,
      // at x 84 and y r.height - 168.
      Rect cell(double(i % 8) * kCell, r.height - double(i / 8 + 1) * kCell, kCell, kCell);
      // Light ground goes on every other cell like a chessboard, but leaves the lowest 20 points
      // dark for the light label text.
      if ((i / 8 + i % 8) % 2) c.fill(Rect(cell.x, cell.y + 20, kCell, kCell - 20), pq_lightWindowBackgroundColor());
      auto image = ImageLibrary::named(names_[i]);
      // Relies on the caller passing drawn names; for others the optional would be empty.
      Size s = image->size();
      // Large pictures shrink to the 76 x 56 space and small ones keep their size: 152 x 28 gets
      // the scale 0.5, and 20 x 20 stays at 1.
      double scale = std::min(1.0, std::min((kCell - 8) / s.width, (kCell - 28) / s.height));
      Rect at(cell.midX() - s.width * scale / 2, cell.y + 24 + (kCell - 28 - s.height * scale) / 2, s.width * scale,
              s.height * scale);
      c.drawImage(*image, at);
      c.drawText(QString::fromStdString(names_[i]), label, Rect(cell.x + 2, cell.y + 2, kCell - 4, 18));
    }
  }

 private:
  std::vector<std::string> names_;
};

TEST_F(ImageLibraryTest, SheetOfAllDrawnImages) {
  std::vector<std::string> drawn;
  for (const std::string& name : ImageLibrary::names())
    if (ImageLibrary::hasDrawing(name)) drawn.push_back(name);
  ImageSheet sheet(drawn);
  EXPECT_FALSE(pq::test::writeUiShot(sheet, "named_images").empty());
}

}  // namespace
