#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "pqcore/PQJobTypes.h"

// How one output is sized. For modes 4-7 the limit always lies in 32..10800.
class PQOutputSpec {
 public:
  static constexpr int64_t kMinimumResizeLimit = 32;
  static constexpr int64_t kMaximumResizeLimit = 10800;
  static constexpr int64_t kDefaultResizeLimit = 1200;

  // The default spec: mode 0, limit 1200.
  PQOutputSpec();
  PQOutputSpec(int32_t resizeMode, int64_t resizeLimit);

  static PQOutputSpec outputSpec() { return PQOutputSpec(); }
  static PQOutputSpec outputSpecWithResizeMode(int32_t resizeMode, int64_t resizeLimit) {
    return PQOutputSpec(resizeMode, resizeLimit);
  }

  int32_t resizeMode() const { return resizeMode_; }
  int64_t resizeLimit() const { return resizeLimit_; }

  PQOutputSpec outputSpecBySettingResizeMode(int32_t resizeMode) const;
  // This very spec when its mode takes no limit.
  PQOutputSpec outputSpecBySettingResizeLimit(int64_t resizeLimit) const;

  // The keyed archive: {"resize-mode": n, "resize-limit": n}.
  nlohmann::json encodeWithCoder() const;
  // None when the archive is not an object; a missing or unusable key reads as 0.
  static std::optional<PQOutputSpec> initWithCoder(const nlohmann::json& archive);

  std::string folderName() const;
  // The limit counts only for modes 4-7.
  bool isEqualToOutputSpec(const PQOutputSpec& other) const;
  bool operator==(const PQOutputSpec& other) const { return isEqualToOutputSpec(other); }

  static bool modeTakesLimit(int32_t resizeMode);

 private:
  int32_t resizeMode_;
  int64_t resizeLimit_;
};
