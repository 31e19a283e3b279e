/*
 * Drives time-based animation from one clock and groups animations into transactions with
 * completions. The clock posts itself a delayed fire() while it has clients, and each tick hands
 * them the same time. ValueAnimation is such a client: it maps elapsed time through a
 * TimingFunction to its step callback. Transactions form a stack of frames in static storage; an
 * animation is counted in the frames open when it is added, and a frame's completion runs once it
 * is committed and its count is back at zero.
 */
#include "pquikit/animation.h"

#include <algorithm>
#include <cmath>

#include "pqplatform/reference_time.h"

namespace pq::kit {

// Mixes component by component: 10 to 20 at f = 0.25 gives 12.5. Values of different kinds cannot
// be mixed, so the target is returned at once. f is not clamped here.
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double f) {
  auto mix = [f](double a, double b) { return a + (b - a) * f; };
  if (from.index() != to.index()) return to;
  if (auto* a = std::get_if<double>(&from)) return mix(*a, std::get<double>(to));
  if (auto* a = std::get_if<Point>(&from)) {
    const Point& b = std::get<Point>(to);
    return Point{mix(a->x, b.x), mix(a->y, b.y)};
  }
  if (auto* a = std::get_if<Size>(&from)) {
    const Size& b = std::get<Size>(to);
    return Size{mix(a->width, b.width), mix(a->height, b.height)};
  }
  const Rect& a = std::get<Rect>(from);
  const Rect& b = std::get<Rect>(to);
  return Rect(mix(a.x, b.x), mix(a.y, b.y), mix(a.width, b.width), mix(a.height, b.height));
}

// Solves x(s) = t for the curve parameter s, then returns y(s). With control points (0, 1) and (0,
// 1), t = 0.125 gives s = 0.5 and the result 0.875.
double TimingFunction::operator()(double t) const {
  t = std::clamp(t, 0.0, 1.0);
  if (x1 == y1 && x2 == y2) return t;  // a straight line
  auto bezier = [](double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
  };
  // x(s) grows monotonically for control points in 0..1: bisect for x(s) = t.
  double lo = 0, hi = 1, s = t;
  for (int i = 0; i < 60; ++i) {
    s = (lo + hi) / 2;
    if (bezier(x1, x2, s) < t) lo = s; else hi = s;
  }
  return bezier(y1, y2, s);
}

Animation Animation::basic(std::string keyPath, std::optional<AnimatedValue> from, std::optional<AnimatedValue> to,
                           std::optional<double> duration) {
  Animation a;
  a.keyPath = std::move(keyPath);
  a.from = std::move(from);
  a.to = std::move(to);
  a.duration = duration;
  return a;
}

// The clock.

AnimationClock::Client::~Client() = default;

namespace {
std::shared_ptr<AnimationClock>& installedClock() {
  static std::shared_ptr<AnimationClock> clock;
  return clock;
}
}  // namespace

AnimationClock::AnimationClock(std::shared_ptr<MainExecutor> executor, std::function<double()> now)
    : executor_(std::move(executor)), now_(std::move(now)) {}

AnimationClock::~AnimationClock() {
  // The pending fire() captures this, so it must not outlive the clock.
  if (executor_) executor_->cancel(this);
}

std::shared_ptr<AnimationClock> AnimationClock::current() {
  auto& clock = installedClock();
  // One made before the program installed its main executor would never tick: make it anew.
  if (!clock || (!clock->executor_ && main_executor()))
    clock = std::make_shared<AnimationClock>(main_executor(), [] { return monotonic_seconds(); });
  return clock;
}

void AnimationClock::setCurrent(std::shared_ptr<AnimationClock> clock) { installedClock() = std::move(clock); }

void AnimationClock::add(Client* client) {
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
  schedule();
}

void AnimationClock::remove(Client* client) { std::erase(clients_, client); }

// Without an executor the work runs immediately, inside the caller's stack.
void AnimationClock::deliver(Work work) {
  if (executor_) executor_->post(std::move(work));
  else work();
}

void AnimationClock::schedule() {
  // At most one fire() is pending at a time, and the chain stops when the last client leaves;
  // add() starts it again.
  if (scheduled_ || clients_.empty() || !executor_) return;
  scheduled_ = true;
  executor_->postAfter(kInterval, this, [this] { fire(); });
}

void AnimationClock::fire() {
  // Cleared before the ticks, so a client added during one can schedule the next fire(); the call
  // at the end then does nothing.
  scheduled_ = false;
  double t = now();
  // Ticks may add or remove clients, so the loop walks a copy and looks each pointer up in the
  // live list before using it.
  std::vector<Client*> ticking = clients_;
  for (Client* c : ticking) {
    // A client may leave (or end another one) inside an earlier tick.
    if (std::find(clients_.begin(), clients_.end(), c) == clients_.end()) continue;
    if (!c->tick(t)) remove(c);
  }
  schedule();
}

// Value animations.

std::shared_ptr<ValueAnimation> ValueAnimation::start(double duration, TimingFunction timing,
                                                      std::function<void(double)> step,
                                                      std::function<void(bool)> done) {
  std::shared_ptr<ValueAnimation> a(new ValueAnimation());
  auto clock = AnimationClock::current();
  a->begin_ = clock->now();
  a->duration_ = duration;
  a->timing_ = timing;
  a->step_ = std::move(step);
  a->done_ = std::move(done);
  a->running_ = true;
  // The animation owns itself while it runs, so callers may drop the returned pointer; finish()
  // breaks the cycle.
  a->self_ = a;
  a->clock_ = clock;
  clock->add(a.get());
  return a;
}

ValueAnimation::~ValueAnimation() {
  // The clock holds raw pointers, so a client has to leave before it dies.
  if (auto clock = clock_.lock()) clock->remove(this);
}

// Calls done(false) before returning and leaves the value where the last step put it.
void ValueAnimation::cancel() {
  if (!running_) return;
  if (auto clock = clock_.lock()) clock->remove(this);
  finish(false);
}

bool ValueAnimation::tick(double now) {
  if (!running_) return false;
  // Begun at 10 with duration 2, a tick at 10.5 gives 0.25. A zero duration goes straight to 1 on
  // the first tick.
  double fraction = duration_ > 0 ? std::min(1.0, (now - begin_) / duration_) : 1.0;
  // The step may call cancel(), which drops self_; this copy keeps the object alive until tick()
  // returns.
  auto keep = self_;
  if (step_) step_(timing_(fraction));
  if (fraction < 1.0) return running_;
  finish(true);
  return false;
}

void ValueAnimation::finish(bool finished) {
  // Cleared before done runs, so a cancel() from inside the callback returns at once. The local
  // keep holds the object until the callback is over.
  running_ = false;
  auto keep = std::move(self_);
  auto done = std::move(done_);
  if (done) done(finished);
}

// Transactions.

struct Transaction::Completion {
  std::function<void()> fn;
  int pending = 0;
  bool committed = false;
  bool fired = false;

  void fireIfDone() {
    if (!committed || pending > 0 || fired) return;
    // Set before the call, so a completion that leads back here does not run twice.
    fired = true;
    if (auto f = std::move(fn)) f();
  }
};

namespace {

struct Frame {
  std::optional<bool> disableActions;
  std::shared_ptr<Transaction::Completion> completion = std::make_shared<Transaction::Completion>();
};

std::vector<Frame>& frames() {
  static std::vector<Frame> stack;
  return stack;
}

}  // namespace

void Transaction::begin() { frames().emplace_back(); }

void Transaction::commit() {
  if (frames().empty()) return;
  auto completion = frames().back().completion;
  frames().pop_back();
  completion->committed = true;
  // With nothing pending the completion goes through the clock's deliver(); otherwise the last
  // animationEnded() calls it directly.
  if (completion->pending == 0 && completion->fn) AnimationClock::current()->deliver([completion] { completion->fireIfDone(); });
}

void Transaction::setDisableActions(bool disable) {
  if (!frames().empty()) frames().back().disableActions = disable;
}

bool Transaction::disableActions() {
  // The innermost frame with an explicit setting wins: false inside a frame set to true gives
  // false, while an unset frame inherits from those around it.
  for (auto it = frames().rbegin(); it != frames().rend(); ++it)
    if (it->disableActions) return *it->disableActions;
  return false;
}

void Transaction::setCompletion(std::function<void()> completion) {
  if (!frames().empty()) frames().back().completion->fn = std::move(completion);
}

Transaction::Scope::Scope(bool disable) {
  begin();
  if (disable) setDisableActions(true);
}

Transaction::Scope::~Scope() { commit(); }

// Counts the animation in every open frame, so an outer transaction also waits for animations
// added in inner ones. The returned list must go to animationEnded() once, or the counts do not
// balance.
std::vector<std::shared_ptr<Transaction::Completion>> Transaction::animationAdded() {
  std::vector<std::shared_ptr<Completion>> out;
  for (Frame& f : frames()) {
    ++f.completion->pending;
    out.push_back(f.completion);
  }
  return out;
}

void Transaction::animationEnded(const std::vector<std::shared_ptr<Completion>>& completions) {
  for (const auto& c : completions) {
    --c->pending;
    c->fireIfDone();
  }
}

}  // namespace pq::kit
