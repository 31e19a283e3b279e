#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What main() decides before the application object exists: the program takes
// no arguments and needs a display; Qt's platform is chosen here, so neither a
// missing display nor an argument ever reaches Qt (which would abort, or read
// "-platform" as its own option).

inline constexpr const char* kPQUsageLine =
    "usage: pressola (drop photos on its window; pressola-batch optimizes from the command line)";
inline constexpr const char* kPQNoDisplayLine = "pressola: no display; on the command line use pressola-batch";
inline constexpr int kPQExitRefused = 2;

// The parts of the process environment the decision reads.
struct PQLaunchEnvironment {
  std::optional<std::string> qpaPlatform;  // QT_QPA_PLATFORM; an empty value counts as unset
  std::string display;                     // DISPLAY
  std::string waylandDisplay;              // WAYLAND_DISPLAY
  bool runAsRoot = false;                  // geteuid() == 0

  static PQLaunchEnvironment current();
};

struct PQLaunchPlan {
  // Non-empty: print it as one stderr line and exit with exitStatus.
  std::string refusal;
  int exitStatus = 0;
  // Variables to set before the application object is made, in order.
  std::vector<std::pair<std::string, std::string>> variables;
};

PQLaunchPlan pq_plan_launch(int argc, const char* const* argv, const PQLaunchEnvironment& environment);

// For main(): plans from the real environment, sets its variables, or prints
// the refusal and answers the exit status the program must end with.
std::optional<int> pq_prepare_launch(int argc, const char* const* argv);
