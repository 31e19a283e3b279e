/*
 * Runs one image job at a time, from a list of URLs to a finished result. pushJob makes a job
 * current and hands its URLs to the file scanner, which calls back into the core while it counts,
 * walks folders and meets files. Files become operations on the compression queue, held back by a
 * semaphore and a memory quota, and their results go to the job, the score keeper and the clients.
 * A file that runs out of memory gets one more attempt with the whole quota. didRun waits for all
 * of that, closes the job and starts another if URLs were held back.
 */
#include "pqcore/PQCore.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "pqcore/PQCompressionOperation.h"
#include "pqcore/PQCompressionOperationResult.h"
#include "pqcore/PQEngineContext.h"
#include "pqcore/PQImageHeader.h"
#include "pqcore/PQLog.h"
#include "pqcore/PQPresentationImage.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/file_system.h"
#include "pqplatform/reference_time.h"
#include "pqplatform/user_defaults.h"

namespace {

constexpr const char* kDestPathKey = "PQDestPath";
constexpr const char* kSourcePathKey = "PQSourcePath";

// Folders shown as one file: mirrored without their extension.
const char* const kPackageExtensions[] = {"app", "bundle", "photoslibrary", "photolibrary", "aplibrary"};

// Uses lstat, so a symbolic link whose target is gone still counts as a taken name.
bool path_exists(const std::string& path) {
  struct stat info{};
  return ::lstat(path.c_str(), &info) == 0;
}

// Follows symbolic links and wants a real directory: a plain file named "x.app" is no package. The
// extension comes without its dot and is compared case-sensitively.
bool is_package(const std::string& path, const std::string& extension) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  for (const char* known : kPackageExtensions)
    if (extension == known) return true;
  return false;
}

// Splits at the last dot: "a.tar.gz" gives "a.tar" and "gz". A name with no dot, or with its only
// dot in front such as ".hidden", is all base.
void split_name(const std::string& name, std::string& base, std::string& extension) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    base = name;
    extension.clear();
  } else {
    base = name.substr(0, dot);
    extension = name.substr(dot + 1);
  }
}

std::string last_component(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/a/b" gives "/a" and "/a" gives "/"; a name without a slash has no parent and gives an empty
// string, which join turns back into the bare name.
std::string parent_path(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The resolved form of a path, or its absolute lexical form when it does not exist.
std::string resolved(const std::string& path) {
  if (const auto real = pq::fs::realpath(path)) return *real;
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

bool dry_run() { return pq::UserDefaults::standard()->boolForKey("dry_run").value_or(false); }

}  // namespace

// The whole quota is free at the start, and a stored limit below 1 is ignored. The delegate is set
// last, when the fields its callbacks use are filled.
PQCore::PQCore() : fileScanner_(std::make_shared<PQFileScanner>()) {
  migrateDefaults();
  if (const auto limit = pq::UserDefaults::standard()->integerForKey(kMemoryClaimLimitKey); limit && *limit >= 1)
    memQuota_ = *limit;
  availableMemoryToClaim_ = memQuota_;
  scoreKeeper_ = PQScoreKeeper::sharedScoreKeeper();
  fileScanner_->setDelegate(this);
}

// Scanner callbacks and queued operations both use this object, so the scan is stopped and drained
// and the operations are waited for before any member goes away. The scan comes first because it
// is what adds operations.
PQCore::~PQCore() {
  fileScanner_->abort();
  fileScanner_->drain();
  operation_dispatch_group_.wait();
  fileScanner_->setDelegate(nullptr);
}

PQCore& PQCore::sharedCore() {
  static PQCore* core = new PQCore();  // lives for the whole process
  return *core;
}

void PQCore::setEngine(std::shared_ptr<PQEngine> engine) {
  std::lock_guard lock(lock_);
  engine_ = std::move(engine);
}

void PQCore::setScoreKeeper(std::shared_ptr<PQScoreKeeper> keeper) {
  std::lock_guard lock(lock_);
  scoreKeeper_ = std::move(keeper);
}

void PQCore::setJobClosedHook(std::function<void()> hook) {
  std::lock_guard lock(lock_);
  jobClosedHook_ = std::move(hook);
}

// Makes the library engine on first use, under the lock so that two operations cannot each make
// one. An engine given to setEngine beforehand is used instead; setting null brings the library
// engine back on the next call.
std::shared_ptr<PQEngine> PQCore::engine() {
  std::lock_guard lock(lock_);
  if (!engine_) engine_ = std::make_shared<PQLibEngine>(pq_shared_engine_context());
  return engine_;
}

// Clients are kept as plain pointers that the core does not own. One registered twice is called
// twice, and resignClient takes out one entry per call.
void PQCore::registerClient(PQCoreClient* client) {
  std::lock_guard lock(lock_);
  clients_.push_back(client);
}

void PQCore::resignClient(PQCoreClient* client) {
  std::lock_guard lock(lock_);
  const auto found = std::find(clients_.begin(), clients_.end(), client);
  if (found != clients_.end()) clients_.erase(found);
}

// Notifications loop over this copy so that lock_ is free during the calls: a client can ask for
// the current job, or resign, without blocking on the lock or upsetting the loop.
std::vector<PQCoreClient*> PQCore::clientsSnapshot() const {
  std::lock_guard lock(lock_);
  return clients_;
}

bool PQCore::pushJob(const std::shared_ptr<PQJob>& job) {
  if (!job) return false;
  {
    std::lock_guard lock(lock_);
    // The test and the assignment below share one lock, so of two callers at the same moment only
    // one gets its job in.
    if (currentJob_) {
      pq_log(PQLogLevelError, "%s tried to push jub while busy", "-[PQCore pushJob:]");
      return false;
    }
    // Without a folder to write into, running it would overwrite the originals.
    if (job->operationMode() != PQOperationModeOverwrite && !job->outputPath()) {
      pq_log(PQLogLevelError, "%s refused an export job without an output folder", "-[PQCore pushJob:]");
      return false;
    }
    currentJob_ = job;
  }
  // Called with the lock released, since acceptURLBatch takes it again through currentJob.
  acceptURLBatch(job->urls());
  return true;
}

// Holds lock_ from the job test to the insertion into heldURLs_. didRun clears the current job and
// takes the held URLs under the same lock, so URLs added at the last moment are either in that
// batch or refused here, not stranded.
void PQCore::appendURLsToCurrentJob(const std::vector<std::string>& urls) {
  std::lock_guard lock(lock_);
  if (!currentJob_) {
    pq_log(PQLogLevelError, "%s called while no job", "-[PQCore appendURLsToCurrentJob:]");
    return;
  }
  if (currentJob_->isAborting()) return;
  // A loop that has ended takes no more URLs: they run next, as a job of the same kind.
  if (fileScanner_->addURLsIfRunning(urls))
    currentJob_->appendUrls(urls);
  else
    heldURLs_.insert(heldURLs_.end(), urls.begin(), urls.end());
}

void PQCore::acceptURLBatch(const std::vector<std::string>& urls) {
  const auto job = currentJob();
  if (job && job->isAborting()) return;
  for (const auto& url : urls) fileScanner_->addURL(url);
  fileScanner_->run();
}

void PQCore::abortOperation() {
  const auto job = currentJob();
  if (!job || job->isAborting()) return;
  // The status changes before the scanner is stopped, so callbacks that still arrive find the job
  // aborting and leave it so. The job stays current until didRun closes it.
  job->setStatus(PQJobStatusAborting);
  fileScanner_->abort();
  for (auto* client : clientsSnapshot()) client->coreCurrentJobStatusChanged(*this, job->status());
}

bool PQCore::isBusy() const {
  std::lock_guard lock(lock_);
  return currentJob_ != nullptr;
}

std::shared_ptr<PQJob> PQCore::currentJob() const {
  std::lock_guard lock(lock_);
  return currentJob_;
}

std::shared_ptr<PQJob> PQCore::lastJob() const {
  std::lock_guard lock(lock_);
  return lastJob_;
}

// Falls back to the last finished job. didRun swaps the two under one lock, so there is no moment
// between them when both look empty.
std::shared_ptr<PQJob> PQCore::effectiveJob() const {
  std::lock_guard lock(lock_);
  return currentJob_ ? currentJob_ : lastJob_;
}

PQOperationMode PQCore::effectiveOperationMode() const {
  const auto job = currentJob();
  return job ? job->operationMode() : defaultOperationMode();
}

std::vector<PQOutputSpec> PQCore::effectiveOutputSpecs() const {
  const auto job = currentJob();
  return job ? job->outputSpecs() : defaultOutputSpecs();
}

// Looks at the first spec only, even when the job has several.
int64_t PQCore::effectiveResizeLimit() const {
  const auto specs = effectiveOutputSpecs();
  return specs.empty() ? PQOutputSpec::kDefaultResizeLimit : specs.front().resizeLimit();
}

uint64_t PQCore::currentPreflightCount() const {
  const auto job = currentJob();
  return (job ? job->counters()->itemsInputCount() : 0) + fileScanner_->currentURLFileCount();
}

bool PQCore::probeForEligbleFilesInURLs(const std::vector<std::string>& urls, double timeout) {
  return PQFileScanner::probeForEligbleFilesInURLs(urls, this, timeout);
}

void PQCore::waitUntilIdle() {
  // The scan is drained before the group is waited for, because a running scan can still enter
  // operations into it.
  fileScanner_->drain();
  operation_dispatch_group_.wait();
  fileScanner_->drain();
}

// The claim is the megapixel count times a factor for the resize mode, rounded: 4000 x 3000 pixels
// are 12 megapixels, so the claim is 12 times the factor. An image whose size cannot be read
// claims 0.
int64_t PQCore::calculateMemoryClaimForPath(const std::string& path, int32_t resizeMode) const {
  float megapixels = 0.0f;
  if (const auto size = pq_image_pixel_size(path))
    megapixels = static_cast<float>(size->height) * static_cast<float>(size->width) / 1000000.0f;
  const double claim = std::round(static_cast<double>(megapixels * pq_memory_claim_factor(resizeMode)));
  // Caps the claim at the quota; a larger one could never be met and claimMemory would wait
  // forever. Written as a negated test so that a NaN ends up at the quota too.
  if (!(claim < static_cast<double>(memQuota_))) return memQuota_;
  return static_cast<int64_t>(claim);
}

int64_t PQCore::availableMemoryToClaim() const {
  std::lock_guard lock(lock_);
  return availableMemoryToClaim_;
}

// Polls until enough of the quota is free. The lock is not held during the sleep, because
// declaimMemory needs it to give memory back. The amount must not exceed memQuota_.
void PQCore::claimMemory(int64_t amount, const std::string& path) {
  bool waited = false;
  while (availableMemoryToClaim() < amount) {
    if (!waited && pq_diagnostic_logging.load())
      pq_log(PQLogLevelDiagnostic, "blocking for mem claim of %ld, available: %ld of %ld. path: %s",
             static_cast<long>(amount), static_cast<long>(availableMemoryToClaim()), static_cast<long>(memQuota_),
             path.c_str());
    waited = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (waited && pq_diagnostic_logging.load()) pq_log(PQLogLevelDiagnostic, "blocking done");
  std::lock_guard lock(lock_);
  availableMemoryToClaim_ -= amount;
  if (pq_diagnostic_logging.load())
    pq_log(PQLogLevelDiagnostic, "claimed mem + : %ld, available: %ld of %ld. path: %s", static_cast<long>(amount),
           static_cast<long>(availableMemoryToClaim_), static_cast<long>(memQuota_), path.c_str());
}

void PQCore::declaimMemory(int64_t amount, const std::string& path) {
  std::lock_guard lock(lock_);
  availableMemoryToClaim_ += amount;
  if (pq_diagnostic_logging.load())
    pq_log(PQLogLevelDiagnostic, "declamed mem - : %ld, available: %ld of %ld. path: %s", static_cast<long>(amount),
           static_cast<long>(availableMemoryToClaim_), static_cast<long>(memQuota_), path.c_str());
}

void PQCore::setStatusUnlessAborting(const std::shared_ptr<PQJob>& job, PQJobStatus status) {
  // An abort is final: nothing the scan reports afterwards may undo it.
  if (!job->isAborting()) job->setStatus(status);
}

void PQCore::willRun() {
  const auto job = currentJob();
  if (!job) return;
  setStatusUnlessAborting(job, PQJobStatusRunning);
  job->setJobStartTime(pq::reference_time_now());
  {
    std::lock_guard lock(lock_);
    // Reserved names last for one job. The output folder is kept in resolved form so that
    // shouldEnterDirectoryAtPath can compare it with resolved folders, even when either was
    // reached through a link. This has to happen before contextForBaseURL reads it.
    names_ = JobNames{};
    if (const auto output = job->outputPath()) names_.outputFolder = resolved(*output);
  }
  blockAppNap();
  for (auto* client : clientsSnapshot()) client->coreWillStartJob(*this, job);
}

void PQCore::willCountFilesInURL(const std::string&) {
  const auto job = currentJob();
  if (!job) return;
  setStatusUnlessAborting(job, PQJobStatusCounting);
  for (auto* client : clientsSnapshot()) client->coreCurrentJobStatusChanged(*this, job->status());
}

void PQCore::didCountFilesInURL(const std::string&, uint64_t count) {
  const auto job = currentJob();
  if (!job) return;
  // The count goes in before clients are told, so they see the new total when they ask the job.
  job->increasePendingCount(count);
  setStatusUnlessAborting(job, PQJobStatusRunning);
  for (auto* client : clientsSnapshot()) client->coreCurrentJobStatusChanged(*this, job->status());
}

bool PQCore::shouldProcessFileAtPath(const std::string& path) { return isJpegFilePath(path); }

// The context carries the source folder being walked and the folder that mirrors it. A null
// context means there is nowhere to mirror to, and the other callbacks then skip their folder
// work.
PQScanContextRef PQCore::contextForBaseURL(const std::string& url) {
  const auto job = currentJob();
  if (!job || !job->outputPath()) return nullptr;
  auto context = std::make_shared<PQScanContext>();
  std::lock_guard lock(lock_);
  (*context)[kDestPathKey] = names_.outputFolder.empty() ? *job->outputPath() : names_.outputFolder;
  (*context)[kSourcePathKey] = parent_path(url);
  return context;
}

// Moves the context one level down. With destination "/out", the folder "trip" becomes
// "/out/trip", or "/out/trip-1" if that name is taken, so files are not mixed into a folder that
// was there before. A package such as "Lib.photoslibrary" is mirrored as "Lib". Nothing is created
// or reserved here: the name counts as taken once freeName places a file under it.
void PQCore::willProcessDirectory(const std::string& name, const PQScanContextRef& context) {
  if (!context) return;
  std::string& source = (*context)[kSourcePathKey];
  std::string& dest = (*context)[kDestPathKey];
  std::string mirror = name;
  std::string base, extension;
  split_name(name, base, extension);
  if (!extension.empty() && is_package(join(source, name), extension)) mirror = base;
  std::lock_guard lock(lock_);
  std::string chosen = mirror;
  for (int n = 1; path_exists(join(dest, chosen)) || names_.reservedPaths.count(join(dest, chosen)); ++n)
    chosen = mirror + "-" + std::to_string(n);
  // The source keeps the real name and only the destination takes the chosen one; the two may
  // differ from here on.
  source = join(source, name);
  dest = join(dest, chosen);
}

// Undoes one willProcessDirectory by cutting the last component off both paths, so the calls must
// come in matching pairs.
void PQCore::didProcessDirectory(const std::string&, const PQScanContextRef& context) {
  if (!context) return;
  (*context)[kSourcePathKey] = parent_path((*context)[kSourcePathKey]);
  (*context)[kDestPathKey] = parent_path((*context)[kDestPathKey]);
}

// Keeps the scan from picking up this job's own output when the output folder lies inside a
// scanned folder: the output folder itself and the folders used by freeName are not entered.
bool PQCore::shouldEnterDirectoryAtPath(const std::string& path, const PQScanContextRef& context) {
  if (!context) return true;
  const std::string folder = resolved(path);
  std::lock_guard lock(lock_);
  return folder != names_.outputFolder && names_.madeFolders.count(folder) == 0;
}

// Picks "a.jpg", then "a-1.jpg", "a-2.jpg" and so on. The file is written later on the queue, so
// the disk alone does not show which names are spoken for; the reservation keeps two sources with
// the same name apart until then.
std::string PQCore::freeName(const std::string& folder, const std::string& base, const std::string& extension) {
  const auto named = [&](int n) {
    std::string name = n == 0 ? base : base + "-" + std::to_string(n);
    if (!extension.empty()) name += "." + extension;
    return join(folder, name);
  };
  std::lock_guard lock(lock_);
  std::string chosen = named(0);
  for (int n = 1; path_exists(chosen) || names_.reservedPaths.count(chosen); ++n) chosen = named(n);
  names_.reservedPaths.insert(chosen);
  // The folders it goes into count as taken from now on, up to the output folder.
  for (std::string up = folder; !up.empty() && up != names_.outputFolder && up != "/"; up = parent_path(up)) {
    // For "/out/trip/day1" this takes "/out/trip/day1" and "/out/trip" and stops at "/out". The
    // first set keeps another source folder from getting the same mirror, the second keeps the
    // scan out of it.
    names_.reservedPaths.insert(up);
    names_.madeFolders.insert(up);
  }
  return chosen;
}

// Retries left by earlier files go first. In overwrite mode the job's specs are not used and the
// file is handled in place, without a destination.
bool PQCore::processFileAtPath(const std::string& path, const PQScanContextRef& context) {
  processRetries();
  const auto job = currentJob();
  if (!job) return false;
  if (job->operationMode() == PQOperationModeOverwrite || !context)
    return processFileAtPathWithDest(path, std::nullopt, PQOutputSpec(0, PQOutputSpec::kDefaultResizeLimit), false);
  const auto specs = job->outputSpecs();
  std::string base, extension;
  split_name(last_component(path), base, extension);
  for (const auto& spec : specs) {
    std::string folder = (*context)[kDestPathKey];
    // With several specs each gets its own subfolder; a single spec writes straight into the
    // mirrored folder.
    if (specs.size() >= 2) folder = join(folder, spec.folderName());
    processFileAtPathWithDest(path, freeName(folder, base, extension), spec, false);
  }
  return true;
}

bool PQCore::processFileAtPathWithDest(const std::string& path, const std::optional<std::string>& destIn,
                                       const PQOutputSpec& spec, bool retry) {
  // An empty destination means the same as none, the form a retry record uses for a file handled
  // in place.
  const std::optional<std::string> dest = destIn && destIn->empty() ? std::nullopt : destIn;
  int64_t amount;
  if (retry) {
    // A retry claims the whole quota, so it starts only when all other memory claims have been
    // given back.
    amount = memQuota_;
    if (pq_diagnostic_logging.load()) pq_log(PQLogLevelDiagnostic, "retrying to process image at path: %s", path.c_str());
  } else {
    amount = calculateMemoryClaimForPath(path, spec.resizeMode());
  }
  // Both waits happen on the calling thread, which slows the scan to the pace of the operations
  // instead of letting the queue grow.
  operation_semaphore_.wait();
  claimMemory(amount, path);
  const auto job = currentJob();
  // Entered before the block is queued, so a wait on the group cannot slip past work that has not
  // started yet.
  operation_dispatch_group_.enter();
  compressionQueue_.async([this, job, path, dest, spec, amount, retry] {
    runFile(job, path, dest, spec, amount, retry);
    operation_semaphore_.signal();
    declaimMemory(amount, path);
    // Leaving comes last: whoever waits on the group then also finds the memory claim returned and
    // the result reported.
    operation_dispatch_group_.leave();
  });
  return true;
}

// Runs one file on the queue. A run that gives no result, or a result without a code, counts as
// failed input.
void PQCore::runFile(const std::shared_ptr<PQJob>& job, const std::string& path,
                     const std::optional<std::string>& dest, const PQOutputSpec& spec, int64_t, bool retry) {
  PQCompressionOperation operation(path, dest, spec.resizeMode(), spec.resizeLimit(), false, engine());
  const auto ran = operation.run();
  auto result = std::make_shared<PQResultDictionary>(ran ? *ran : PQResultDictionary{});
  const int32_t code = pq_result_value<int32_t>(*result, PQFileProcessingResultCode)
                           .value_or(PQCompressionOperationResultInputFailed);
  if (code == PQCompressionOperationResultOutOfMemory && !retry) {
    // The first out-of-memory failure is not reported, so the file is counted once, after its
    // second attempt. A second failure is reported like any other, which keeps a file from
    // circling forever.
    pushRetryDict({path, dest.value_or(""), spec});
    if (pq_diagnostic_logging.load()) pq_log(PQLogLevelDiagnostic, "out of mem failure with path: %s", path.c_str());
    return;
  }
  if (job) report(job, path, std::move(result), code);
}

void PQCore::report(const std::shared_ptr<PQJob>& job, const std::string& path,
                    std::shared_ptr<PQResultDictionary> result, int32_t code) {
  if (PQCompressionOperationResultIsError(code)) {
    const auto error = pq_result_value<pq::ErrorRecord>(*result, PQFileProcessingErrorDetails);
    pq_log(PQLogLevelError, "error %s (%s, %ld) withPath %s", PQCompressionOperationResultString(code).c_str(),
           error ? error->domain.c_str() : "unknown", error ? error->code : -1L, path.c_str());
  } else if (pq_diagnostic_logging.load() && code != PQCompressionOperationResultSuccess &&
             code != PQCompressionOperationResultAlreadyProcessed) {
    pq_log(PQLogLevelDiagnostic, "Skipping \"%s\" (%s)", path.c_str(), PQCompressionOperationResultString(code).c_str());
  }

  // A file that could not be read has no data: it is reported all the same, without a thumbnail.
  if (const auto data = pq_result_value<PQByteBuffer>(*result, PQCompressedFileData); data && *data) {
    std::shared_ptr<const PQBitmapImage> image;
    if (const auto size = pq_jpeg_data_size(**data)) {
      const PQSize limited = calculateLimitedImageSize(*size, pq_max_image_layer_size());
      image = resizedImageWithSize(**data, limited, 2.0);
    }
    if (image) {
      const PQPresentationImage presentation = image;
      (*result)[PQPresentationImageKey] = presentation;
      job->pushPresentationImage(presentation);
    } else {
      pq_log(PQLogLevelError, "failed to create presentation image with compressed file data %s", path.c_str());
    }
  }
  // The compressed bytes leave the dictionary before clients get it, so one that keeps the result
  // does not hold the file's data in memory.
  result->erase(PQCompressedFileData);

  // Missing or negative lengths count as 0; without the clamp, -1 would turn into a huge unsigned
  // number and spoil the totals.
  const auto input = static_cast<uint64_t>(std::max<int64_t>(0, pq_result_value<int64_t>(*result, PQInputLength).value_or(0)));
  const auto output = static_cast<uint64_t>(std::max<int64_t>(0, pq_result_value<int64_t>(*result, PQOutputLength).value_or(0)));
  // The job's counters are brought up to date before the clients are called below.
  job->didCompleteImageWithPath(path, code, pq_make_io_count(input, output),
                                pq_result_value<double>(*result, PQProcessingTime).value_or(0.0));
  // A dry run writes nothing, so it saves nothing either.
  if (code == PQCompressionOperationResultSuccess && !dry_run()) {
    std::shared_ptr<PQScoreKeeper> keeper;
    {
      // Only the pointer is taken under the lock; the keeper itself is called without it.
      std::lock_guard lock(lock_);
      keeper = scoreKeeper_;
    }
    if (keeper) keeper->addInputBytes(input, output);
  }
  const std::shared_ptr<const PQResultDictionary> reported = result;
  for (auto* client : clientsSnapshot()) client->coreDidFinishProcessingFile(*this, reported);
}

void PQCore::pushRetryDict(RetryRecord record) {
  std::lock_guard lock(lock_);
  retryDicts_.push_back(std::move(record));
}

// Hands out the newest record first, and nothing when the list is empty.
std::optional<PQCore::RetryRecord> PQCore::popRetryDict() {
  std::lock_guard lock(lock_);
  if (retryDicts_.empty()) return std::nullopt;
  RetryRecord record = std::move(retryDicts_.back());
  retryDicts_.pop_back();
  return record;
}

// Takes one record at a time and holds no lock while the file is submitted, since that path locks
// again. Submitting may block until the whole quota is free.
void PQCore::processRetries() {
  while (const auto record = popRetryDict()) {
    const std::optional<std::string> dest =
        record->destFilePath.empty() ? std::nullopt : std::optional<std::string>(record->destFilePath);
    processFileAtPathWithDest(record->path, dest, record->outputSpec, true);
  }
}

void PQCore::blockAppNap() {
  const auto token = pq::process_activity()->begin(0xFFFFFF, "file scan");
  std::lock_guard lock(lock_);
  activityToken_ = token;
}

void PQCore::unblockAppNap() {
  std::optional<pq::ProcessActivity::Token> token;
  {
    std::lock_guard lock(lock_);
    // Swapping the token out makes a second call do nothing, so an activity is ended once.
    token.swap(activityToken_);
  }
  if (token) pq::process_activity()->end(*token);
}

void PQCore::didRun() {
  // The first wait lets every first attempt finish, so all retry records are in the list before it
  // is worked off. Retries add no records, so one pass and a second wait are enough.
  operation_dispatch_group_.wait();
  processRetries();
  operation_dispatch_group_.wait();

  const auto job = currentJob();
  if (!job) return;
  job->closeOperation();
  if (pq_diagnostic_logging.load())
    pq_log(PQLogLevelDiagnostic, "file scan timing: %f seconds", pq::reference_time_now() - job->jobStartTime());
  std::function<void()> hook;
  {
    std::lock_guard lock(lock_);
    hook = jobClosedHook_;
  }
  // Runs while the job is closed but still current, so isBusy remains true and no other job can be
  // pushed yet.
  if (hook) hook();

  std::vector<std::string> held;
  {
    std::lock_guard lock(lock_);
    lastJob_ = job;
    // From here pushJob accepts a new job.
    currentJob_.reset();
    held.swap(heldURLs_);
  }
  unblockAppNap();
  if (pq_diagnostic_logging.load()) {
    pq_log(PQLogLevelDiagnostic, "scan complete, finished = %s",
           job->operationResult() == PQJobResultCompleted ? "YES" : "NO");
    pq_log(PQLogLevelDiagnostic, "operation info: %s", job->description().c_str());
  }
  std::shared_ptr<PQScoreKeeper> keeper;
  {
    std::lock_guard lock(lock_);
    keeper = scoreKeeper_;
  }
  if (keeper) keeper->incrementSessionCount();
  PQAnalytics::sharedAnalytics()->postEvent(photoSessionEventWithJob(*job));
  for (auto* client : clientsSnapshot()) client->coreDidFinishJob(*this, job);

  if (!held.empty()) {
    // The held URLs get a job with the finished one's mode, folder, specs and source type. It can
    // be pushed only now that the current job has been cleared.
    auto next = std::make_shared<PQJob>();
    next->setUrls(held);
    next->setOperationMode(job->operationMode());
    next->setOutputPath(job->outputPath());
    next->setOutputSpecs(job->outputSpecs());
    next->setSourceType(job->sourceType());
    pushJob(next);
  }
}
