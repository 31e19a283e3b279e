// Duties of the program when it is the emulated machine's first process.
#ifndef PRIM_LEVEL4_GUEST_H
#define PRIM_LEVEL4_GUEST_H

namespace prim_level4 {

// As process 1: mounts /dev and /proc, sends output to the console, runs
// `cases` in a child process, reports a child that ends without its last
// line, and powers the machine off. Never returns.
[[noreturn]] void run_as_init(int (*cases)());

}  // namespace prim_level4

#endif
