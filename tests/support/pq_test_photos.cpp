/*
 * Finds the photos folder from the environment or the build setting and turns a missing folder or
 * photo into an empty string.
 */
#include "pq_test_photos.h"

#include <cstdlib>
#include <filesystem>

namespace pqtest {

namespace {

std::string configured_dir() {
  const char* env = std::getenv("PQ_PHOTOS_DIR");
  // A variable set to an empty string counts as unset.
  if (env && env[0]) return env;
  return PQ_PHOTOS_DIR;
}

}  // namespace

std::string photos_dir() {
  const std::string dir = configured_dir();
  // With an error_code, a failed lookup gives false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) ? dir : std::string();
}

std::string photo_path(std::string_view name) {
  const std::string dir = photos_dir();
  if (dir.empty()) return {};
  const std::filesystem::path p = std::filesystem::path(dir) / std::string(name);
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
}

std::string photos_hint() { return configured_dir(); }

}  // namespace pqtest
