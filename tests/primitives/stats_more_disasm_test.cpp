// The level objects of the further statistics-set kernels: present for slots
// 0 to 2 only, the three-channel masked pair in slot 0 only, slot 0 free of
// SSE3's unaligned load, slot 2 VEX-encoded on 128-bit registers.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "prim_disassembly.h"

namespace {

using prim_test::Instruction;
using Code = prim_test::Disassembly;

std::vector<std::string> objects(const std::string& level) {
  return prim_test::level_objects(PQ_PRIM_LEVEL_OBJECTS, level, "/stats_more/");
}

// Merges the functions of the level's objects into one map, so a test can look a kernel up by
// symbol without knowing which object holds it.
Code disassemble(const std::string& level) {
  Code out;
  for (const std::string& path : objects(level)) prim_test::add_disassembly(PQ_OBJDUMP, path, out);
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
    // These two kernels are required in each of the three slots, so a zero count for the
    // three-channel pair below cannot come from an empty disassembly.
    EXPECT_TRUE(code.count("prim_set_8u_masked_kernel" + s)) << "level " << k;
    EXPECT_TRUE(code.count("prim_min_index_8u_kernel" + s)) << "level " << k;
    const bool slot0 = std::string(k) == "0";
    EXPECT_EQ(code.count("prim_set_8u_c3_masked_kernel" + s), slot0 ? 1u : 0u) << "level " << k;
    EXPECT_EQ(code.count("prim_copy_8u_c3_masked_kernel" + s), slot0 ? 1u : 0u) << "level " << k;
  }
}

TEST(StatsMoreDisassembly, SlotZeroCopiesUseTheSse2UnalignedLoad) {
  const Code code = disassemble("0");
  // With an empty map the loops below would have nothing to check and would pass.
  ASSERT_FALSE(code.empty());
  // rfind with position 0 can match only at the start of the text, so this is a prefix test on the
  // mnemonic.
  for (const auto& [symbol, instructions] : code)
    for (const Instruction& i : instructions) EXPECT_EQ(i.text.rfind("lddqu", 0), std::string::npos) << symbol;
  // One movdqu or movups in either of the two copies is enough; the flag gathers over both.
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
      // General-purpose instructions have no VEX form to demand, so only those naming an xmm
      // register are tested. A VEX encoding starts with byte c5 (two-byte prefix) or c4
      // (three-byte prefix), while a legacy SSE one starts with neither.
      if (i.text.find("%xmm") != std::string::npos) {
        EXPECT_TRUE(i.bytes.rfind("c4", 0) == 0 || i.bytes.rfind("c5", 0) == 0) << symbol << ": " << i.text;
      }
    }
}

}  // namespace
