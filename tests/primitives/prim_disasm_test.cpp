// Disassembles every level's objects and fails on any instruction above the
// level, so a kernel can never run code the chosen processor lacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "prim_isa_classify.h"

namespace {

using prim_test::instruction_level;
using prim_test::kIsaForbidden;

// Checks the classifier on known encodings before the disassembly test relies on it. The mnemonic
// alone doesn't decide: vpxor is level 2 on xmm and 3 on ymm registers, and vbroadcastss is level
// 2 from memory but 3 from a register.
TEST(PrimIsaClassify, KnownInstructions) {
  struct Row {
    const char* bytes;
    const char* text;
    // The lowest level whose objects may hold the instruction, or kIsaForbidden where no level
    // may.
    int level;
  } rows[] = {
      {"66 0f ef c0", "pxor   %xmm0,%xmm0", 0},
      {"66 0f e7 07", "movntdq %xmm0,(%rdi)", 0},
      {"f3 aa", "rep stos %al,%es:(%rdi)", 0},
      {"0f ae f8", "sfence", 0},
      {"66 0f 38 00 c1", "pshufb %xmm1,%xmm0", 1},
      {"66 0f 3a 0f c1 04", "palignr $0x4,%xmm1,%xmm0", 1},
      {"f2 0f 7c c1", "haddps %xmm1,%xmm0", 1},
      {"66 0f 38 3d c1", "pmaxsd %xmm1,%xmm0", 1},
      {"66 0f 38 40 c1", "pmulld %xmm1,%xmm0", 1},
      {"66 0f 38 37 c1", "pcmpgtq %xmm1,%xmm0", 1},
      {"f2 0f 38 f1 c1", "crc32l %ecx,%eax", 1},
      {"c5 f9 ef c0", "vpxor  %xmm0,%xmm0,%xmm0", 2},
      {"c5 fc 11 07", "vmovups %ymm0,(%rdi)", 2},
      {"c5 fd e7 07", "vmovntdq %ymm0,(%rdi)", 2},
      {"c4 e3 7d 18 c1 01", "vinsertf128 $0x1,%xmm1,%ymm0,%ymm0", 2},
      {"c5 f8 77", "vzeroupper", 2},
      {"c4 e2 7d 18 07", "vbroadcastss (%rdi),%ymm0", 2},
      {"c5 fd ef c0", "vpxor  %ymm0,%ymm0,%ymm0", 3},
      {"c4 e2 7d 78 c0", "vpbroadcastb %xmm0,%ymm0", 3},
      {"c4 e2 79 78 c0", "vpbroadcastb %xmm0,%xmm0", 3},
      {"c4 e2 7d 18 c0", "vbroadcastss %xmm0,%ymm0", 3},
      {"c4 e3 7d 39 c1 01", "vextracti128 $0x1,%ymm0,%xmm1", 3},
      {"c4 e2 f1 a8 c2", "vfmadd213pd %xmm2,%xmm1,%xmm0", 3},
      {"c4 e2 70 f2 c0", "andn   %eax,%ecx,%eax", 3},
      {"c4 e2 7b f7 c1", "shrx   %eax,%ecx,%eax", 3},
      {"62 f1 7d 48 ef c0", "vpxord %zmm0,%zmm0,%zmm0", 4},
      {"62 f1 fe 08 6f 07", "vmovdqu64 (%rdi),%xmm0", 4},
      {"62 e1 7d 08 ef c0", "vpxord %xmm16,%xmm16,%xmm16", 4},
      {"c5 f8 92 c8", "kmovw  %eax,%k1", 4},
      {"f3 0f b8 c0", "popcnt %eax,%eax", kIsaForbidden},
      {"f3 0f bd c0", "lzcnt  %eax,%eax", kIsaForbidden},
      {"0f 38 f0 07", "movbe  (%rdi),%eax", kIsaForbidden},
      {"66 0f 38 dc c1", "aesenc %xmm1,%xmm0", kIsaForbidden},
      {"c4 e2 79 13 c0", "vcvtph2ps %xmm0,%xmm0", kIsaForbidden},
      {"62 f2 7d 48 8d c1", "vpermb %zmm1,%zmm0,%zmm0", kIsaForbidden},
      {"62 e2 7d 48 55 c1", "vpopcntd %zmm1,%zmm0", kIsaForbidden},
      {"0f 01 d0", "xgetbv", kIsaForbidden},
  };
  for (const Row& r : rows) EXPECT_EQ(instruction_level(r.bytes, r.text), r.level) << r.text;
}

struct Object {
  std::string level;  // "0".."4", or "c" for baseline code outside the level files
  std::string path;
};

// Reads pairs of level and path separated by white space, so a path can't contain spaces. A list
// that can't be opened gives an empty vector, which the disassembly test rejects.
std::vector<Object> objects() {
  std::ifstream in(PQ_PRIM_LEVEL_OBJECTS);
  std::vector<Object> v;
  for (std::string level, path; in >> level >> path;) v.push_back({level, path});
  return v;
}

// "addr:\tbytes\tinstruction" lines of objdump -d -w.
std::vector<std::string> violations(const Object& o, int allowed, bool allow_xgetbv,
                                    size_t& count) {
  std::vector<std::string> bad;
  // The -w option keeps a long instruction on one line; wrapped bytes would otherwise arrive as
  // lines of their own.
  const std::string cmd = std::string(PQ_OBJDUMP) + " -d -w --no-addresses '" + o.path + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  // The failure is returned as a violation, so the test reports it instead of taking the object as
  // free of findings.
  if (!p) return {"cannot run " + cmd};
  char buf[4096];
  std::string symbol;
  while (fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    // The newline has to go first, or the check for a closing colon below would never match a
    // symbol line.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.size() > 2 && line.back() == ':' && line.front() == '<') {
      // Remembered so that a violation names the function it was found in.
      symbol = line;
      continue;
    }
    // The bytes lie between the first and second tab and the instruction text after the second.
    // Lines with fewer tabs, such as section titles, are skipped and not counted.
    const auto tab1 = line.find('\t');
    if (tab1 == std::string::npos) continue;
    const auto tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    const std::string bytes = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string text = line.substr(tab2 + 1);
    ++count;
    int level = instruction_level(bytes, text);
    // The classifier forbids xgetbv at every level; lowering it to 0 here admits it for callers
    // that allow it.
    if (allow_xgetbv && text.rfind("xgetbv", 0) == 0) level = 0;
    // This catches forbidden instructions only while kIsaForbidden compares above the highest
    // level, 4.
    if (level > allowed) bad.push_back(symbol + " " + text);
  }
  pclose(p);
  return bad;
}

TEST(PrimDisassembly, NoInstructionAboveItsLevel) {
  const std::vector<Object> objs = objects();
  ASSERT_FALSE(objs.empty()) << "no object list at " << PQ_PRIM_LEVEL_OBJECTS;
  std::map<std::string, int> per_level;
  for (const Object& o : objs) {
    SCOPED_TRACE(o.path);
    const bool common = o.level == "c";
    // A level admits those below it: an object of level 3 may hold the ymm form of vpxor, while
    // one of level 2 fails on it. Baseline code is held to level 0.
    const int allowed = common ? 0 : std::stoi(o.level);
    size_t count = 0;
    // Baseline code may ask XGETBV: it does so only after CPUID reported OSXSAVE.
    for (const std::string& v : violations(o, allowed, common, count))
      ADD_FAILURE() << "level " << o.level << " object holds " << v;
    // Adds up over the objects of a level, so the minimum below applies to their total and not to
    // each object.
    per_level[o.level] += static_cast<int>(count);
  }
  // A parse that finds nothing would pass everything.
  for (const char* k : {"0", "1", "2", "3", "4", "c"})
    EXPECT_GT(per_level[k], 100) << "instructions found at level " << k;
}

}  // namespace
