// The main screen's input side: drops, the open panel, the start/stop button and the jobs
// they make.
#include <filesystem>
#include <system_error>

#include "pqcore/PQAnalytics.h"
#include "pqcore/PQLog.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/main_executor.h"
#include "pqui/PQMainController.h"
#include "pqui/PQReplacementWarningDialog.h"
#include "pqui/PQTitledMessage.h"
#include "pquikit/drag_drop.h"
#include "pquikit/file_url.h"
#include "pquikit/modal.h"
#include "pquikit/panels.h"

namespace {

// Paths from outside as the core takes them: absolute and lexically normal, byte for byte.
std::vector<std::string> job_urls(const std::vector<std::string>& paths) {
  // One entry for each path, in the given order; duplicates are kept.
  std::vector<std::string> urls;
  urls.reserve(paths.size());
  for (const std::string& path : paths) urls.push_back(pq_normalised_absolute_path(path));
  return urls;
}

}  // namespace

std::vector<std::string> PQMainController::draggingTypes() const {
  return {std::string(pq::kit::kFileNamesPboardType)};
}

bool PQMainController::canAcceptDropFromPastebord(const pq::kit::Pasteboard& pasteboard, PQMainView&) {
  // The cheap tests come first, so the files are probed only when the drag offers file names and
  // the screen is ready.
  if (!operationsEnabled_ || !pasteboard.offersAnyOf(draggingTypes())) return false;
  // Synchronous: the drag waits for the answer, at most the probe's time-out.
  return core_.probeForEligbleFilesInURLs(job_urls(pasteboard.fileNames()), kProbeTimeout);
}

void PQMainController::acceptDropedPasteboard(const pq::kit::Pasteboard& pasteboard, PQMainView&) {
  optimizeFiles(pasteboard.fileNames(), PQURLSourceTypeDrag);
}

void PQMainController::optimizeFiles(const std::vector<std::string>& paths, int32_t source) {
  urlsSelected(job_urls(paths), source);
}

bool PQMainController::canShowOpenPanel() { return operationsEnabled_ && !core_.isBusy(); }

void PQMainController::showOpenPanel() {
  // The busy test is made here because showOpenPanelForURLSource has none; the start/stop button
  // calls that one directly.
  if (!core_.isBusy()) showOpenPanelForURLSource(PQURLSourceTypeOpen);
}

void PQMainController::showOpenPanelForURLSource(int32_t source) {
  pq::kit::OpenPanel panel;
  panel.setCanChooseFiles(true);
  panel.setCanChooseDirectories(true);
  panel.setAllowsMultipleSelection(true);
  panel.setShouldEnable(
      [this](const std::string& path) { return panelShouldEnableURL(pq::kit::file_url_for_path(path)); });
  if (panel.runModal() != pq::kit::kModalResponseOK) return;
  const std::shared_ptr<pq::MainExecutor> executor = pq::main_executor();
  // Without an executor there is nowhere to post the job, and the choice is dropped.
  if (!executor) return;
  // The job is made once the panel's modal run has ended.
  std::weak_ptr<Token> weak = token_;
  // The paths are copied into the task because the panel is a local object and is gone by the time
  // the task runs.
  executor->post([weak, source, paths = panel.paths()] {
    const auto token = weak.lock();
    // The token may have expired, or its owner may have been cleared by the controller's
    // destructor; in both cases nothing happens.
    if (token && token->owner) token->owner->urlsSelectedForSourceType(source, job_urls(paths));
  });
}

bool PQMainController::panelShouldEnableURL(const std::string& url) const {
  const std::optional<std::string> path = pq::kit::local_path_from_file_url(url);
  // A URL that does not lead to a local path cannot be chosen.
  if (!path) return false;
  if (isJpegFilePath(*path)) return true;
  std::error_code error;
  // The error_code form returns false for a path that cannot be examined, where the other form
  // would throw inside the panel's callback.
  return std::filesystem::is_directory(*path, error);
}

void PQMainController::urlsSelectedForSourceType(int32_t source, const std::vector<std::string>& urls) {
  urlsSelected(urls, source);
}

// Where the drop and panel routes meet: extends the running job or makes a new one from the
// current defaults.
void PQMainController::urlsSelected(const std::vector<std::string>& urls, int32_t source) {
  if (core_.isBusy()) {
    // Added files follow the running job's mode and output settings. No new job is made, so the
    // replacement warning is not shown either.
    core_.appendURLsToCurrentJob(urls);
    return;
  }
  auto job = std::make_shared<PQJob>();
  job->setUrls(urls);
  // Read once, so the job's mode and the branches below agree. The settings are copied into the
  // job, and later changes of the defaults do not touch it.
  const PQOperationMode mode = PQCore::defaultOperationMode();
  job->setOperationMode(mode);
  job->setSourceType(static_cast<PQURLSourceType>(source));
  if (mode == PQOperationModeExport) {
    job->setOutputSpecs(PQCore::defaultOutputSpecs());
    job->setOutputPath(PQCore::defaultOutputFolderPath());
  } else {
    // Outside export the job gets a single default output spec and no output folder.
    job->setOutputSpecs({PQOutputSpec::outputSpec()});
    job->setOutputPath(std::nullopt);
  }
  // A refused job (export without a folder) changes nothing here; the core logs it.
  if (mode == PQOperationModeOverwrite) {
    PQReplacementWarningDialog& sheet = PQReplacementWarningDialog::sharedSheet();
    // Only overwriting needs consent, as it replaces the user's own files. If the warning may be
    // skipped, the job goes straight to the push below.
    if (!sheet.canSkipWarning()) {
      // The job lives only in the handler until the user answers.
      PQCore& core = core_;
      // The handler holds the core and the job but not this, so it doesn't depend on the
      // controller when the answer comes. Any answer other than OK drops the job unpushed.
      sheet.showMessage(PQTitledMessage::replacementWarning(), dialogRefPoint(), [&core, job](int64_t code) {
        if (code == PQReplacementWarningDialog::kCodeOK) core.pushJob(job);
      });
      return;
    }
  }
  core_.pushJob(job);
}

void PQMainController::stopAddButtonAction() {
  const std::shared_ptr<PQJob> job = core_.effectiveJob();
  // No job at all is treated like a new one, so the button opens the panel.
  switch (job ? job->status() : PQJobStatusNew) {
    case PQJobStatusCounting:
    case PQJobStatusRunning:
      PQAnalytics::sharedAnalytics()->postEvent(PQAnalyticsEvent::eventWithCategory("UI", "StopBtnPressed"));
      core_.abortOperation();
      break;
    case PQJobStatusNew:
    case PQJobStatusClosed:
      showOpenPanelForURLSource(PQURLSourceTypeChoose);
      break;
    // The button is disabled while a job aborts, so a press here is unexpected: it is logged and
    // otherwise ignored.
    case PQJobStatusAborting:
      pq_log(PQLogLevelError, "%s button pressed when it should have been disabled",
             "-[PQMainController stopAddButtonAction:]");
      break;
  }
}
