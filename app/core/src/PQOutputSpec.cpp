#include "pqcore/PQOutputSpec.h"

#include <algorithm>
#include <limits>

PQOutputSpec::PQOutputSpec() : resizeMode_(PQResizeModeNone), resizeLimit_(kDefaultResizeLimit) {}

PQOutputSpec::PQOutputSpec(int32_t resizeMode, int64_t resizeLimit)
    : resizeMode_(resizeMode),
      resizeLimit_(modeTakesLimit(resizeMode) ? std::clamp(resizeLimit, kMinimumResizeLimit, kMaximumResizeLimit)
                                              : resizeLimit) {}

bool PQOutputSpec::modeTakesLimit(int32_t resizeMode) {
  return resizeMode >= PQResizeModeLimitWidth && resizeMode <= PQResizeModeLimitShortEdge;
}

PQOutputSpec PQOutputSpec::outputSpecBySettingResizeMode(int32_t resizeMode) const {
  return PQOutputSpec(resizeMode, resizeLimit_);
}

PQOutputSpec PQOutputSpec::outputSpecBySettingResizeLimit(int64_t resizeLimit) const {
  if (!modeTakesLimit(resizeMode_)) return *this;
  return PQOutputSpec(resizeMode_, resizeLimit);
}

nlohmann::json PQOutputSpec::encodeWithCoder() const {
  return nlohmann::json{{"resize-mode", resizeMode_}, {"resize-limit", resizeLimit_}};
}

namespace {

int64_t decode_integer(const nlohmann::json& archive, const char* key) {
  const auto found = archive.find(key);
  if (found == archive.end()) return 0;
  if (found->is_number_unsigned()) {
    const auto n = found->get<uint64_t>();
    return n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                          : static_cast<int64_t>(n);
  }
  if (found->is_number_integer()) return found->get<int64_t>();
  return 0;
}

}  // namespace

std::optional<PQOutputSpec> PQOutputSpec::initWithCoder(const nlohmann::json& archive) {
  if (!archive.is_object()) return std::nullopt;
  const int64_t mode = decode_integer(archive, "resize-mode");
  const int64_t limit = decode_integer(archive, "resize-limit");
  // A mode outside 32 bits is no mode at all.
  const bool fits = mode >= std::numeric_limits<int32_t>::min() && mode <= std::numeric_limits<int32_t>::max();
  return PQOutputSpec(fits ? static_cast<int32_t>(mode) : PQResizeModeNone, limit);
}

std::string PQOutputSpec::folderName() const {
  const std::string limit = std::to_string(static_cast<unsigned long>(resizeLimit_));
  switch (resizeMode_) {
    case PQResizeModeSmall: return "size_small";
    case PQResizeModeMedium: return "size_medium";
    case PQResizeModeLarge: return "size_large";
    case PQResizeModeLimitWidth: return "size_max_width_" + limit;
    case PQResizeModeLimitHeight: return "size_max_height_" + limit;
    case PQResizeModeLimitLongEdge: return "size_max_long_edge_" + limit;
    case PQResizeModeLimitShortEdge: return "size_max_short_edge_" + limit;
    default: return "size_original";
  }
}

bool PQOutputSpec::isEqualToOutputSpec(const PQOutputSpec& other) const {
  if (resizeMode_ != other.resizeMode_) return false;
  return !modeTakesLimit(resizeMode_) || resizeLimit_ == other.resizeLimit_;
}
