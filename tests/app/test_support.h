#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Points HOME and the XDG folders (config, data, state, runtime) at a fresh temporary folder for one test,
// and drops the standard settings store so it is loaded from there.
class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& root() const { return root_; }
  std::string configFolder() const { return root_ + "/config/pressola"; }
  std::string settingsFile() const { return configFolder() + "/settings.json"; }
  std::string dataFolder() const { return root_ + "/data/pressola"; }
  std::string logFile() const { return dataFolder() + "/Logs/Log.txt"; }
  std::string stateFolder() const { return root_ + "/state/pressola"; }
  std::string runtimeFolder() const { return root_ + "/runtime/pressola"; }

 private:
  std::string root_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);
unsigned file_mode(const std::string& path);  // permission bits, or ~0u

// Runs the helper program with the arguments (no shell) and returns its standard output.
std::string run_helper(const std::vector<std::string>& arguments, int* exit_status = nullptr);
