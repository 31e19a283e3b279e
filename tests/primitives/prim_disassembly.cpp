#include "prim_disassembly.h"

#include <cstdio>
#include <fstream>

namespace prim_test {

std::vector<std::string> level_objects(const std::string& list, const std::string& level,
                                       const std::string& part) {
  std::vector<std::string> out;
  std::ifstream in(list);
  for (std::string l, path; in >> l >> path;)
    if (l == level && path.find(part) != std::string::npos) out.push_back(path);
  return out;
}

bool scan_disassembly(const std::string& objdump, const std::string& path,
                      const std::function<void(const std::string&)>& on_symbol,
                      const std::function<void(const std::string&, const Instruction&)>& on_instruction) {
  const std::string cmd = objdump + " -d -w --no-addresses '" + path + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char buf[4096];
  std::string symbol;
  while (fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // "<name>:" opens a symbol; "\tbytes\tinstruction" lines follow it.
    if (line.size() > 3 && line.front() == '<' && line.back() == ':') {
      symbol = line.substr(1, line.size() - 3);
      on_symbol(symbol);
      continue;
    }
    const auto t1 = line.find('\t');
    const auto t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos) continue;
    on_instruction(symbol, {line.substr(t1 + 1, t2 - t1 - 1), line.substr(t2 + 1)});
  }
  pclose(p);
  return true;
}

void add_disassembly(const std::string& objdump, const std::string& path, Disassembly& out) {
  scan_disassembly(
      objdump, path, [&](const std::string& symbol) { out[symbol]; },
      [&](const std::string& symbol, const Instruction& i) { out[symbol].push_back(i); });
}

}  // namespace prim_test
