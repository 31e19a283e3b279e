#include "prim_level4_guest.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace prim_level4 {

[[noreturn]] void run_as_init(int (*cases)()) {
  mount("devtmpfs", "/dev", "devtmpfs", 0, nullptr);
  mkdir("/proc", 0555);
  mount("proc", "/proc", "proc", 0, nullptr);
  const int fd = open("/dev/console", O_RDWR);
  if (fd >= 0) {
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    if (fd > 2) close(fd);
  }
  std::fflush(stdout);
  // A crash of process 1 would panic the kernel and restart the machine;
  // in a child it is one more line of the log.
  const pid_t pid = fork();
  if (pid == 0) {
    const int code = cases();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
  }
  int status = 0;
  if (pid < 0) {
    std::printf("prim-level4: FAIL (fork failed)\n");
  } else {
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFSIGNALED(status))
      std::printf("prim-level4: FAIL (the cases were ended by signal %d)\n", WTERMSIG(status));
    else if (WEXITSTATUS(status) > 1)
      std::printf("prim-level4: FAIL (the cases exited with code %d)\n", WEXITSTATUS(status));
  }
  std::fflush(stdout);
  tcdrain(1);  // else the serial port loses the last lines
  sync();
  reboot(RB_POWER_OFF);
  for (;;) pause();
}

}  // namespace prim_level4
