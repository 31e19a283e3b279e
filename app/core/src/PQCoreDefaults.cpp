// The settings the job core owns, their migration from older keys, and the
// session's analytics event.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <mutex>

#include "pqcore/PQCore.h"
#include "pqcore/PQFolderBookmarkManager.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/user_defaults.h"

namespace {

// The two output keys are removed once they have been looked at; the two resize keys are only
// read.
constexpr const char* kOldOutputPathKey = "default-output-folder-path";
constexpr const char* kOldOutputBookmarkKey = "default-output-folder-bookmark";
constexpr const char* kOldResizeModeKey = "default-resize-mode";
constexpr const char* kOldResizeLimitKey = "default-resize-limit";

// PRIu64 fits the 64-bit type on every platform. The longest value has 20 digits, so the buffer is
// large enough.
std::string decimal(uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  return text;
}

}  // namespace

// Each getter and setter below calls this first, so settings can be used before any PQCore exists.
// Threads that arrive during the migration wait until it is done. The migration itself must not
// call those getters or setters, since it would then wait for itself.
void PQCore::migrateDefaults() {
  static std::once_flag once;
  std::call_once(once, [] { migrateOlderDefaults(); });
}

void PQCore::migrateOlderDefaults() {
  {
    auto defaults = pq::UserDefaults::standard();
    defaults->registerDefaults({{kOperationModeKey, "overwrite"}, {PQAnalytics::kAllowAnalyticsKey, true}});

    // Only an absolute path string moves over: a bookmark is opaque data of another
    // system and is dropped, never taken as a path.
    if (const auto old = defaults->objectForKey(kOldOutputPathKey)) {
      if (old->is_string()) {
        const auto path = old->get<std::string>();
        // "/home/out" moves over, replacing any folder already under the new key, while
        // "Pictures/out" is dropped. The old key goes either way, so this step has nothing to do
        // on the next start.
        if (!path.empty() && path.front() == '/') defaults->setString(kOutputFolderKey, path);
      }
      defaults->removeObject(kOldOutputPathKey);
    }
    if (defaults->objectForKey(kOldOutputBookmarkKey)) defaults->removeObject(kOldOutputBookmarkKey);

    // Specs already stored are left alone, so an old setting cannot replace a newer choice.
    if (!defaults->objectForKey(kOutputSpecsKey)) {
      PQOutputSpec spec;
      const auto mode = defaults->stringForKey(kOldResizeModeKey);
      const auto limit = defaults->integerForKey(kOldResizeLimitKey);
      // Both old values are needed; with just one, a default spec is stored. A limit outside the
      // range moves to its nearest end.
      if (mode && limit) {
        spec = PQOutputSpec(pq_resize_mode_from_name(*mode),
                            std::clamp<int64_t>(*limit, PQOutputSpec::kMinimumResizeLimit,
                                                PQOutputSpec::kMaximumResizeLimit));
      }
      defaults->setObject(kOutputSpecsKey, nlohmann::json::array({spec.encodeWithCoder()}));
    }
  }
}

// Only the exact name "default-folder" selects export. A missing or unknown value gives overwrite,
// so setDefaultOperationMode relies on pq_operation_mode_name producing this same name.
PQOperationMode PQCore::defaultOperationMode() {
  migrateDefaults();
  const auto name = pq::UserDefaults::standard()->stringForKey(kOperationModeKey);
  return name && *name == "default-folder" ? PQOperationModeExport : PQOperationModeOverwrite;
}

void PQCore::setDefaultOperationMode(PQOperationMode mode) {
  migrateDefaults();
  pq::UserDefaults::standard()->setString(kOperationModeKey, pq_operation_mode_name(mode));
}

// Read through the bookmark manager, under the same key the migration writes to.
std::optional<std::string> PQCore::defaultOutputFolderPath() {
  migrateDefaults();
  return PQFolderBookmarkManager::sharedManager()->urlForKey(kOutputFolderKey);
}

void PQCore::setDefaultOutputFolderPath(const std::optional<std::string>& path) {
  migrateDefaults();
  PQFolderBookmarkManager::sharedManager()->setURL(path, kOutputFolderKey);
}

// Returns exactly one spec: entries that cannot be decoded are skipped, a default stands in when
// none is left, and further ones are cut off.
std::vector<PQOutputSpec> PQCore::defaultOutputSpecs() {
  migrateDefaults();
  std::vector<PQOutputSpec> specs;
  if (const auto stored = pq::UserDefaults::standard()->objectForKey(kOutputSpecsKey); stored && stored->is_array()) {
    for (const auto& archive : *stored) {
      if (const auto spec = PQOutputSpec::initWithCoder(archive)) specs.push_back(*spec);
    }
  }
  if (specs.empty()) specs.push_back(PQOutputSpec());
  if (specs.size() >= 2) specs.resize(1);
  return specs;
}

void PQCore::setDefaultOutputSpecs(const std::vector<PQOutputSpec>& specs) {
  migrateDefaults();
  // An empty list leaves the stored specs as they are. Otherwise only the first is kept, matching
  // what defaultOutputSpecs gives back.
  if (specs.empty()) return;
  pq::UserDefaults::standard()->setObject(kOutputSpecsKey, nlohmann::json::array({specs.front().encodeWithCoder()}));
}

// Builds the event from the job's counters. The keys are fixed field numbers and the values are
// sent as text.
std::shared_ptr<PQAnalyticsEvent> PQCore::photoSessionEventWithJob(const PQJob& job) {
  const auto& counters = *job.counters();
  const uint64_t output = counters.itemsOutputCount();
  const PQItemSkipCount skips = counters.itemSkipCount();
  const uint64_t skipped = pq_total_skip_count(skips);
  char time[64];
  std::snprintf(time, sizeof time, "%f", counters.totalProcessingTime());
  const PQAnalyticsEvent::Fields metrics{
      {"1", decimal(output > skipped ? output - skipped : 0)},
      {"2", decimal(counters.bytesDifference())},
      {"3", decimal(skips.locked)},
      {"4", decimal(skips.megapixelsExceeded)},
      {"5", decimal(skips.other)},
      {"6", "0"},
      {"7", decimal(skips.negative)},
      {"8", time},
      {"10", decimal(skips.alreadyOptimized)},
  };
  const auto specs = job.outputSpecs();
  const PQAnalyticsEvent::Fields dimensions{
      {"5", pq_resize_mode_name(specs.empty() ? 0 : specs.front().resizeMode())},
      {"6", pq_url_source_type_name(job.sourceType())},
  };
  return PQAnalyticsEvent::eventWithCategory("PhotoOptimization", "OptimizedPhotos",
                                             job.operationMode() == PQOperationModeOverwrite ? "InPlace" : "ToFolder",
                                             decimal(output), metrics, dimensions);
}
