// The whole process on emulated processor models: the level chosen at the
// first dispatched call, and every kernel up to it running there (the
// emulator stops a process on an instruction its model lacks).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

struct Model {
  const char* cpu;
  int slot;
  int init_status;
};

// qemu64 reports the vendor "AuthenticAMD": its status is the vendor warning.
const Model models[] = {
    {"qemu64", 0, 20},      {"Nehalem", 1, 0}, {"SandyBridge", 2, 0},
    {"SandyBridge,-xsave", 1, 49}, {"Haswell", 3, 0}, {"Haswell,-fma", 2, 0},
};

void PrintTo(const Model& m, std::ostream* os) { *os << m.cpu; }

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

class PrimQemu : public ::testing::TestWithParam<Model> {};

TEST_P(PrimQemu, ChoosesAndRunsTheModelsLevel) {
  const std::string qemu = PQ_QEMU;
  if (qemu.empty() || access(qemu.c_str(), X_OK) != 0)
    GTEST_SKIP() << "qemu-x86_64 not installed";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the probe carries the address sanitizer, whose shadow memory qemu's user mode "
                  "cannot map";
#endif
  const Model& m = GetParam();
  int status = 0;
  const std::string out =
      run(qemu + " -cpu '" + m.cpu + "' '" + PQ_PROBE + "' 2>/dev/null", status);
  SCOPED_TRACE(out);
  ASSERT_TRUE(WIFEXITED(status)) << "probe killed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  int slot = -9, init = -9;
  ASSERT_EQ(std::sscanf(out.c_str(), "slot=%d init=%d", &slot, &init), 2);
  EXPECT_EQ(slot, m.slot);
  EXPECT_EQ(init, m.init_status);
  EXPECT_NE(out.find("kernels=ok"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Models, PrimQemu, ::testing::ValuesIn(models),
                         [](const ::testing::TestParamInfo<Model>& info) {
                           std::string name;
                           for (const char* c = info.param.cpu; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
