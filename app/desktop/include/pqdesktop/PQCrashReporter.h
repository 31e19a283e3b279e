#pragma once

#include <functional>
#include <optional>
#include <string>

// Notes in the diagnostic log that the previous run ended without the orderly
// quit (a crash, SIGKILL, power loss), then hands the launch over to the
// application's start-up. Nothing is collected or sent anywhere: the evidence
// is one marker file in the state folder, written at start and removed by the
// orderly quit. Main thread only.
class PQCrashReporter {
 public:
  static constexpr const char* kApplicationIdentifierKey = "crash-reporter-app-identifier";
  static constexpr const char* kDefaultApplicationIdentifier = "5f3c9a0d2e714b86a1c07d4e9b2f6a18";
  static constexpr const char* kMarkerFileName = "run-marker.json";

  using HandOver = std::function<void()>;

  // 32 lower-case hexadecimal digits.
  static bool isValidApplicationIdentifier(const std::string& identifier);
  // The setting, with its default registered; a stored value of another form reads as the default.
  static std::string applicationIdentifier();
  // The marker in $XDG_STATE_HOME/pressola; empty when no home is known.
  static std::string markerPath();

  // An invalid identifier is replaced by the default. handOver runs once, after start().
  void configure(const std::string& applicationIdentifier, HandOver handOver);
  // Logs one E line for an earlier run's marker and removes it, marks this run,
  // and posts the hand-over to the main executor's next turn. Only the first call acts.
  void start();
  // The orderly quit: this run leaves no marker behind.
  void recordOrderlyQuit();

  // This run's start (Unix seconds), once started.
  std::optional<long long> startTime() const { return startTime_; }

 private:
  void reportEarlierRun(const std::string& path);
  void writeMarker(const std::string& path);

  std::string identifier_ = kDefaultApplicationIdentifier;
  HandOver handOver_;
  bool started_ = false;
  std::optional<long long> startTime_;
  std::string markerWritten_;
};
