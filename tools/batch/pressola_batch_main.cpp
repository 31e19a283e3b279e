// pressola-batch: optimizes photos from the command line through the job core,
// as a drop on the main window would.
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "batch_options.h"
#include "batch_report.h"
#include "pqcore/PQCore.h"
#include "pqcore/PQLog.h"
#include "pqcore/PQOperationMonitor.h"
#include "pqcore/PQScoreKeeper.h"
#include "pqplatform/run_loop_executor.h"
#include "pqplatform/user_defaults.h"

namespace {

constexpr int kExitRefused = 2;
constexpr int kExitInterrupted = 130;

// Ctrl-C arrives on a thread of its own and is handed to the main loop.
void watch_signals(const sigset_t& signals, std::shared_ptr<pq::RunLoopExecutor> executor,
                   std::shared_ptr<std::atomic<bool>> interrupted) {
  std::thread([signals, executor, interrupted] {
    for (;;) {
      int received = 0;
      if (sigwait(&signals, &received) != 0) continue;
      if (interrupted->exchange(true)) continue;
      executor->post([] { PQCore::sharedCore().abortOperation(); });
    }
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked before any thread starts, so every thread inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::string error;
  const auto options = parse_batch_options(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "pressola-batch: %s\n%s", error.c_str(), batch_usage().c_str());
    return kExitRefused;
  }
  if (options->help) {
    std::fputs(batch_usage().c_str(), stdout);
    return 0;
  }

  pq_setup_logging();
  auto defaults = pq::UserDefaults::standard();
  defaults->setOverride("dry_run", options->dryRun);
  defaults->setOverride(PQCore::kOperationModeKey, options->outputFolder ? "default-folder" : "overwrite");

  if (options->outputFolder && !options->outputFolderExists && !options->dryRun) {
    std::error_code made;
    if (!std::filesystem::create_directory(*options->outputFolder, made) || made) {
      std::fprintf(stderr, "pressola-batch: output folder %s cannot be made\n", options->outputFolder->c_str());
      return kExitRefused;
    }
  }

  auto executor = std::make_shared<pq::RunLoopExecutor>();
  pq::set_main_executor(executor);
  auto interrupted = std::make_shared<std::atomic<bool>>(false);
  watch_signals(signals, executor, interrupted);

  PQCore& core = PQCore::sharedCore();
  PQOperationMonitor& monitor = PQOperationMonitor::sharedMonitor();
  BatchReport report(*executor, options->dryRun);
  core.registerClient(&report);
  monitor.registerClient(&report);

  auto job = std::make_shared<PQJob>();
  job->setUrls(options->paths);
  job->setSourceType(PQURLSourceTypeDrag);
  if (options->outputFolder) {
    job->setOperationMode(PQOperationModeExport);
    job->setOutputPath(*options->outputFolder);
    job->setOutputSpecs(options->specs.empty() ? PQCore::defaultOutputSpecs() : options->specs);
  } else {
    job->setOperationMode(PQOperationModeOverwrite);
    job->setOutputSpecs({PQOutputSpec()});
  }
  if (!core.pushJob(job)) {
    std::fprintf(stderr, "pressola-batch: the job was refused\n");
    return kExitRefused;
  }
  executor->run();
  // The loop stops when the job closes, while the scanner's thread is still
  // finishing the run (session event, clients): let it end before anything it
  // uses goes away.
  core.waitUntilIdle();

  core.resignClient(&report);
  monitor.resignClient(&report);
  report.printSummary(*job);
  // A batch run is no launch of the application: only its savings are kept.
  PQScoreKeeper::sharedScoreKeeper()->saveTotals();
  std::fflush(stdout);
  if (interrupted->load() || job->operationResult() == PQJobResultAborted) return kExitInterrupted;
  return report.sawError() ? 1 : 0;
}
