#include "pqdesktop/PQLaunchChecks.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

PQLaunchEnvironment PQLaunchEnvironment::current() {
  PQLaunchEnvironment environment;
  if (const char* platform = std::getenv("QT_QPA_PLATFORM")) environment.qpaPlatform = platform;
  environment.display = variable("DISPLAY");
  environment.waylandDisplay = variable("WAYLAND_DISPLAY");
  environment.runAsRoot = geteuid() == 0;
  return environment;
}

PQLaunchPlan pq_plan_launch(int argc, const char* const* argv, const PQLaunchEnvironment& environment) {
  PQLaunchPlan plan;
  if (argc > 1 && argv != nullptr) {
    plan.refusal = kPQUsageLine;
    plan.exitStatus = kPQExitRefused;
    return plan;
  }
  // A platform the user chose is taken as it stands; Qt reports its own failures then.
  const bool platformChosen = environment.qpaPlatform && !environment.qpaPlatform->empty();
  if (!platformChosen) {
    if (environment.display.empty() && environment.waylandDisplay.empty()) {
      plan.refusal = kPQNoDisplayLine;
      plan.exitStatus = kPQExitRefused;
      return plan;
    }
    // X11 places frameless windows where asked, Wayland does not; without an X
    // server, though, forcing it would only end in Qt's abort.
    plan.variables.emplace_back("QT_QPA_PLATFORM", environment.display.empty() ? "wayland" : "xcb");
  }
  // The web view's sandbox cannot start as root.
  if (environment.runAsRoot) plan.variables.emplace_back("QTWEBENGINE_DISABLE_SANDBOX", "1");
  return plan;
}

std::optional<int> pq_prepare_launch(int argc, const char* const* argv) {
  const PQLaunchPlan plan = pq_plan_launch(argc, argv, PQLaunchEnvironment::current());
  if (!plan.refusal.empty()) {
    std::fprintf(stderr, "%s\n", plan.refusal.c_str());
    return plan.exitStatus;
  }
  for (const auto& [name, value] : plan.variables) setenv(name.c_str(), value.c_str(), 1);
  return std::nullopt;
}
