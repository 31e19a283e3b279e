// The instructions of the level-1 and level-2 Sobel objects: level 1's SIMD
// kernels use SSE4.1's zero-extension and SSSE3's byte alignment and nothing
// VEX-encoded; level 2 encodes every vector instruction with VEX, uses the
// same two operations in that form, and never touches a 256-bit register.
// Level 4 holds level 3's instructions and AVX-512 F, BW, DQ and VL only,
// with 512-bit registers in the y-derivative interior kernels alone and mask
// registers in the constant side-byte builders alone.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "prim_disassembly.h"
#include "prim_isa_classify.h"

namespace {

using prim_test::Instruction;

// symbol -> its instructions, for every object of `level` whose path holds `part`.
prim_test::Disassembly disassemble(const std::string& level, const std::string& part) {
  prim_test::Disassembly out;
  for (const std::string& path : prim_test::level_objects(PQ_PRIM_LEVEL_OBJECTS, level, part))
    prim_test::add_disassembly(PQ_OBJDUMP, path, out);
  return out;
}

// VEX (c4, c5) and EVEX (62) cannot follow a prefix, so the first byte tells.
bool vex_or_evex(const Instruction& i) {
  return i.bytes.rfind("c4", 0) == 0 || i.bytes.rfind("c5", 0) == 0 || i.bytes.rfind("62", 0) == 0;
}

bool mnemonic_is(const Instruction& i, const std::string& m) {
  return i.text.rfind(m, 0) == 0 && (i.text.size() == m.size() || i.text[m.size()] == ' ');
}

bool holds(const std::vector<Instruction>& code, const std::string& m) {
  for (const Instruction& i : code)
    if (mnemonic_is(i, m)) return true;
  return false;
}

bool simd_member(const std::string& symbol, const std::string& suffix) {
  const std::string tail = "_simd" + suffix;
  return symbol.size() > tail.size() &&
         symbol.compare(symbol.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(SobelLevelDisassembly, LevelOneUsesSse41AndSsse3WithoutVex) {
  const auto code = disassemble("1", "sobel_s12");
  ASSERT_FALSE(code.empty()) << "no level-1 Sobel objects in " << PQ_PRIM_LEVEL_OBJECTS;
  int members = 0;
  for (const auto& [symbol, instructions] : code) {
    for (const Instruction& i : instructions)
      EXPECT_FALSE(vex_or_evex(i)) << symbol << ": " << i.text;
    if (!simd_member(symbol, "_s1")) continue;
    ++members;
    EXPECT_TRUE(holds(instructions, "pmovzxbw")) << symbol;
    EXPECT_TRUE(holds(instructions, "palignr")) << symbol;
  }
  EXPECT_EQ(members, 14) << "9 SIMD kernels and 5 short pieces";
}

TEST(SobelLevelDisassembly, LevelTwoIsVexOnlyOn128BitRegisters) {
  const auto code = disassemble("2", "sobel_s12");
  ASSERT_FALSE(code.empty()) << "no level-2 Sobel objects in " << PQ_PRIM_LEVEL_OBJECTS;
  int members = 0;
  for (const auto& [symbol, instructions] : code) {
    for (const Instruction& i : instructions) {
      EXPECT_EQ(i.text.find("%ymm"), std::string::npos) << symbol << ": " << i.text;
      EXPECT_EQ(i.text.find("%zmm"), std::string::npos) << symbol << ": " << i.text;
      if (i.text.find("%xmm") != std::string::npos) {
        EXPECT_TRUE(vex_or_evex(i) && i.bytes.rfind("62", 0) != 0) << symbol << ": " << i.text;
      }
    }
    if (!simd_member(symbol, "_s2")) continue;
    ++members;
    EXPECT_TRUE(holds(instructions, "vpmovzxbw")) << symbol;
    EXPECT_TRUE(holds(instructions, "vpalignr")) << symbol;
  }
  EXPECT_EQ(members, 14) << "9 SIMD kernels and 5 short pieces";
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The level's exported names, without their level suffix.
std::set<std::string> exported(const prim_test::Disassembly& code,
                               const std::string& suffix) {
  std::set<std::string> names;
  for (const auto& [symbol, instructions] : code)
    if (symbol.rfind("prim_", 0) == 0 && ends_with(symbol, suffix))
      names.insert(symbol.substr(0, symbol.size() - suffix.size()));
  return names;
}

TEST(SobelLevelDisassembly, LevelFourHoldsLevelThreesNames) {
  const auto three = exported(disassemble("3", "sobel_avx"), "_s3");
  const auto four = exported(disassemble("4", "sobel_avx"), "_s4");
  // 84 kernels of nine groups, 7 builders, the fetch, the group driver, two
  // filters and three queries.
  EXPECT_EQ(three.size(), 98u);
  EXPECT_EQ(three, four);
}

TEST(SobelLevelDisassembly, LevelFourAddsAvx512FBwDqVlWhereItsOwn) {
  const auto code = disassemble("4", "sobel_avx");
  ASSERT_FALSE(code.empty()) << "no level-4 Sobel objects in " << PQ_PRIM_LEVEL_OBJECTS;
  const std::set<std::string> wide_kernels = {"prim_sobel_y_interior_3x3_s4",
                                              "prim_sobel_y_interior_5x5_s4"};
  const std::set<std::string> masked_builders = {"prim_sobel_border_rows_constant_3x3_s4",
                                                 "prim_sobel_border_rows_constant_5x5_s4"};
  std::set<std::string> with_zmm, with_mask;
  std::map<std::string, int> wide_stores, permutes, masked_stores;
  for (const auto& [symbol, instructions] : code)
    for (const Instruction& i : instructions) {
      const int level = prim_test::instruction_level(i.bytes, i.text);
      EXPECT_LE(level, 4) << symbol << ": " << i.text;
      // AVX-512 CD is not among this level's instructions.
      for (const char* cd : {"vpconflict", "vplzcnt", "vpbroadcastm"})
        EXPECT_NE(i.text.rfind(cd, 0), 0u) << symbol << ": " << i.text;
      const bool zmm = i.text.find("%zmm") != std::string::npos;
      const bool mask = i.text.find("%k") != std::string::npos || i.text.rfind("k", 0) == 0;
      if (zmm) with_zmm.insert(symbol);
      if (mask) with_mask.insert(symbol);
      if (zmm && i.text.rfind("vmovdqu", 0) == 0 && i.text.find("%zmm") < i.text.find('('))
        ++wide_stores[symbol];
      if (zmm && (mnemonic_is(i, "vpermt2q") || mnemonic_is(i, "vpermi2q"))) ++permutes[symbol];
      if (mask && mnemonic_is(i, "vmovdqu8") && i.text.find("%xmm") < i.text.find('('))
        ++masked_stores[symbol];
    }
  EXPECT_EQ(with_zmm, wide_kernels);
  // Unoptimised, GCC's 512-bit intrinsics pass an all-ones mask register.
  std::set<std::string> mask_users = masked_builders;
  if (!PQ_PRIM_OPTIMISED) mask_users.insert(wide_kernels.begin(), wide_kernels.end());
#if defined(__SANITIZE_ADDRESS__)
  // Under the sanitizers GCC also compares into mask registers in plain loops, so only the
  // builders' own masked stores are checked there.
  for (const auto& builder : masked_builders) EXPECT_TRUE(with_mask.count(builder)) << builder;
#else
  EXPECT_EQ(with_mask, mask_users);
#endif
  for (const std::string& k : wide_kernels) {
    EXPECT_GT(wide_stores[k], 0) << k << ": no 64-byte store";
    EXPECT_GT(permutes[k], 0) << k << ": no cross-vector permutation";
  }
  for (const std::string& b : masked_builders) EXPECT_GT(masked_stores[b], 0) << b;
}

}  // namespace
