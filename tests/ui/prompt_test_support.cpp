/*
 * Gives prompt tests a temporary home, a local signup server and recorders for analytics, opened
 * pages and beeps. TempHome redirects the home variables and relies on SavedEnvironment to put
 * them back. PromptTest installs the shared recorders when built and removes them when destroyed.
 * The server answers on its own thread, so its forms are guarded by a mutex.
 */
#include "prompt_test_support.h"

#include <stdlib.h>

#include <stdexcept>

#include <QStringList>
#include <chrono>
#include <filesystem>
#include <thread>

#include "pqcore/PQUserDefaults.h"
#include "pqplatform/user_defaults.h"
#include "pquikit/beep.h"
#include "pquikit/workspace.h"

namespace pq::test {

namespace {

// The backing array lives as long as the list: for the whole run.
const std::initializer_list<const char*> kHomeVariables = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                           "XDG_STATE_HOME"};

}  // namespace

SavedEnvironment::SavedEnvironment(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = getenv(name);
    // An unset variable is kept apart from an empty one, so that restoring can unset it again.
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
}

SavedEnvironment::~SavedEnvironment() {
  for (const auto& [name, value] : saved_) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}

// saved_ is filled before the body changes anything and destroyed after the destructor's body, so
// the old variables come back last, also when the constructor throws.
TempHome::TempHome() : saved_(kHomeVariables) {
  char pattern[] = "/tmp/pq-prompt-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary home");
  root_ = pattern;
  for (const char* name : kHomeVariables) {
    std::string folder = root_ + "/" + name;
    setenv(name, folder.c_str(), 1);
  }
  pq::UserDefaults::resetStandard();
}

TempHome::~TempHome() {
  pq::UserDefaults::resetStandard();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

SignupServer::SignupServer() {
  tls_.http().Post(kPath, [this](const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    httplib::Params params;
    httplib::detail::parse_query_text(request.body, params);
    forms_.emplace_back(params.begin(), params.end());
    // The form is already recorded, and waiting lets go of the mutex, so forms() can show it while
    // the answer is held. status is read afterwards and can still change during the hold.
    released_.wait_for(lock, std::chrono::duration<double>(hold.load()), [this] { return stopping_; });
    response.status = status.load();
    response.set_content("ok", "text/plain");
  });
  tls_.start();
}

SignupServer::~SignupServer() {
  {
    // Set under the mutex so that a handler about to wait cannot miss it and sit out its hold.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
}

std::vector<std::map<std::string, std::string>> SignupServer::forms() const {
  std::lock_guard lock(mutex_);
  return forms_;
}

struct PromptTest::Launcher : pq::kit::Launcher {
  std::mutex mutex;
  std::vector<std::string> pages;
  // Starts nothing, yet reports success; only xdg-open with exactly one argument counts as an
  // opened page.
  bool startDetached(const QString& program, const QStringList& arguments) override {
    std::lock_guard lock(mutex);
    if (program == "xdg-open" && arguments.size() == 1) pages.push_back(arguments.front().toStdString());
    return true;
  }
  bool showItems(const QStringList&, const QString&) override { return false; }
};

PromptTest::PromptTest()
    : analytics_(std::make_shared<PQRecordingAnalytics>()), launcher_(std::make_shared<Launcher>()) {
  PQAnalytics::setSharedAnalytics(analytics_);
  pq::kit::Workspace::shared().setLauncher(launcher_);
  pq::kit::setBeepHandler([this] { ++beeps_; });
}

PromptTest::~PromptTest() {
  pq::kit::setBeepHandler(nullptr);
  pq::kit::Workspace::shared().setLauncher(pq::kit::Workspace::systemLauncher());
  PQAnalytics::setSharedAnalytics(nullptr);
}

// The limit is real time, while the clock gains 1/60 per sleep of at least 2 ms and can run about
// 8 times faster. Even a limit of 0 gives one step and one check.
bool PromptTest::runUntil(const std::function<bool()>& done, double seconds) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    clock.advance(1.0 / 60);
    if (done()) return true;
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// These are real seconds: 0.5 allows about 250 steps, some 4 seconds on the clock.
void PromptTest::runFor(double seconds) {
  runUntil([] { return false; }, seconds);
}

std::vector<std::string> PromptTest::events() const {
  std::vector<std::string> labels;
  for (const auto& event : analytics_->events())
    labels.push_back(event->category() + "/" + event->action() + "/" + event->label().value_or(""));
  return labels;
}

std::vector<std::string> PromptTest::pages() const {
  std::lock_guard lock(launcher_->mutex);
  return launcher_->pages;
}

std::optional<nlohmann::json> PromptTest::stored(const std::string& key) {
  return PQUserDefaults::defaultsObjectForKey(key);
}

void PromptTest::store(const std::string& key, const nlohmann::json& value) {
  PQUserDefaults::setDefaultsObject(value, key);
}

std::function<void(int)> PromptTest::recordingCompletion() {
  return [this](int result) {
    results.push_back(result);
    // Holds the count at the latest completion, which shows whether a page was opened before it or
    // after.
    pagesAtCompletion = pages().size();
  };
}

bool PromptTest::press(PQButton* button) {
  if (!button || !button->isEnabled() || button->isHidden()) return false;
  return button->sendAction();
}

}  // namespace pq::test
