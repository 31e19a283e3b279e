// Helpers of the fio tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pq_fio.h"

// Lets a unique_ptr release the handle through fio_free, also when a failed assertion leaves the
// test early.
struct FioDeleter {
  void operator()(fio* f) const { fio_free(f); }
};
using FioPtr = std::unique_ptr<fio, FioDeleter>;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, the
// same as an empty file.
inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh folder per test, removed afterwards.
class FioTempDir : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    // The process id and test name keep tests that run at the same time in separate folders.
    dir = std::filesystem::temp_directory_path() /
          ("pq_fio_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
};
