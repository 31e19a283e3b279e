#pragma once

#include <functional>

class PQAppDelegate;

// What a program built on the desktop program's entry may add: the end-to-end driver
// starts its script here, on the event loop of the program it drives.
struct PQApplicationMainHooks {
  // Runs once the delegate has been told the launch finished.
  std::function<void(PQAppDelegate&)> didFinishLaunching;
};

// The program pressola from its first line to its exit status: the quit signals blocked
// before any thread, the launch checks (arguments, display), the application object (given
// argv[0] only), one instance per user, the log, the main executor, the signal watcher,
// the delegate; and at the end every window and the main executor gone before the
// application object.
int pq_application_main(int argc, char** argv, const PQApplicationMainHooks& hooks = {});
