/*
 * Runs desktop-file-validate on the entry at PQ_DESKTOP_ENTRY as a child process and expects exit
 * status 0. The tool is looked up in PATH first, and the test is skipped where it is not found.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "child_process.h"

namespace {

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    // The last folder has no colon after it, so the end is capped at the size: "/a:/b" gives 0 to
    // 2, then 3 to 5, then start 6 ends the loop.
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

TEST(DesktopEntryTest, TheMenuEntryValidates) {
  const std::string validator = find_program("desktop-file-validate");
  if (validator.empty()) GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
  ChildProcess validation(validator, {PQ_DESKTOP_ENTRY}, true);
  // Errors and warnings alike make it exit non-zero; it prints them on its own output.
  EXPECT_EQ(validation.wait(), 0) << validation.remainingOutput();
}

}  // namespace
