/*
 * Maps one disassembled x86-64 instruction to the lowest kernel level that may contain it, using
 * both its bytes and its text. The text gives the mnemonic and operands, and the bytes tell
 * whether the encoding is legacy, VEX or EVEX. The checks run in a fixed order: forbidden
 * families, then names whose level does not depend on the encoding, then EVEX or mask use, then
 * the VEX rules, and last the legacy SSE sets. That order matters because an earlier match hides
 * the later ones. The tables are constant, so calls share no changing state.
 */
#include "prim_isa_classify.h"

#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

namespace prim_test {
namespace {

const std::set<std::string> sse3 = {"addsubpd", "addsubps", "haddpd", "haddps", "hsubpd",
                                    "hsubps",   "lddqu",    "movddup", "movshdup", "movsldup",
                                    "monitor",  "mwait"};
const std::set<std::string> ssse3 = {"pabsb",   "pabsw",   "pabsd",    "palignr",   "phaddw",
                                     "phaddd",  "phaddsw", "phsubw",   "phsubd",    "phsubsw",
                                     "pmaddubsw", "pmulhrsw", "pshufb", "psignb", "psignw", "psignd"};
const std::set<std::string> sse41 = {
    "blendpd", "blendps", "blendvpd", "blendvps", "dppd",     "dpps",     "extractps",
    "insertps", "movntdqa", "mpsadbw", "packusdw", "pblendvb", "pblendw", "pcmpeqq",
    "pextrb",  "pextrd",  "pextrq",   "phminposuw", "pinsrb", "pinsrd",  "pinsrq",
    "pmaxsb",  "pmaxsd",  "pmaxud",   "pmaxuw",   "pminsb",   "pminsd",   "pminud",
    "pminuw",  "pmovsxbw", "pmovsxbd", "pmovsxbq", "pmovsxwd", "pmovsxwq", "pmovsxdq",
    "pmovzxbw", "pmovzxbd", "pmovzxbq", "pmovzxwd", "pmovzxwq", "pmovzxdq", "pmuldq",
    "pmulld",  "ptest",   "roundpd",  "roundps",  "roundsd",  "roundss"};
const std::set<std::string> sse42 = {"pcmpestri", "pcmpestrm", "pcmpistri", "pcmpistrm", "pcmpgtq"};
// tzcnt has a legacy encoding while the others here use VEX, so this set is matched by name before
// the encoding is considered.
const std::set<std::string> bmi = {"andn", "bextr", "blsi", "blsmsk", "blsr", "tzcnt", "bzhi",
                                   "pdep", "pext",  "rorx", "sarx",   "shlx", "shrx",  "mulx"};
// VEX instructions that are AVX2 whatever their register width.
const std::set<std::string> avx2_always = {
    "vpbroadcastb", "vpbroadcastw", "vpbroadcastd", "vpbroadcastq", "vbroadcasti128",
    "vpermd",       "vpermq",       "vpermps",      "vpermpd",      "vperm2i128",
    "vinserti128",  "vextracti128", "vpmaskmovd",   "vpmaskmovq",   "vpsllvd",
    "vpsllvq",      "vpsrlvd",      "vpsrlvq",      "vpsravd",      "vpblendd",
    "vgatherdps",   "vgatherdpd",   "vgatherqps",   "vgatherqpd",   "vpgatherdd",
    "vpgatherdq",   "vpgatherqd",   "vpgatherqq"};
// VEX "vp..." instructions of plain AVX that may use ymm registers.
const std::set<std::string> avx_vp_ymm = {"vpermilps", "vpermilpd", "vperm2f128", "vptest"};

bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Mnemonic-prefix families outside every level (or beyond AVX-512 F, CD,
// BW, DQ and VL in EVEX code).
bool forbidden(const std::string& m) {
  // Each entry is a prefix and so covers a family: "aes" catches aesenc and aesdec. Entries must
  // not be shortened carelessly, as "vperm" in place of "vpermb" would also reject vpermd, which
  // is level 3.
  static const char* const prefixes[] = {
      "popcnt", "lzcnt", "movbe", "aes", "vaes", "pclmul", "vpclmul", "sha1", "sha256",
      "adcx", "adox", "rdrand", "rdseed", "xgetbv", "xsetbv", "vcvtph2ps", "vcvtps2ph",
      "vexp2", "vrcp28", "vrsqrt28", "vgatherpf", "vscatterpf", "vpermb", "vpermi2b",
      "vpermt2b", "vpmultishiftqb", "vpcompressb", "vpcompressw", "vpexpandb", "vpexpandw",
      "vpshld", "vpshrd", "vpdpbusd", "vpdpwssd", "vpopcnt", "vpshufbitqmb", "vpmadd52",
      "vcvtne2ps2bf16", "vcvtneps2bf16", "vdpbf16ps", "gf2p8", "vgf2p8", "vp2intersect",
      "tpause", "umonitor", "umwait", "xbegin", "xend", "xabort", "xtest"};
  for (const char* p : prefixes)
    if (starts_with(m, p)) return true;
  // Half-precision arithmetic of AVX-512 FP16 (vaddph, vmulsh, vmovsh, ...).
  if (m.size() > 3 && m[0] == 'v' && !starts_with(m, "vp") && (m.ends_with("ph") || m.ends_with("sh")))
    return true;
  return false;
}

// Strips the AT&T size suffix objdump puts on some mnemonics.
std::string base_mnemonic(const std::string& m) {
  // crc32b and crc32q both become crc32, which lets the caller compare for equality.
  if (starts_with(m, "crc32")) return "crc32";
  if (starts_with(m, "fisttp")) return "fisttp";
  return m;
}

}  // namespace

int instruction_level(const std::string& bytes, const std::string& text) {
  std::istringstream words(text);
  std::string mnemonic, operands;
  words >> mnemonic;
  // Prefix words such as "rep", "lock", "data16", "notrack" come first.
  while (mnemonic == "rep" || mnemonic == "repz" || mnemonic == "repnz" || mnemonic == "lock" ||
         mnemonic == "data16" || mnemonic == "notrack" || mnemonic == "bnd" || mnemonic == "cs" ||
         mnemonic == "ds")
    if (!(words >> mnemonic)) break;
  // The rest of the line keeps its leading blanks, which is why the broadcast check below skips
  // spaces first.
  std::getline(words, operands);
  mnemonic = base_mnemonic(mnemonic);

  std::istringstream hex(bytes);
  std::vector<unsigned> code;
  for (std::string b; hex >> b;) code.push_back(static_cast<unsigned>(std::strtoul(b.c_str(), nullptr, 16)));
  size_t i = 0;
  while (i < code.size()) {
    const unsigned b = code[i];
    const bool legacy = b == 0xF0 || b == 0xF2 || b == 0xF3 || b == 0x2E || b == 0x36 ||
                        b == 0x3E || b == 0x26 || b == 0x64 || b == 0x65 || b == 0x66 || b == 0x67;
    const bool rex = b >= 0x40 && b <= 0x4F;
    // The first byte that is neither a legacy nor a REX prefix decides the encoding: in 66 0f 38
    // 00 c1 it is 0f, so the instruction is legacy.
    if (!legacy && !rex) break;
    ++i;
  }
  // Empty or all-prefix input gives 0, which counts as a legacy encoding.
  const unsigned opcode = i < code.size() ? code[i] : 0;
  const bool evex = opcode == 0x62;
  const bool vex = opcode == 0xC4 || opcode == 0xC5;

  // This must precede the EVEX test, or vpermb would be accepted as level 4.
  if (forbidden(mnemonic)) return kIsaForbidden;
  if (mnemonic == "crc32" || sse42.count(mnemonic)) return 1;
  if (bmi.count(mnemonic)) return 3;

  const bool ymm = operands.find("%ymm") != std::string::npos;
  const bool wide = operands.find("%zmm") != std::string::npos ||
                    operands.find("%k") != std::string::npos;
  if (evex || wide) return 4;
  if (vex) {
    if (mnemonic[0] == 'k') return 4;  // opmask instructions
    if (starts_with(mnemonic, "vfmadd") || starts_with(mnemonic, "vfmsub") ||
        starts_with(mnemonic, "vfnmadd") || starts_with(mnemonic, "vfnmsub"))
      return 3;
    if (avx2_always.count(mnemonic)) return 3;
    // AT&T syntax puts the source first. A register source needs AVX2 and a memory source only
    // AVX: "%xmm0,%ymm1" gives 3, while "(%rax),%ymm1" falls through to 2.
    if ((mnemonic == "vbroadcastss" || mnemonic == "vbroadcastsd") &&
        starts_with(operands.substr(operands.find_first_not_of(' ')), "%xmm"))
      return 3;
    // Integer operations on ymm registers need AVX2: vpaddd gives 3 with ymm operands and 2 with
    // xmm operands.
    if (ymm && starts_with(mnemonic, "vp") && !avx_vp_ymm.count(mnemonic)) return 3;
    if (ymm && (mnemonic == "vmovntdqa" || mnemonic == "vmpsadbw")) return 3;
    return 2;
  }
  if (mnemonic == "fisttp" || sse3.count(mnemonic) || ssse3.count(mnemonic) || sse41.count(mnemonic))
    return 1;
  return 0;
}

}  // namespace prim_test
