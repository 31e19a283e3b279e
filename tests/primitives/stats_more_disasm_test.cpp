// The level objects of the further statistics-set kernels: present for slots
// 0 to 2 only, the three-channel masked pair in slot 0 only, slot 0 free of
// SSE3's unaligned load, slot 2 VEX-encoded on 128-bit registers.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Instruction {
  std::string bytes, text;
};
using Code = std::map<std::string, std::vector<Instruction>>;

std::vector<std::string> objects(const std::string& level) {
  std::vector<std::string> out;
  std::ifstream list(PQ_PRIM_LEVEL_OBJECTS);
  for (std::string l, path; list >> l >> path;)
    if (l == level && path.find("/stats_more/") != std::string::npos) out.push_back(path);
  return out;
}

Code disassemble(const std::string& level) {
  Code out;
  for (const std::string& path : objects(level)) {
    const std::string cmd = std::string(PQ_OBJDUMP) + " -d -w --no-addresses '" + path + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) continue;
    char buf[4096];
    std::string symbol;
    while (fgets(buf, sizeof buf, p)) {
      std::string line(buf);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      if (line.size() > 3 && line.front() == '<' && line.back() == ':') {
        symbol = line.substr(1, line.size() - 3);
        out[symbol];
        continue;
      }
      const auto t1 = line.find('\t');
      const auto t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
      if (t2 == std::string::npos) continue;
      out[symbol].push_back({line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1)});
    }
    pclose(p);
  }
  return out;
}

TEST(StatsMoreDisassembly, ObjectsExistForSlotsZeroToTwoOnly) {
  for (const char* k : {"0", "1", "2"}) EXPECT_EQ(objects(k).size(), 10u) << "level " << k;
  for (const char* k : {"3", "4"}) EXPECT_TRUE(objects(k).empty()) << "level " << k;
}

TEST(StatsMoreDisassembly, ThreeChannelMaskedKernelsOnlyInSlotZero) {
  for (const char* k : {"0", "1", "2"}) {
    const Code code = disassemble(k);
    const std::string s = std::string("_s") + k;
    EXPECT_TRUE(code.count("prim_set_8u_masked_kernel" + s)) << "level " << k;
    EXPECT_TRUE(code.count("prim_min_index_8u_kernel" + s)) << "level " << k;
    const bool slot0 = std::string(k) == "0";
    EXPECT_EQ(code.count("prim_set_8u_c3_masked_kernel" + s), slot0 ? 1u : 0u) << "level " << k;
    EXPECT_EQ(code.count("prim_copy_8u_c3_masked_kernel" + s), slot0 ? 1u : 0u) << "level " << k;
  }
}

TEST(StatsMoreDisassembly, SlotZeroCopiesUseTheSse2UnalignedLoad) {
  const Code code = disassemble("0");
  ASSERT_FALSE(code.empty());
  for (const auto& [symbol, instructions] : code)
    for (const Instruction& i : instructions) EXPECT_EQ(i.text.rfind("lddqu", 0), std::string::npos) << symbol;
  bool movdqu = false;
  for (const char* name : {"prim_copy_8u_kernel_s0", "prim_copy_8u_ac4_kernel_s0"}) {
    ASSERT_TRUE(code.count(name)) << name;
    for (const Instruction& i : code.at(name)) movdqu |= i.text.rfind("movdqu", 0) == 0 || i.text.rfind("movups", 0) == 0;
  }
  EXPECT_TRUE(movdqu);
}

TEST(StatsMoreDisassembly, SlotTwoIsVexOnlyOn128BitRegisters) {
  const Code code = disassemble("2");
  ASSERT_FALSE(code.empty());
  for (const auto& [symbol, instructions] : code)
    for (const Instruction& i : instructions) {
      EXPECT_EQ(i.text.find("%ymm"), std::string::npos) << symbol << ": " << i.text;
      EXPECT_EQ(i.text.find("%zmm"), std::string::npos) << symbol << ": " << i.text;
      if (i.text.find("%xmm") != std::string::npos) {
        EXPECT_TRUE(i.bytes.rfind("c4", 0) == 0 || i.bytes.rfind("c5", 0) == 0) << symbol << ": " << i.text;
      }
    }
}

}  // namespace
