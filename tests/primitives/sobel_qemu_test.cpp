// The Sobel filters in a whole process on emulated processor models. qemu64
// has no SSSE3, so the level-0 copies must run on SSE2 alone there.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct Model {
  const char* cpu;
  int slot;
};

// Each processor model is paired with the dispatch slot that the probe must report on it.
const Model kModels[] = {{"qemu64", 0}, {"Nehalem", 1}, {"SandyBridge", 2}, {"Haswell", 3}};

// status receives the raw wait status from pclose, to be unpacked with the WIFEXITED macros, or -1
// if the shell could not be started.
std::string run(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  status = pclose(p);
  return out;
}

TEST(SobelQemu, FiltersRunOnEveryModel) {
  const std::string qemu = PQ_QEMU;
  if (qemu.empty() || access(qemu.c_str(), X_OK) != 0) GTEST_SKIP() << "qemu-x86_64 not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the probe carries the address sanitizer, whose shadow memory qemu's user mode "
                  "cannot map";
#endif
  for (const Model& m : kModels) {
    int status = 0;
    // Standard error is merged into the captured text, so emulator messages also appear in the
    // failure trace.
    const std::string out = run(qemu + " -cpu '" + m.cpu + "' '" + PQ_SOBEL_PROBE + "' 2>&1", status);
    SCOPED_TRACE(std::string(m.cpu) + ": " + out);
    // This must come before WEXITSTATUS, which has a meaning only for a process that exited
    // normally and was not killed by a signal.
    ASSERT_TRUE(WIFEXITED(status)) << "probe killed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    int slot = -9;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("slot="), "slot=%d", &slot), 1);
    EXPECT_EQ(slot, m.slot);
    EXPECT_NE(out.find("sobel=ok"), std::string::npos);
  }
}

}  // namespace
