/*
 * Runs layer animations, transactions and value animations against a virtual clock, so that time
 * moves when a test advances it and shown values can be compared with exact numbers. Most tests
 * follow one path: set the model value, add an animation under a key, advance the clock, then read
 * the presentation value beside the model value. Stop and completion callbacks write into locals
 * captured by reference. For layer animations that are replaced or removed, these callbacks arrive
 * through the clock's executor, so a test has to advance the clock or run the pending calls before
 * it can see them.
 */
#include <gtest/gtest.h>

#include "pquikit/animation.h"
#include "pquikit/layer.h"
#include "ui_test_support.h"

namespace {

using namespace pq::kit;

// The clock is declared before the layer, so it exists before the layer is made and is destroyed
// after it.
class Animations : public ::testing::Test {
 protected:
  pq::test::VirtualAnimationClock clock;
  std::shared_ptr<Layer> layer = std::make_shared<Layer>();
};

TEST_F(Animations, BasicAnimationPassesItsMidpointAndEndsAtTheModel) {
  bool finished = false;
  int stops = 0;
  Animation fade = Animation::basic("opacity", 0.0, 1.0, 1.0);
  fade.didStop = [&](bool f) {
    finished = f;
    ++stops;
  };
  layer->setOpacity(0.3);
  layer->addAnimation(fade, "fade");
  clock.advance(0.5);
  EXPECT_DOUBLE_EQ(layer->presentationOpacity(), 0.5);
  EXPECT_EQ(layer->opacity(), 0.3);  // the model stays
  // The total is now 1.05 s, just past the 1 s duration. The animation has therefore ended and
  // removed itself, and the shown opacity falls back to the model's 0.3, not to the animation's
  // end value of 1.0.
  clock.advance(0.55);
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(layer->hasAnimation("fade"));
  EXPECT_EQ(layer->presentationOpacity(), 0.3);
  EXPECT_FALSE(clock.executor().hasPending());  // the clock rests when nothing runs
}

TEST_F(Animations, UnsetEndsComeFromTheShownAndTheModelValue) {
  layer->setPosition({0, 0});
  layer->addAnimation(Animation::basic("position", Point{100, 0}, std::nullopt, 1.0), "move");
  // The model changes after the animation was added, and the unset end follows it. A quarter of
  // the way from (100, 0) to (0, 200) is x = 100 - 25 = 75 and y = 0 + 50 = 50.
  layer->setPosition({0, 200});
  clock.advance(0.25);
  EXPECT_EQ(std::get<Point>(*layer->presentationValue("position")), (Point{75, 50}));
  // A new animation without a start begins where the old one is shown, replacing it.
  layer->addAnimation(Animation::basic("position", std::nullopt, Point{0, 0}, 1.0), "move");
  // No time has passed since the replacement, so the same point proves that the shown value
  // doesn't jump. Half a second later it is halfway from (75, 50) to (0, 0), which is (37.5, 25).
  EXPECT_EQ(std::get<Point>(*layer->presentationValue("position")), (Point{75, 50}));
  clock.advance(0.5);
  EXPECT_EQ(std::get<Point>(*layer->presentationValue("position")), (Point{37.5, 25}));
}

TEST_F(Animations, TimingCurves) {
  EXPECT_DOUBLE_EQ(TimingFunction::linear()(0.3), 0.3);
  EXPECT_NEAR(TimingFunction::easeInEaseOut()(0.5), 0.5, 1e-9);
  // Ease-in lags behind linear time early on and ease-out runs ahead of it, so a quarter of the
  // time gives less and more than a quarter of the way.
  EXPECT_LT(TimingFunction::easeIn()(0.25), 0.25);
  EXPECT_GT(TimingFunction::easeOut()(0.25), 0.25);
  EXPECT_NEAR(TimingFunction::defaultCurve()(1.0), 1.0, 1e-9);
}

TEST_F(Animations, GroupCutsItsMembersOff) {
  std::vector<bool> stops;
  AnimationGroup group;
  // The group lasts 0.2 s, shorter than its opacity member at 0.25 s. That member keeps its own
  // pace and is cut off, not squeezed to fit.
  group.duration = 0.2;
  group.animations.push_back(Animation::basic("opacity", 1.0, 0.0));  // the default 0.25 s
  group.animations.push_back(Animation::basic("transform.rotation", 0.0, 1.0, 0.2));
  group.didStop = [&](bool f) { stops.push_back(f); };
  layer->setOpacity(1);
  layer->addAnimation(group, "fade-and-rotate");
  clock.advance(0.1);
  // Opacity is 1 - 0.1 / 0.25 = 0.6 by the member's own duration, and rotation is 0.1 / 0.2 = 0.5.
  // Scaling the fade to the group would give 0.5 for both.
  EXPECT_NEAR(layer->presentationOpacity(), 0.6, 1e-9);
  EXPECT_NEAR(layer->presentationRotation(), 0.5, 1e-9);
  clock.advance(0.09);
  // At 0.19 s the fade shows 1 - 0.19 / 0.25 = 0.24, still short of its end when the group stops
  // at 0.2 s.
  EXPECT_NEAR(layer->presentationOpacity(), 0.24, 1e-9);
  EXPECT_TRUE(stops.empty());
  clock.advance(0.05);  // past the group's 0.2 s, before the member's 0.25 s
  // The group reports once, as finished, although one member never reached its end value. Both
  // properties then show their model values again.
  EXPECT_EQ(stops, std::vector<bool>{true});
  EXPECT_EQ(layer->presentationOpacity(), 1.0);
  EXPECT_EQ(layer->presentationRotation(), 0.0);
}

TEST_F(Animations, AUsedKeyStopsItsOldAnimation) {
  std::vector<std::string> stops;
  Animation first = Animation::basic("opacity", 0.0, 1.0, 1.0);
  first.didStop = [&](bool f) { stops.push_back(f ? "first finished" : "first removed"); };
  Animation second = Animation::basic("opacity", 1.0, 0.0, 1.0);
  second.didStop = [&](bool f) { stops.push_back(f ? "second finished" : "second removed"); };
  layer->addAnimation(first, "k");
  clock.advance(0.3);
  layer->addAnimation(second, "k");
  EXPECT_TRUE(stops.empty());  // reported on the executor's next turn, not inside the call
  // Runs the queued stop report without moving the clock, so the second animation is still at its
  // start.
  clock.executor().runPending();
  EXPECT_EQ(stops, std::vector<std::string>{"first removed"});
  EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"k"});
  // The second animation counts from when it was added, at 0.3 s, not from the clock's zero. After
  // 0.5 s of its own time it is halfway from 1 to 0.
  clock.advance(0.5);
  EXPECT_DOUBLE_EQ(layer->presentationOpacity(), 0.5);
  clock.advance(0.6);
  EXPECT_EQ(stops, (std::vector<std::string>{"first removed", "second finished"}));
}

TEST_F(Animations, RepeatingAnimationRunsUntilRemoved) {
  // The key is the test's own and not a built-in property, so it is declared with its model value
  // of 0 before anything animates it.
  layer->declareKey("progressFraction", 0);
  Animation spin = Animation::basic("progressFraction", 0.0, 1.0, 0.5);
  spin.repeatCount = kRepeatForever;
  layer->addAnimation(spin, "spin-animation");
  // 10.125 s / 0.5 s is 20.25 rounds: twenty whole ones and a quarter of the next, hence 0.25.
  clock.advance(10.125);
  EXPECT_NEAR(layer->presentationDouble("progressFraction"), 0.25, 1e-9);
  layer->removeAnimation("spin-animation");
  EXPECT_EQ(layer->presentationDouble("progressFraction"), 0);
}

TEST_F(Animations, TransactionCompletesWhenItsAnimationsEndedOrWereRemoved) {
  int completions = 0;
  Transaction::begin();
  Transaction::setCompletion([&] { ++completions; });
  // Both animations are added between begin and commit, which ties the completion to them. They
  // share a property but have different keys, so neither replaces the other.
  layer->addAnimation(Animation::basic("opacity", 0.0, 1.0, 0.1), "short");
  layer->addAnimation(Animation::basic("opacity", 0.0, 1.0, 5.0), "long");
  Transaction::commit();
  clock.advance(0.2);
  EXPECT_EQ(completions, 0);  // "long" still runs
  layer->removeAnimation("long");
  clock.executor().runPending();
  EXPECT_EQ(completions, 1);
  // Moves past the 5 s that "long" would have lasted, to show that the completion doesn't run a
  // second time.
  clock.advance(10);
  EXPECT_EQ(completions, 1);

  // Without animations the completion runs once the commit is over.
  Transaction::begin();
  Transaction::setCompletion([&] { ++completions; });
  Transaction::commit();
  EXPECT_EQ(completions, 1);
  clock.executor().runPending();
  EXPECT_EQ(completions, 2);
}

// A layer whose numbers animate from the shown value over 1 s when set.
class CountingLayer : public Layer {
 public:
  CountingLayer() { declareKey("byteCount", 0); }
  // Setting a value asks here for an animation. Answering nullopt means the change shows at once,
  // and any key other than "byteCount" takes that way.
  std::optional<Animation> actionForKey(std::string_view key) override {
    if (key != "byteCount") return std::nullopt;
    // With both ends unset the animation starts at the shown value and heads for the model value,
    // so one answer serves whatever change is made.
    return Animation::basic("byteCount", std::nullopt, std::nullopt, 1.0);
  }
};

TEST_F(Animations, ActionsRunOnlyWhatActionForKeyAnswersAndCanBeDisabled) {
  auto counter = std::make_shared<CountingLayer>();
  // The animation runs from the declared 0 to the new 100, so it shows 50 after half of its 1 s.
  counter->setValue("byteCount", 100.0);
  clock.advance(0.5);
  EXPECT_DOUBLE_EQ(counter->presentationDouble("byteCount"), 50);
  counter->setValue("byteCount", 0.0);  // from the shown 50 down to 0
  clock.advance(0.5);
  EXPECT_DOUBLE_EQ(counter->presentationDouble("byteCount"), 25);
  {
    // Passing true turns actions off until the block ends. The set below changes the model but
    // starts no new animation, and the one from 50 is left running at its halfway point: 50 + (7 -
    // 50) * 0.5 = 28.5.
    Transaction::Scope still(true);
    counter->setValue("byteCount", 7.0);
  }
  // The running animation goes on toward the new model value; a plain layer has no actions.
  EXPECT_DOUBLE_EQ(counter->presentationDouble("byteCount"), 28.5);
  counter->setOpacity(0.5);
  EXPECT_EQ(counter->presentationOpacity(), 0.5);
  EXPECT_EQ(counter->animationKeys(), std::vector<std::string>{"byteCount"});
}

TEST_F(Animations, ValueAnimationStepsToTheEndOrStopsWhenCancelled) {
  std::vector<double> steps;
  std::vector<bool> done;
  auto run = ValueAnimation::start(0.1, TimingFunction::linear(), [&](double f) { steps.push_back(f); },
                                   [&](bool f) { done.push_back(f); });
  clock.advance(1);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), 1.0);
  EXPECT_GE(steps.size(), 5u);
  EXPECT_EQ(done, std::vector<bool>{true});
  EXPECT_FALSE(run->isRunning());

  auto cancelled = ValueAnimation::start(1, TimingFunction::linear(), [](double) {}, [&](bool f) { done.push_back(f); });
  clock.advance(0.1);
  // A cancelled run reports false inside the call itself, with no executor turn needed. The second
  // cancel adds no further report, so the list holds one true from the first run and one false.
  cancelled->cancel();
  cancelled->cancel();
  EXPECT_EQ(done, (std::vector<bool>{true, false}));
}

}  // namespace
