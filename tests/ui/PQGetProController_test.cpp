/*
 * Shows the upgrade prompt for several prompt types and checks its texts, its layout, the page a
 * button opens and the result handed to the completion. The fixture stores the settings, and
 * show() builds a fresh controller whose type and completion are set before its view is made.
 * Presses then go through the helpers of the base fixture, which collect results and opened pages.
 * The last test measures drawn ink, as the letter spacing of a subtitle cannot be read from a
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "pqui/PQButton.h"
#include "pqui/PQGetProController.h"
#include "pqui/PQSimpleColorView.h"
#include "pquikit/canvas.h"
#include "pquikit/text.h"
#include "prompt_test_support.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::PromptTest;
using pq::test::renderWidget;

class PQGetProTest : public PromptTest {
 protected:
  PQGetProTest() {
    store("web-host", "www.pressola.example");
    store("web-staging-host", "staging.pressola.example");
    // Neither changes the upgrade pages.
    store("rating-use-staging", true);
    store("PQSalesChannel", "Mac App Store");
  }

  // Replaces the controller and the root pointer, so views found before the call must not be used
  // after it. A failed ASSERT here leaves show() but not the test that called it.
  void show(uint64_t type) {
    c = std::make_unique<PQGetProController>();
    c->setPromptType(type);
    c->setCompletion(recordingCompletion());
    root = c->viewWithContentScale(2);
    ASSERT_NE(root, nullptr);
    c->willShowView();
  }
  PQButton* button(const char* name) { return find<PQButton>(root, name); }
  // A missing view gives an empty Rect, so the comparison with the expected frame fails instead of
  // crashing.
  Rect frameOf(const char* name) {
    auto* view = find<View>(root, name);
    return view ? view->frame() : Rect();
  }

  std::unique_ptr<PQGetProController> c;
  View* root = nullptr;
};

const std::string kBuy = "https://www.pressola.example/app_services/macapp/pro_upgrade_buy?channel=retail";
const std::string kLearn = "https://www.pressola.example/app_services/macapp/pro_upgrade_learn?channel=retail";

TEST_F(PQGetProTest, EveryTypeHasItsPageTextsAndAnswers) {
  struct Case {
    uint64_t type;
    QString main;
    QString second;
  };
  const std::vector<Case> cases = {
      {0, "", ""},
      {1, "comes with an Adobe\u00ae\nPhotoshop\u00ae Extension",
       "Lightroom\u00ae Plug-in\nup to 128MP support\nup to 8x faster"},
      {2, "comes with an Adobe\u00ae\nLightroom\u00ae Plug-In",
       "Photoshop\u00ae Extension\nup to 128MP support\nup to 8x faster"},
      {3, "is up to 8x faster\nthen Pressola", "Lightroom\u00ae Plug-in\nPhotoshop\u00ae Extension\nup to 128MP support"},
      {4, "can optimize photos with\nresolution up to 128MP",
       "Photoshop\u00ae Extension\nLightroom\u00ae Plug-in\nup to 8x faster"},
      {7, "", ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.type);
    // Type 7 has no texts either, yet it gets the layout of types 1 to 4; type 0 alone has the
    // general page.
    const bool general = row.type == 0;
    EXPECT_EQ(PQGetProController::didYouKnowMainTextWithPromptType(int64_t(row.type)), row.main);
    EXPECT_EQ(PQGetProController::didYouKnowSecondTextWithPromptType(int64_t(row.type)), row.second);
    show(row.type);
    EXPECT_EQ(root->frame(), Rect(0, 0, 420, 600));
    if (general) {
      EXPECT_EQ(frameOf("generic_subtitle_field"), Rect(40, 420, 340, 24));
      EXPECT_EQ(frameOf("generic_description_field"), Rect(40, 260, 340, 140));
      EXPECT_EQ(frameOf("get_pro_button"), Rect(110, 180, 200, 44));
      EXPECT_EQ(frameOf("learn_more_button"), Rect(60, 144, 300, 24));
      EXPECT_EQ(frameOf("left_button"), Rect(20, 20, 90, 24));
      EXPECT_EQ(find<View>(root, "dyk_main_field"), nullptr);
      auto* right = button("right_button");
      EXPECT_TRUE(!right || right->isHidden());
    } else {
      EXPECT_EQ(frameOf("dyk_main_field"), Rect(40, 300, 340, 240));
      EXPECT_EQ(frameOf("dyk_second_field"), Rect(40, 170, 340, 110));
      EXPECT_EQ(frameOf("get_pro_button"), Rect(110, 110, 200, 44));
      EXPECT_EQ(frameOf("learn_more_button"), Rect(60, 74, 300, 24));
      EXPECT_EQ(frameOf("left_button"), Rect(20, 20, 150, 24));
      EXPECT_EQ(frameOf("right_button"), Rect(250, 20, 150, 24));
      EXPECT_FALSE(button("right_button")->isHidden());
      EXPECT_EQ(find<View>(root, "generic_subtitle_field"), nullptr);
    }
    EXPECT_FALSE(pq::test::writeUiShot(*root, "prompts/upgrade_type_" + std::to_string(row.type)).empty());

    struct Answer {
      const char* button;
      int result;
      std::vector<std::string> pages;  // opened before the completion
    };
    std::vector<Answer> answers = {
        {"get_pro_button", 0, {kBuy}},
        {"learn_more_button", 0, {kLearn}},
        {"left_button", general ? 2 : 1, {}},
    };
    if (!general) answers.push_back({"right_button", 0, {}});
    for (const Answer& answer : answers) {
      SCOPED_TRACE(answer.button);
      results.clear();
      // The list of pages grows through the whole test, so the pages opened by this press are
      // those past the old size.
      const std::vector<std::string> before = pages();
      // After an answer the controller ignores further presses, as the next test shows. Announcing
      // the view again makes it answer once more, which lets one controller serve all the buttons.
      c->willShowView();
      ASSERT_TRUE(press(button(answer.button)));
      EXPECT_EQ(results, std::vector<int>{answer.result});
      const std::vector<std::string> after = pages();
      std::vector<std::string> opened(after.begin() + long(before.size()), after.end());
      EXPECT_EQ(opened, answer.pages);
      // The count noted when the completion ran equals the final one, so the page was opened
      // before the completion and none followed it.
      EXPECT_EQ(pagesAtCompletion, pages().size());
    }
  }
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(stored("PQLastGetPromptType"), std::nullopt);
}

TEST_F(PQGetProTest, TwoPressesDuringTheSwitchOpenOnePageAndCompleteOnce) {
  show(2);
  ASSERT_TRUE(press(button("get_pro_button")));
  press(button("get_pro_button"));
  press(button("learn_more_button"));
  press(button("right_button"));
  EXPECT_EQ(results, std::vector<int>{0});
  EXPECT_EQ(pages(), std::vector<std::string>{kBuy});
}

TEST_F(PQGetProTest, TheGeneralSubtitleIsKernedAsForTenPoints) {
  show(0);
  auto* subtitle = find<PQSimpleColorView>(root, "generic_subtitle_field");
  ASSERT_NE(subtitle, nullptr);
  // The ink's width at 4x, beside the same text drawn with a known kern.
  auto inkWidth = [](QWidget& view) {
    QImage image = renderWidget(view, 4);
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 40) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return (right - left + 1) / 4.0;
  };
  // Draws the text in a view with the subtitle's own frame, so only the kern differs between the
  // two measurements.
  auto kerned = [&](double kern) {
    PQSimpleColorView reference(subtitle->frame());
    reference.setDrawBlock([kern](PQSimpleColorView&, Canvas& c, const Rect& r) {
      c.drawText("Get more out of Pressola", {Font::named("Roboto-Light", 12), Color::white(), kern, {}}, r);
    });
    return inkWidth(reference);
  };
  const double inked = inkWidth(*subtitle);
  // The text has 24 characters and so 23 gaps. A kern of 0.6 instead of 0.5 widens it by about 2.3
  // points, well past the 1.5 asked for below, and 0.5 against none adds about 11.5, past the 8.
  EXPECT_NEAR(inked, kerned(0.5), 0.3);
  EXPECT_GT(std::abs(inked - kerned(0.6)), 1.5);  // tracking 50 at the font's own 12 points
  EXPECT_GT(inked, kerned(0) + 8);
}

}  // namespace
