// A second process for the desktop tests. Output lines are flushed at once.
//   guard            claims the instance guard: prints "first" (then "raised" at each
//                    raise request, until standard input closes), "already running
//                    answered" or "already running unanswered", or "unguarded"
//   reporter hold    starts the crash reporter, prints "handed over START" and waits
//                    to be killed
//   reporter quit    the same, then quits in order
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <memory>
#include <string>

#include "pqdesktop/PQCrashReporter.h"
#include "pqdesktop/PQInstanceGuard.h"
#include "pqplatform/run_loop_executor.h"

namespace {

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

int guard(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  PQInstanceGuard guard;
  switch (guard.claim()) {
    case PQInstanceGuard::Claim::AlreadyRunning:
      say(guard.firstInstanceAnswered() ? "already running answered" : "already running unanswered");
      return 0;
    case PQInstanceGuard::Claim::Unguarded:
      say("unguarded");
      return 1;
    case PQInstanceGuard::Claim::First:
      break;
  }
  guard.setRaiseHandler([] { say("raised"); });
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char byte;
    if (read(STDIN_FILENO, &byte, 1) <= 0) application.quit();
  });
  say(guard.listening() ? "first" : "first, not listening");
  return application.exec();
}

int reporter(bool quitInOrder) {
  auto executor = std::make_shared<pq::RunLoopExecutor>();
  pq::set_main_executor(executor);
  PQCrashReporter reporter;
  reporter.configure(PQCrashReporter::applicationIdentifier(), [&] {
    const std::string line = "handed over " + std::to_string(reporter.startTime().value_or(-1));
    say(line.c_str());
    if (!quitInOrder) return;
    reporter.recordOrderlyQuit();
    executor->stop();
  });
  reporter.start();
  executor->run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const std::string mode = argc > 2 ? argv[2] : "";
  if (command == "guard" && argc == 2) return guard(argc, argv);
  if (command == "reporter" && argc == 3 && (mode == "hold" || mode == "quit")) return reporter(mode == "quit");
  std::fprintf(stderr, "usage: %s guard | reporter hold|quit\n", argv[0]);
  return 2;
}
