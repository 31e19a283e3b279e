// Reading the level objects back through objdump -d -w, for the tests that
// check which instructions each level holds.
#ifndef PRIM_TEST_DISASSEMBLY_H
#define PRIM_TEST_DISASSEMBLY_H

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace prim_test {

struct Instruction {
  std::string bytes;  // the hex byte column
  std::string text;   // mnemonic and operands
};

// symbol -> its instructions
using Disassembly = std::map<std::string, std::vector<Instruction>>;

// Paths in the object list (lines "level path") of `level` that hold `part`.
std::vector<std::string> level_objects(const std::string& list, const std::string& level,
                                       const std::string& part);

// Calls on_symbol at each symbol heading and on_instruction for each
// instruction under it, with the symbol's bare name. False when objdump
// could not be started.
bool scan_disassembly(const std::string& objdump, const std::string& path,
                      const std::function<void(const std::string&)>& on_symbol,
                      const std::function<void(const std::string&, const Instruction&)>& on_instruction);

// Every symbol of the object (also one without instructions) added to out.
void add_disassembly(const std::string& objdump, const std::string& path, Disassembly& out);

}  // namespace prim_test

#endif
