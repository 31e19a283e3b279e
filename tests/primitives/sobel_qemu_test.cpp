// The Sobel filters in a whole process on emulated processor models. qemu64
// has no SSSE3, so the level-0 copies must run on SSE2 alone there.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "qemu_run.h"

namespace {

struct Model {
  const char* cpu;
  int slot;
};

const Model kModels[] = {{"qemu64", 0}, {"Nehalem", 1}, {"SandyBridge", 2}, {"Haswell", 3}};

TEST(SobelQemu, FiltersRunOnEveryModel) {
  const std::string qemu = PQ_QEMU;
  if (const std::string why = prim_test::qemu_unavailable(qemu); !why.empty()) GTEST_SKIP() << why;
  for (const Model& m : kModels) {
    int status = 0;
    const std::string out =
        prim_test::run_command(qemu + " -cpu '" + m.cpu + "' '" + PQ_SOBEL_PROBE + "' 2>&1", status);
    SCOPED_TRACE(std::string(m.cpu) + ": " + out);
    ASSERT_TRUE(WIFEXITED(status)) << "probe killed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    int slot = -9;
    ASSERT_EQ(std::sscanf(out.c_str() + out.find("slot="), "slot=%d", &slot), 1);
    EXPECT_EQ(slot, m.slot);
    EXPECT_NE(out.find("sobel=ok"), std::string::npos);
  }
}

}  // namespace
