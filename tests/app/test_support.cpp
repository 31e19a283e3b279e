/*
 * Gives app tests a private home folder, small file helpers and a way to run the helper program.
 * Setup redirects the environment first and resets the process-wide settings store and error sink
 * after that; teardown resets them again before deleting the folder. Child processes inherit the
 * redirected environment, so they work on the same settings file as the test.
 */
#include "test_support.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pqplatform/error_report.h"
#include "pqplatform/user_defaults.h"

extern char** environ;

void TempHomeTest::SetUp() {
  // mkdtemp writes the chosen name into this array, so it must be writable.
  char pattern[] = "/tmp/pq-app-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  setenv("HOME", (root_ + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
  setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
  pq::UserDefaults::resetStandard();
  pq::set_error_sink(nullptr);
}

void TempHomeTest::TearDown() {
  pq::UserDefaults::resetStandard();
  pq::set_error_sink(nullptr);
  // With an error code the removal does not throw, so a cleanup problem cannot fail a test.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

bool file_exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling link counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

unsigned file_mode(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return ~0u;
  return info.st_mode & 07777;
}

std::string run_helper(const std::vector<std::string>& arguments, int* exit_status) {
  std::vector<std::string> all = {PQ_APP_TEST_HELPER};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of the vector above, which must not change until the
  // child is spawned.
  for (auto& argument : all) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go before reading starts; while it is open, read
  // would never report the end of the output.
  close(pipe_fds[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t got; spawned == 0 && (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<size_t>(got));
  close(pipe_fds[0]);
  int status = -1;
  // Waiting comes after the output is drained, since a child blocked on a full pipe would never
  // exit.
  if (spawned == 0) waitpid(child, &status, 0);
  // A failed spawn and a child ended by a signal both report -1.
  if (exit_status != nullptr) *exit_status = spawned == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}
