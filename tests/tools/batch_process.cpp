/*
 * Starts the batch program with fork and execv, reads both of its output pipes in one poll loop
 * until they close, then collects the exit status. Waiting on both at once keeps the child from
 * blocking on a full pipe that nobody reads.
 */
#include "batch_process.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

BatchRun run_batch(const std::vector<std::string>& arguments,
                   const std::function<void(const std::string& line, int pid)>& onLine) {
  BatchRun result;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return result;
  std::vector<std::string> words{PQ_BATCH_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings, so words must not change after this.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    execv(argv[0], argv.data());
    // Reached only when execv fails.
    _exit(127);
  }
  // The parent must drop its write ends, or the pipes would never report end of file.
  close(out[1]);
  close(err[1]);
  std::string pending;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (auto& fd : fds) {
      if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fd.fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fd.fd);
        // poll skips negative descriptors.
        fd.fd = -1;
        --open;
        continue;
      }
      if (fd.fd == out[0]) {
        result.out.append(buffer, static_cast<size_t>(n));
        pending.append(buffer, static_cast<size_t>(n));
        // A read can end mid-line; the rest waits in pending for its newline.
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
          if (onLine) onLine(pending.substr(0, nl), pid);
      } else {
        result.err.append(buffer, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by SIGINT, signal 2, gives 130.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}
