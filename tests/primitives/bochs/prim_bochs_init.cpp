// PID 1 of the emulated machine that runs level 4 where the host has no
// AVX-512: mounts what the tests need, runs each test program with the
// levels below 4 skipped, prints one last line and powers off. The sweeps
// around the multi-megabyte switch points take too long there; the probe
// covers those sizes.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int run(const char* path, const char* filter) {
  const pid_t pid = fork();
  if (pid == 0) {
    char* const argv[] = {const_cast<char*>(path), const_cast<char*>(filter), nullptr};
    char* const envp[] = {const_cast<char*>("PRIM_TEST_MIN_LEVEL=4"), nullptr};
    execve(path, argv, envp);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("== %s exit %d\n", path, code);
  std::fflush(stdout);
  return code;
}

}  // namespace

int main() {
  mount("devtmpfs", "/dev", "devtmpfs", 0, nullptr);
  mkdir("/proc", 0555);
  mkdir("/sys", 0555);
  mount("proc", "/proc", "proc", 0, nullptr);
  mount("sysfs", "/sys", "sysfs", 0, nullptr);
  const int fd = open("/dev/console", O_RDWR);
  if (fd >= 0) {
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
  }
  int failed = 0;
  failed += run("/prim_dispatch_probe", "") != 0;
  failed += run("/prim_real_cpu_test", "--gtest_filter=*") != 0;
  failed += run("/prim_vec_test",
                "--gtest_filter=PrimVecAddProduct.*:PrimVecMax.*:PrimVecUncalled.*:"
                "PrimVecZero.EveryLevel*:PrimVecZero.ArgumentChecks*:"
                "PrimVecCopy.ArgumentChecks") != 0;
  failed += run("/prim_alloc_test", "--gtest_filter=PrimAlloc.EveryLevelsCopy") != 0;
  std::printf("LEVEL4-RESULT %s\n", failed == 0 ? "PASS" : "FAIL");
  std::fflush(stdout);
  tcdrain(1);
  sync();
  reboot(RB_POWER_OFF);
  return 0;
}
