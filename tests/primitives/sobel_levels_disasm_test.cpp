// The instructions of the level-1 and level-2 Sobel objects: level 1's SIMD
// kernels use SSE4.1's zero-extension and SSSE3's byte alignment and nothing
// VEX-encoded; level 2 encodes every vector instruction with VEX, uses the
// same two operations in that form, and never touches a 256-bit register.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Instruction {
  std::string bytes, text;
};

// symbol -> its instructions, for every object of `level` whose path holds `part`.
std::map<std::string, std::vector<Instruction>> disassemble(const std::string& level,
                                                            const std::string& part) {
  std::map<std::string, std::vector<Instruction>> out;
  std::ifstream list(PQ_PRIM_LEVEL_OBJECTS);
  for (std::string l, path; list >> l >> path;) {
    if (l != level || path.find(part) == std::string::npos) continue;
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

}  // namespace
