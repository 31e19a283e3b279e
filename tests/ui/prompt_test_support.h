#pragma once

// What the prompt screens' tests share: a home of their own (settings), recorded analytics,
// pages and beeps, a loopback sign-up server, and pumping the main executor while requests
// run on the HTTP client's thread. The main screen's tests put their home back with
// SavedEnvironment too.

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "pqcore/PQAnalytics.h"
#include "pqui/PQButton.h"
#include "pquikit/view.h"
#include "tls_test_server.h"
#include "ui_fixture.h"

namespace pq::test {

// The environment variables as they were when this was made, put back (set or unset) when
// it goes.
class SavedEnvironment {
 public:
  explicit SavedEnvironment(std::initializer_list<const char*> names);
  ~SavedEnvironment();
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// HOME and the XDG folders in a fresh temporary folder, the settings store reloaded from
// there; all put back afterwards.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

 private:
  SavedEnvironment saved_;
  std::string root_;
};

// The newsletter form's endpoint on 127.0.0.1 answering the status it is given, after holding
// the request for `hold` seconds (released early when the server goes).
class SignupServer {
 public:
  static constexpr const char* kPath = "/app_services/macapp/newsletter_signup";

  SignupServer();
  ~SignupServer();

  std::string host() const { return tls_.host(); }
  void trust() const { tls_.trust(); }
  std::atomic<int> status{200};
  std::atomic<double> hold{0};
  // The forms received, decoded, in order (counted when they arrive, before any answer).
  std::vector<std::map<std::string, std::string>> forms() const;

 private:
  TlsTestServer tls_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::vector<std::map<std::string, std::string>> forms_;
};

class PromptTest : public UiTest {
 protected:
  PromptTest();
  ~PromptTest() override;

  // Runs the main executor, moving the virtual clock a frame at a time, until the predicate
  // holds; false when `seconds` of real time went by first.
  bool runUntil(const std::function<bool()>& done, double seconds = 20.0);
  // The same for a while of real time, for "never happens" checks.
  void runFor(double seconds);

  // "Category/Action/Label" of every event posted so far.
  std::vector<std::string> events() const;
  // The URLs handed to the browser so far.
  std::vector<std::string> pages() const;
  int beeps() const { return beeps_; }

  static std::optional<nlohmann::json> stored(const std::string& key);
  static void store(const std::string& key, const nlohmann::json& value);

  // A completion that records its results, and how many pages had opened by then.
  std::function<void(int)> recordingCompletion();
  std::vector<int> results;
  size_t pagesAtCompletion = 0;

  // A click as the user makes it: only an enabled, shown button sends its action.
  static bool press(PQButton* button);

  // The view named so under the root, of the type; null when there is none.
  template <class T>
  static T* find(QWidget* root, const char* name) {
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }

 private:
  TempHome home_;
  std::shared_ptr<PQRecordingAnalytics> analytics_;
  struct Launcher;
  std::shared_ptr<Launcher> launcher_;
  int beeps_ = 0;
};

}  // namespace pq::test
