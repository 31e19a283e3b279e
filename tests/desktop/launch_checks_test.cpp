/*
 * Checks the decision made before the program starts its user interface: whether to refuse the
 * start, with which line and exit status, and which environment variables to set. The first test
 * feeds made-up arguments and environments to the planning function, which returns its answer as a
 * value; the second calls the function that reads the real environment, changes it and prints the
 * refusal.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "pqdesktop/PQLaunchChecks.h"

namespace {

using Variables = std::vector<std::pair<std::string, std::string>>;

TEST(LaunchChecksTest, ArgumentsDisplayAndPlatformVariables) {
  struct Case {
    const char* what;
    std::vector<const char*> argv;
    // In the rows below this holds the chosen Qt platform, the X display, the Wayland display and
    // whether the user is root, in that order.
    PQLaunchEnvironment environment;
    std::string refusal;
    Variables variables;
  };
  // An absent platform is an empty optional, which differs from a variable set to empty text; one
  // row shows that both lead to the same plan.
  const std::optional<std::string> unset;
  const Case cases[] = {
      {"X display", {"pressola"}, {unset, ":0", "", false}, "", {{"QT_QPA_PLATFORM", "xcb"}}},
      {"X beside Wayland", {"pressola"}, {unset, ":0", "wayland-0", false}, "", {{"QT_QPA_PLATFORM", "xcb"}}},
      {"empty platform is unset", {"pressola"}, {std::string(), ":1", "", false}, "", {{"QT_QPA_PLATFORM", "xcb"}}},
      {"Wayland alone", {"pressola"}, {unset, "", "wayland-0", false}, "", {{"QT_QPA_PLATFORM", "wayland"}}},
      {"no display", {"pressola"}, {unset, "", "", false}, kPQNoDisplayLine, {}},
      {"no display as root", {"pressola"}, {unset, "", "", true}, kPQNoDisplayLine, {}},
      {"chosen platform, no display", {"pressola"}, {std::string("offscreen"), "", "", false}, "", {}},
      {"chosen platform kept", {"pressola"}, {std::string("wayland"), ":0", "", false}, "", {}},
      {"root", {"pressola"}, {unset, ":0", "", true}, "",
       {{"QT_QPA_PLATFORM", "xcb"}, {"QTWEBENGINE_DISABLE_SANDBOX", "1"}}},
      {"root, chosen platform", {"pressola"}, {std::string("offscreen"), "", "", true}, "",
       {{"QTWEBENGINE_DISABLE_SANDBOX", "1"}}},
      {"a Qt option", {"pressola", "-platform", "x"}, {unset, ":0", "", false}, kPQUsageLine, {}},
      {"a photo", {"pressola", "photo.jpg"}, {unset, ":0", "", false}, kPQUsageLine, {}},
      {"an empty argument", {"pressola", ""}, {unset, ":0", "", false}, kPQUsageLine, {}},
      {"an argument before the display check", {"pressola", "--help"}, {unset, "", "", false}, kPQUsageLine, {}},
      {"no argv[0] at all", {}, {unset, ":0", "", false}, "", {{"QT_QPA_PLATFORM", "xcb"}}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = c.argv;
    // The count is taken before the closing null is added, as main receives it: {"pressola"} gives
    // 1, and the row without a program name gives 0.
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    const PQLaunchPlan plan = pq_plan_launch(argc, argv.data(), c.environment);
    EXPECT_EQ(plan.refusal, c.refusal) << c.what;
    // A refusal goes with exit status 2, and a start that may go on with 0.
    EXPECT_EQ(plan.exitStatus, c.refusal.empty() ? 0 : 2) << c.what;
    // The lists are compared in order, so for root the platform comes before the sandbox variable.
    EXPECT_EQ(plan.variables, c.variables) << c.what;
  }
}

TEST(LaunchChecksTest, PreparingSetsTheVariablesOrRefuses) {
  // Fixes the three variables that steer the choice, so the result does not depend on the desktop
  // the tests run on.
  setenv("DISPLAY", ":5", 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
  const char* alone[] = {"pressola", nullptr};
  // No value means that the start goes on; a value is the status to exit with, as in the refusal
  // below.
  EXPECT_EQ(pq_prepare_launch(1, alone), std::nullopt);
  ASSERT_NE(std::getenv("QT_QPA_PLATFORM"), nullptr);
  EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");

  const char* with_argument[] = {"pressola", "-platform", nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(pq_prepare_launch(2, with_argument), std::optional<int>(2));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(kPQUsageLine) + "\n");
}

}  // namespace
