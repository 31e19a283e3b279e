/*
 * Drains a shell command's output through popen before pclose collects its status; long lines
 * arrive in pieces.
 */
#include "qemu_run.h"

#include <cstdio>

namespace prim_test {

std::string run_command(const std::string& cmd, int& status) {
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

}  // namespace prim_test
