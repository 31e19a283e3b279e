// The shared photos folder.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace pqtest {

// The folder of test photos: the environment variable PQ_PHOTOS_DIR when set, else the
// folder the build was configured with; empty when that folder does not exist.
std::string photos_dir();

// Full path of one photo, empty when it is not there.
std::string photo_path(std::string_view name);

// Where the folder was looked for, for skip messages.
std::string photos_hint();

}  // namespace pqtest

// Skips the current test with a clear message when the photo is absent; else sets var.
#define PQ_PHOTO_OR_SKIP(var, name)                                                          \
  std::string var = ::pqtest::photo_path(name);                                             \
  if (var.empty()) {                                                                         \
    GTEST_SKIP() << "test photo " << (name) << " not found (looked in " << ::pqtest::photos_hint() \
                 << "; set PQ_PHOTOS_DIR)";                                                  \
  }
