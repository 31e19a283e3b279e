// Running a probe program under qemu's user-mode emulator, for the tests that
// check dispatch and kernels on emulated processor models.
#ifndef PRIM_TEST_QEMU_RUN_H
#define PRIM_TEST_QEMU_RUN_H

#include <unistd.h>

#include <string>

namespace prim_test {

// What the shell command writes to standard output; status as pclose gives
// it, -1 when the command could not be started.
std::string run_command(const std::string& cmd, int& status);

// Why the probes cannot run under `qemu` here, or empty when they can.
// Inline so that the sanitizer check sees the including test's flags.
inline std::string qemu_unavailable(const std::string& qemu) {
  if (qemu.empty() || access(qemu.c_str(), X_OK) != 0) return "qemu-x86_64 not installed";
#if defined(__SANITIZE_ADDRESS__)
  return "the probe carries the address sanitizer, whose shadow memory qemu's user mode cannot map";
#else
  return {};
#endif
}

}  // namespace prim_test

#endif
