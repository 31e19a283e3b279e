/*
 * Drives the rating prompt through its real buttons and checks what an answer leaves behind: the
 * stored settings, the posted event, the opened page and the completion result. The fixture writes
 * the hosts to the settings, and show() then builds a fresh controller that reads them and reports
 * to the recording completion. Pages and events pile up over a test, so the tests compare against
 * counts taken before a press, while results and stored answers are cleared between rows.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "pqcore/PQScoreKeeper.h"
#include "pqservices/PQBundleInfo.h"
#include "pqui/PQButton.h"
#include "pqui/PQRatingPromptController.h"
#include "pqui/PQWindow.h"
#include "pquikit/modal.h"
#include "prompt_test_support.h"
#include "ui_shots.h"

namespace {

using namespace pq::kit;
using pq::test::PromptTest;

class PQRatingPromptTest : public PromptTest {
 protected:
  PQRatingPromptTest() {
    store("web-host", "www.pressola.example");
    store("web-staging-host", "staging.pressola.example");
  }

  // Settings have to be stored before this call where a test depends on them. Each call replaces
  // the controller, so root is fetched again and buttons found earlier must not be reused.
  // willShowView comes last because it readies the screen to take an answer.
  void show() {
    c = std::make_unique<PQRatingPromptController>();
    c->setCompletion(recordingCompletion());
    root = c->viewWithContentScale(2);
    ASSERT_NE(root, nullptr);
    c->willShowView();
  }
  PQButton* button(const char* name) { return find<PQButton>(root, name); }

  std::unique_ptr<PQRatingPromptController> c;
  View* root = nullptr;
};

TEST_F(PQRatingPromptTest, TheRatingPageCarriesEachValueEncodedOnce) {
  const std::string version = pq_bundle_value("CFBundleShortVersionString").value();
  // The version goes into the expected address as it is, which is only right if it holds no
  // character that needs encoding.
  ASSERT_EQ(version.find_first_not_of("0123456789.-_~abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
            std::string::npos);
  const std::string query = "client=retail&version=" + version + "&sales-channel=";
  struct Case {
    bool staging;
    std::string channel;
    std::string url;
  };
  // Each channel has characters that would break the query if left alone: a raw & would start a
  // new parameter and a raw # would end the query. Encoding twice would show as well, since the
  // space would become %2520 instead of %20.
  const std::vector<Case> cases = {
      {false, "retail", "https://www.pressola.example/app_services/macapp/rate?" + query + "retail"},
      {true, "retail", "https://staging.pressola.example/app_services/macapp/rate?" + query + "retail"},
      {false, "Mac App Store", "https://www.pressola.example/app_services/macapp/rate?" + query + "Mac%20App%20Store"},
      {false, "a&b=c", "https://www.pressola.example/app_services/macapp/rate?" + query + "a%26b%3Dc"},
      {false, "x#y+z%", "https://www.pressola.example/app_services/macapp/rate?" + query + "x%23y%2Bz%25"},
      {false, "caf\xC3\xA9", "https://www.pressola.example/app_services/macapp/rate?" + query + "caf%C3%A9"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.channel);
    store("rating-use-staging", row.staging);
    store("PQSalesChannel", row.channel);
    show();
    EXPECT_EQ(c->server(), row.staging ? "staging.pressola.example" : "www.pressola.example");
    EXPECT_EQ(c->ratingURL(), row.url);
    const size_t before = pages().size();
    ASSERT_TRUE(press(button("rate_button")));
    ASSERT_EQ(pages().size(), before + 1);
    EXPECT_EQ(pages().back(), row.url);  // as the browser gets it
  }

  // A host setting that cannot be used opens nothing; the answer still counts.
  store("rating-use-staging", false);
  store("web-host", "not a host");
  // The presses in the loop left this setting true and filled the results, so both are cleared to
  // show that this press alone produces them.
  store("did-rate-app", nullptr);
  results.clear();
  show();
  EXPECT_EQ(c->ratingURL(), std::nullopt);
  const size_t before = pages().size();
  ASSERT_TRUE(press(button("rate_button")));
  EXPECT_EQ(pages().size(), before);
  EXPECT_EQ(stored("did-rate-app"), true);
  EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(PQRatingPromptTest, EachAnswerStoresPostsAndCompletes) {
  auto scoreKeeper = PQScoreKeeper::sharedScoreKeeper();
  // The bytes lift the level to at least 2, so the value expected after skipping cannot be
  // confused with 0 or 1.
  scoreKeeper->addInputBytes(600'000'000, 50'000'000);
  const int64_t level = scoreKeeper->savingLevel();
  ASSERT_GE(level, 2);
  struct Case {
    const char* button;
    int result;
    std::optional<nlohmann::json> didRate;
    std::optional<nlohmann::json> lastKnownSavings;
    std::string event;
    size_t pagesOpened;
  };
  const std::vector<Case> cases = {
      {"rate_button", 0, true, std::nullopt, "UI/RatingAction/RateApp", 1},
      {"skip_button", 1, std::nullopt, level, "UI/RatingAction/NotNow", 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.button);
    // Null removes the value. Without this, the true stored by the rate row would still be there
    // when the skip row expects nothing.
    store("did-rate-app", nullptr);
    store("last-known-savings", nullptr);
    results.clear();
    const size_t pagesBefore = pages().size();
    const size_t eventsBefore = events().size();
    show();
    ASSERT_TRUE(press(button(row.button)));
    EXPECT_EQ(results, std::vector<int>{row.result});
    EXPECT_EQ(stored("did-rate-app"), row.didRate);
    EXPECT_EQ(stored("last-known-savings"), row.lastKnownSavings);
    const std::vector<std::string> all = events();
    // Only the events added since the press are compared, so a row also fails if its answer posts
    // a second event.
    EXPECT_EQ(std::vector<std::string>(all.begin() + long(eventsBefore), all.end()), std::vector<std::string>{row.event});
    EXPECT_EQ(pages().size(), pagesBefore + row.pagesOpened);
    EXPECT_EQ(pagesAtCompletion, pagesBefore + row.pagesOpened);  // the page opens first
  }
}

TEST_F(PQRatingPromptTest, TwoPressesDuringTheSwitchOpenOnePageAndCompleteOnce) {
  show();
  ASSERT_TRUE(press(button("rate_button")));
  // The results of these presses are not asserted, as what matters is that they have no effect. An
  // accepted skip would have added a 1 to the results and stored last-known-savings.
  press(button("rate_button"));
  press(button("skip_button"));
  EXPECT_EQ(results, std::vector<int>{0});
  EXPECT_EQ(pages().size(), 1u);
  EXPECT_EQ(events(), std::vector<std::string>{"UI/RatingAction/RateApp"});
  EXPECT_EQ(stored("last-known-savings"), std::nullopt);
  // Shown again, the screen answers again.
  c->willShowView();
  ASSERT_TRUE(press(button("skip_button")));
  EXPECT_EQ(results, (std::vector<int>{0, 1}));
}

TEST_F(PQRatingPromptTest, AnAnswerEndsTheModalSessionItRunsIn) {
  show();
  PQWindow window(Rect(200, 200, 420, 600));
  window.setContentView(root);
  window.setContentSize({420, 600});
  // run() does not return until the session ends, so the press is scheduled beforehand and fires
  // inside the session's own event loop.
  QTimer::singleShot(20, [&] { press(button("skip_button")); });
  EXPECT_EQ(ModalSession::run(window), kModalResponseStop);
  EXPECT_EQ(results, std::vector<int>{1});
  window.orderOut();
  // The view came from the controller, which outlives this local window, so it is detached before
  // the window is destroyed.
  window.setContentView(nullptr);
}

TEST_F(PQRatingPromptTest, Screenshots) {
  show();
  EXPECT_FALSE(pq::test::writeUiShot(*root, "prompts/rating").empty());
  for (PQButton* b : {button("rate_button"), button("skip_button")}) b->setMouseOver(true);
  EXPECT_FALSE(pq::test::writeUiShot(*root, "prompts/rating_mouse_over").empty());
  // The pointer state set above is still on, so both states apply at once and the draw mode shows
  // which one takes precedence.
  for (PQButton* b : {button("rate_button"), button("skip_button")}) b->setClickHilight(true);
  EXPECT_EQ(button("rate_button")->drawMode(), PQButtonDrawModeHilight);  // pressed wins over the pointer
  EXPECT_FALSE(pq::test::writeUiShot(*root, "prompts/rating_pressed").empty());
}

}  // namespace
