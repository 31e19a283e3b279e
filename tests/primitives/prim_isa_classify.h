// The instruction-set level an x86-64 instruction needs, from one line of
// `objdump -d -w` output.
#ifndef PRIM_TEST_ISA_CLASSIFY_H
#define PRIM_TEST_ISA_CLASSIFY_H

#include <string>

namespace prim_test {

// Never allowed in a kernel: no level's required mask includes the feature.
inline constexpr int kIsaForbidden = 99;

// 0..4 for the lowest level allowed to hold the instruction, kIsaForbidden
// for instructions outside every level. `bytes` is the hex byte column,
// `text` the mnemonic and operands.
int instruction_level(const std::string& bytes, const std::string& text);

}  // namespace prim_test

#endif
