/*
 * Runs the single-instance guard in child processes that print what happens to them, and checks
 * that one start holds the lock and socket while later starts ask it to raise itself and then end.
 * The helpers speak the socket protocol by hand: the byte R asks for a raise, K is the reply, and
 * a malformed request gets a close with no reply. Tests keep in step with the children by reading
 * their output lines, so a line has to be read before the state it announces is checked. The last
 * test calls the folder choice and the claim directly in this process.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLockFile>
#include <QString>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "child_process.h"
#include "pqdesktop/PQInstanceGuard.h"
#include "pqplatform/app_folders.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;

// Raw local sockets, so a test can speak to the guard as a stranger would.
sockaddr_un address_of(const std::string& path) {
  // Zeroing the address first matters: the copy below stops one byte short of the array, so the
  // path stays terminated even when it fills the rest.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// Gives a connected descriptor that the caller must close, or -1 when nobody listens at the path.
int connect_to(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = address_of(path);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Everything the peer sends until it closes, or none when it neither answers nor closes in time.
std::optional<std::string> read_until_closed(int fd, int patienceMs) {
  // The patience applies to each wait for more bytes, not to the whole reply. A read error, such
  // as a reset, counts as the close, so the caller still gets what came before it.
  std::string got;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, patienceMs) <= 0) return std::nullopt;
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.append(buffer, static_cast<size_t>(n));
  }
}

// One request on a connection of its own. An empty string means that the peer closed without a
// reply, while none means that the exchange failed or the peer kept the connection open too long;
// the tests rely on that difference.
std::optional<std::string> exchange(const std::string& path, const std::string& message) {
  const int fd = connect_to(path);
  if (fd < 0) return std::nullopt;
  if (!message.empty() && write(fd, message.data(), message.size()) != static_cast<ssize_t>(message.size())) {
    close(fd);
    return std::nullopt;
  }
  // Closing just the sending side shows the peer the end of the request and still lets its reply
  // come back.
  shutdown(fd, SHUT_WR);
  auto reply = read_until_closed(fd, 8000);
  close(fd);
  return reply;
}

// Counts whole lines that end in a newline: "raised\nraised\nrai" holds two, because the
// unfinished tail is not compared.
int count_lines(const std::string& text, const std::string& line) {
  int count = 0;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    count += text.compare(start, end - start, line) == 0;
  return count;
}

class InstanceGuardTest : public TempHomeTest {
 protected:
  // These two names must match the ones the guard uses, since the tests look for its files here
  // and in one case put their own in their place.
  std::string lockPath() const { return runtimeFolder() + "/instance.lock"; }
  std::string socketPath() const { return runtimeFolder() + "/instance.socket"; }

  // Ends a first instance in order and answers how many raise requests it saw in all.
  int finish(ChildProcess& first, int alreadySeen) {
    // The rest of the output is read after the exit, so a late raise is counted too. A test that
    // has already taken one "raised" line passes 1, and with no such line left the sum stays 1.
    first.closeInput();
    EXPECT_EQ(first.wait(), 0);
    return alreadySeen + count_lines(first.remainingOutput(), "raised");
  }
};

TEST_F(InstanceGuardTest, ASecondStartRaisesTheFirstOnceAndEnds) {
  // The second process starts after the first has printed its line, so the two never race for the
  // lock.
  ChildProcess first({"guard"});
  ASSERT_EQ(first.nextLine(), "first");
  EXPECT_EQ(file_mode(runtimeFolder()), 0700u);
  EXPECT_TRUE(file_exists(lockPath()));
  EXPECT_TRUE(file_exists(socketPath()));

  ChildProcess second({"guard"});
  EXPECT_EQ(second.nextLine(), "already running answered");
  EXPECT_EQ(second.wait(), 0);
  // Reading this line takes it out of the output, which is why the count below starts at 1.
  EXPECT_EQ(first.nextLine(), "raised");
  EXPECT_EQ(finish(first, 1), 1);

  // An orderly end leaves neither the lock nor the socket.
  EXPECT_FALSE(file_exists(lockPath()));
  EXPECT_FALSE(file_exists(socketPath()));
}

TEST_F(InstanceGuardTest, TheLockAndSocketOfAKilledRunAreTakenOver) {
  {
    ChildProcess crashed({"guard"});
    ASSERT_EQ(crashed.nextLine(), "first");
    // SIGKILL cannot be caught, so the child has no chance to remove its files. The wait reports a
    // death by signal as 128 plus the signal number, here 137.
    crashed.sendSignal(SIGKILL);
    EXPECT_EQ(crashed.wait(), 128 + SIGKILL);
  }
  // Without both leftovers the next start would have nothing to take over, and the test would
  // prove nothing.
  ASSERT_TRUE(file_exists(lockPath()));
  ASSERT_TRUE(file_exists(socketPath()));

  ChildProcess next({"guard"});
  ASSERT_EQ(next.nextLine(), "first");
  // A third process shows that the takeover is complete: the new holder listens on the socket
  // again and gets the raise.
  ChildProcess later({"guard"});
  EXPECT_EQ(later.nextLine(), "already running answered");
  EXPECT_EQ(later.wait(), 0);
  EXPECT_EQ(next.nextLine(), "raised");
  EXPECT_EQ(finish(next, 1), 1);
}

// The test itself plays the first instance here, holding the lock and answering on the socket by
// hand, so that it controls the gap between the two.
TEST_F(InstanceGuardTest, ALaterStartWaitsForTheFirstToListen) {
  // The first start holds the lock but listens only a moment later.
  ASSERT_TRUE(pq::make_private_folders(runtimeFolder()));
  QLockFile lock(QString::fromStdString(lockPath()));
  // With a stale time of zero the lock does not expire by age, so the later start cannot take it
  // over during the wait.
  lock.setStaleLockTime(0);
  ASSERT_TRUE(lock.tryLock(0));
  ChildProcess later({"guard"});
  // For this time the lock is held but no socket exists, so the later start has to keep trying
  // instead of giving up at its first failed connection.
  std::this_thread::sleep_for(600ms);

  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = address_of(socketPath());
  ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(server, 4), 0);
  // Waiting with a limit before the accept makes a start that never connects fail the test instead
  // of hanging it; the read below is guarded in the same way.
  pollfd ready{server, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 8000), 1);
  const int peer = accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  char request = 0;
  pollfd readable{peer, POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 8000), 1);
  EXPECT_EQ(read(peer, &request, 1), 1);
  EXPECT_EQ(request, 'R');
  EXPECT_EQ(write(peer, "K", 1), 1);
  EXPECT_EQ(later.nextLine(), "already running answered");
  EXPECT_EQ(later.wait(), 0);
  close(peer);
  close(server);
}

TEST_F(InstanceGuardTest, MalformedAndOversizedMessagesAreDroppedUnanswered) {
  ChildProcess first({"guard"});
  ASSERT_EQ(first.nextLine(), "first");
  // The zero byte is built by count, because a string made from a literal "\0" would be empty and
  // repeat the first case. "RR" starts with a valid request, so a guard that looked at its first
  // byte alone would answer it.
  for (const std::string& message : {std::string(), std::string("x"), std::string("RR"), std::string(1, '\0'),
                                    std::string("r"), std::string(4096, 'R')}) {
    // The expected value is an empty reply, not none: the guard has to close the connection within
    // the time limit as well as stay silent.
    EXPECT_EQ(exchange(socketPath(), message), std::optional<std::string>("")) << "message of " << message.size();
  }
  // The well-formed request still works afterwards, and is the only one that raised.
  EXPECT_EQ(exchange(socketPath(), "R"), std::optional<std::string>("K"));
  EXPECT_EQ(first.nextLine(), "raised");
  EXPECT_EQ(finish(first, 1), 1);
}

TEST_F(InstanceGuardTest, AnotherUsersRequestIsDropped) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  ChildProcess first({"guard"});
  ASSERT_EQ(first.nextLine(), "first");
  // Open the way on purpose, so only the peer check stands between the stranger and the guard.
  for (const std::string& folder : {root(), root() + "/runtime", runtimeFolder()})
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(socketPath().c_str(), 0777), 0);
  const std::string path = socketPath();
  // The child leaves through _exit on each path, so it runs neither the destructors nor the test
  // framework's own ending, which belong to the parent.
  const pid_t stranger = fork();
  if (stranger == 0) {
    // The group has to change first, since a process that has given up root may no longer change
    // its group.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    // The guard may drop the stranger before its byte is written: that is a refusal too.
    signal(SIGPIPE, SIG_IGN);
    const int fd = connect_to(path);
    if (fd < 0) _exit(4);
    if (write(fd, "R", 1) != 1) _exit(errno == EPIPE || errno == ECONNRESET ? 0 : 5);
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 8000) != 1) _exit(6);
    // Closed unread, the connection may also end in a reset: either way, no reply.
    char reply;
    const ssize_t got = read(fd, &reply, 1);
    _exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : 1);
  }
  // The child cannot report through the test framework, so its exit status carries the result to
  // the parent.
  int status = -1;
  ASSERT_EQ(waitpid(stranger, &status, 0), stranger);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 3-6: the stranger could not try";
  EXPECT_EQ(finish(first, 0), 0);
}

TEST_F(InstanceGuardTest, TheFolderIsPrivateOrAnotherIsTaken) {
  const std::string fallback = configFolder();
  struct Case {
    const char* what;
    void (*prepare)(const std::string& runtime);
    bool runtimeTaken;
  };
  // The last field tells whether the runtime folder is to be chosen; otherwise the fallback in the
  // configuration folder is. A folder of the user's own with too wide a mode is tightened and
  // kept, while a link or a plain file in its place is passed over.
  const Case cases[] = {
      {"made", [](const std::string&) {}, true},
      {"tightened", [](const std::string& runtime) {
         std::filesystem::create_directories(runtime);
         // The mode is set separately because the one given at creation is narrowed by the umask.
         chmod(runtime.c_str(), 0777);
       }, true},
      {"a link", [](const std::string& runtime) {
         std::filesystem::create_directories(runtime + "-elsewhere");
         std::filesystem::create_directories(std::filesystem::path(runtime).parent_path());
         symlink((runtime + "-elsewhere").c_str(), runtime.c_str());
       }, false},
      {"a file", [](const std::string& runtime) { write_file(runtime, "x"); }, false},
      {"another user's", [](const std::string& runtime) {
         std::filesystem::create_directories(runtime);
         // Giving a folder away needs root. For an ordinary user this fails, the folder stays
         // their own and is taken, which is why the expected value depends on the effective user.
         if (chown(runtime.c_str(), 65534, 65534) != 0) {}
       }, geteuid() != 0},
  };
  for (const Case& c : cases) {
    // Clears what the case before left, so that a link or file cannot decide the next one.
    std::filesystem::remove_all(root() + "/runtime");
    c.prepare(runtimeFolder());
    const std::string chosen = PQInstanceGuard::defaultFolder();
    EXPECT_EQ(chosen, c.runtimeTaken ? runtimeFolder() : fallback) << c.what;
    EXPECT_EQ(file_mode(chosen), 0700u) << c.what;
  }
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(PQInstanceGuard::defaultFolder(), fallback);

  // With no folder there is no place for a lock, and the claim says so instead of posing as a
  // first or a later start.
  PQInstanceGuard nowhere("");
  EXPECT_EQ(nowhere.claim(), PQInstanceGuard::Claim::Unguarded);
}

}  // namespace
