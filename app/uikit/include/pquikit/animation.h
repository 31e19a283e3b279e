#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pquikit/geometry.h"
#include "pqplatform/main_executor.h"

namespace pq::kit {

// What an animation moves: a number, a point, a size or a rectangle.
using AnimatedValue = std::variant<double, Point, Size, Rect>;

// Same kinds interpolate component by component; mixed kinds jump to `to`.
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double fraction);

// A cubic Bezier pacing curve from (0, 0) to (1, 1), with the platform's named curves.
struct TimingFunction {
  double x1 = 0, y1 = 0, x2 = 1, y2 = 1;

  static TimingFunction linear() { return {0, 0, 1, 1}; }
  static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
  static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
  static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
  static TimingFunction defaultCurve() { return {0.25, 0.1, 0.25, 1}; }

  // The paced fraction for a time fraction in 0..1.
  double operator()(double t) const;
  bool operator==(const TimingFunction&) const = default;
};

inline constexpr double kDefaultAnimationDuration = 0.25;
inline constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

// A basic animation of one key of a layer. An unset `from` starts at the value shown when
// the animation is added, an unset `to` follows the model value.
struct Animation {
  std::string keyPath;
  std::optional<AnimatedValue> from;
  std::optional<AnimatedValue> to;
  std::optional<double> duration;  // unset: kDefaultAnimationDuration
  TimingFunction timing = TimingFunction::linear();
  double repeatCount = 1;
  // Called once when the animation ends (finished YES, at the clock tick that sees it end)
  // or is removed or replaced (NO, on a later turn of the main executor).
  std::function<void(bool finished)> didStop;

  static Animation basic(std::string keyPath, std::optional<AnimatedValue> from, std::optional<AnimatedValue> to,
                         std::optional<double> duration = std::nullopt);
  double effectiveDuration() const { return duration.value_or(kDefaultAnimationDuration); }
};

// Animations run together; each member is cut off at the group's duration.
struct AnimationGroup {
  std::vector<Animation> animations;
  std::optional<double> duration;  // unset: kDefaultAnimationDuration
  TimingFunction timing = TimingFunction::linear();
  double repeatCount = 1;
  std::function<void(bool finished)> didStop;

  double effectiveDuration() const { return duration.value_or(kDefaultAnimationDuration); }
};

// The frame clock of every animation: ticks at 60 Hz through the executor's postAfter
// while anything runs. Tests give it a VirtualClockExecutor and that executor's time.
class AnimationClock {
 public:
  static constexpr double kInterval = 1.0 / 60.0;

  // Something stepped at every tick; answers whether it wants more ticks.
  class Client {
   public:
    virtual ~Client();
    virtual bool tick(double now) = 0;
  };

  AnimationClock(std::shared_ptr<MainExecutor> executor, std::function<double()> now);
  ~AnimationClock();

  // The installed clock; without one, a clock over the process's main executor and the
  // monotonic clock is made on first use.
  static std::shared_ptr<AnimationClock> current();
  static void setCurrent(std::shared_ptr<AnimationClock> clock);

  double now() const { return now_(); }
  void add(Client* client);
  void remove(Client* client);
  bool isRunning() const { return !clients_.empty(); }
  // Runs the work on a later turn of the executor (at once without one).
  void deliver(Work work);

 private:
  void schedule();
  void fire();

  std::shared_ptr<MainExecutor> executor_;
  std::function<double()> now_;
  std::vector<Client*> clients_;
  bool scheduled_ = false;
};

// A value run over time outside the layers: a view's or a window's alpha, a window frame.
// step gets the paced fraction 0..1 at every tick (1 last); done gets finished = NO when
// the animation is cancelled first.
class ValueAnimation : public AnimationClock::Client, public std::enable_shared_from_this<ValueAnimation> {
 public:
  static std::shared_ptr<ValueAnimation> start(double duration, TimingFunction timing,
                                               std::function<void(double fraction)> step,
                                               std::function<void(bool finished)> done = {});
  ~ValueAnimation() override;
  void cancel();
  bool isRunning() const { return running_; }
  bool tick(double now) override;

 private:
  ValueAnimation() = default;
  void finish(bool finished);

  std::weak_ptr<AnimationClock> clock_;
  double begin_ = 0;
  double duration_ = 0;
  TimingFunction timing_;
  std::function<void(double)> step_;
  std::function<void(bool)> done_;
  bool running_ = false;
  std::shared_ptr<ValueAnimation> self_;  // alive while it runs
};

// Groups property changes. With actions disabled no layer asks actionForKey; the
// completion runs once every animation added inside the transaction has ended or been
// removed, as their stops are reported (on a later turn of the main executor when there
// are none). Transactions nest.
class Transaction {
 public:
  static void begin();
  static void commit();
  static void setDisableActions(bool disable);
  static bool disableActions();
  static void setCompletion(std::function<void()> completion);

  // begin() now, commit() at the end of the scope.
  class Scope {
   public:
    explicit Scope(bool disableActions = false);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // Kit-internal: a layer registers an added animation with every open transaction and
  // reports its end, so completions know when to run.
  struct Completion;
  static std::vector<std::shared_ptr<Completion>> animationAdded();
  static void animationEnded(const std::vector<std::shared_ptr<Completion>>& completions);
};

}  // namespace pq::kit
