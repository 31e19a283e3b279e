/*
 * Backs the file tests with a scripted engine, a fixture and helpers that read or set up files.
 * ScriptedEngine hands out heap objects as its opaque handles and counts the live ones, so a test
 * can see a handle that was not freed. CallScript supplies a hook that numbers file-system calls
 * and fails a chosen one; FileTest removes the installed hook and clears inode flags before the
 * folder goes.
 */
#include "file_test_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {
// bytes is the caller's own buffer and is not owned here. inputFree compares it with copy, so the
// caller must keep the buffer allocated until then.
struct HeldInput {
  const uint8_t* bytes;
  std::vector<uint8_t> copy;
};
}  // namespace

int ScriptedEngine::inputCreate(const uint8_t* bytes, uint64_t size, Input* input) {
  // A scripted failure leaves *input untouched and counts nothing, so there is no handle to free.
  if (createStatus != 0) return createStatus;
  *input = new HeldInput{bytes, std::vector<uint8_t>(bytes, bytes + size)};
  ++liveInputs;
  return 0;
}

int ScriptedEngine::imageInfo(Input, tagpqIMGINFO* out) {
  if (infoStatus != 0) return infoStatus;
  *out = info;
  return 0;
}

// Runs the test's hook first, then hands out an output for status 0 or -8, or for others if
// outputOnFailure is set. Only status 0 carries the scripted bytes: -8 gives an empty vector,
// which still counts as live and must be freed.
int ScriptedEngine::answer(Output* out) {
  if (duringRecompress) duringRecompress();
  if (recompressStatus == 0 || recompressStatus == -8 || outputOnFailure) {
    *out = new std::vector<uint8_t>(recompressStatus == 0 ? output : std::vector<uint8_t>{});
    ++liveOutputs;
  }
  return recompressStatus;
}

int ScriptedEngine::recompressToSize(Input, int64_t width, int64_t height, int removeMetadata,
                                     int skipHighlyCompressed, int quality, Output* out) {
  recompressCalls.push_back({true, width, height, removeMetadata, skipHighlyCompressed, quality, 0.0f});
  return answer(out);
}

int ScriptedEngine::recompressScaled(Input, int removeMetadata, int skipHighlyCompressed, int quality, Output* out,
                                     float scale) {
  recompressCalls.push_back({false, 0, 0, removeMetadata, skipHighlyCompressed, quality, scale});
  return answer(out);
}

std::span<const uint8_t> ScriptedEngine::outputBytes(Output out) {
  // The span points into the vector behind the handle, so it is valid only until outputFree. A
  // null handle gives an empty span.
  const auto* bytes = static_cast<const std::vector<uint8_t>*>(out);
  return bytes == nullptr ? std::span<const uint8_t>{} : std::span<const uint8_t>(*bytes);
}

void ScriptedEngine::outputFree(Output out) {
  if (out == nullptr) return;
  delete static_cast<std::vector<uint8_t>*>(out);
  --liveOutputs;
}

void ScriptedEngine::inputFree(Input input) {
  auto* held = static_cast<HeldInput*>(input);
  if (held == nullptr) return;
  // Has to run before the delete, as it needs the copy. The flag is not cleared again, so one
  // changed input marks the whole test.
  if (std::memcmp(held->bytes, held->copy.data(), held->copy.size()) != 0) bytesChangedWhileInput = true;
  delete held;
  --liveInputs;
}

void FileTest::SetUp() {
  TempHomeTest::SetUp();
  std::filesystem::create_directories(photos());
}

void FileTest::TearDown() {
  // A hook from CallScript points at an object that may be a local of the test body and already
  // gone, so it is removed before any other work.
  pq::fs::set_fault_hook(nullptr);
  // Flags a test set would keep the folder from being removed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root())) {
    // A symlink to a regular file gets past this check, but set_inode_flags refuses to open it.
    if (entry.is_regular_file()) set_inode_flags(entry.path().string(), 0);
  }
  TempHomeTest::TearDown();
}

// A file that can't be opened reads as an empty vector, the same as an empty file.
std::vector<uint8_t> bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put_bytes(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The mode is set by chmod because the umask does not affect it, unlike the mode a new file is
  // created with.
  chmod(path.c_str(), mode);
}

std::set<std::string> folder_names(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  // With the error code, a missing folder gives an empty set instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    names.insert(entry.path().filename().string());
  return names;
}

struct stat lstat_of(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

// Follows a symlink to its target, while lstat_of describes the link itself.
PQFileIdentity identity_of(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return pq_file_identity(info);
}

::testing::AssertionResult CallScript::includesInOrder(const std::vector<pq::fs::Call>& expected) const {
  auto at = calls.begin();
  for (const pq::fs::Call call : expected) {
    at = std::find(at, calls.end(), call);
    if (at == calls.end()) return ::testing::AssertionFailure() << pq::fs::call_name(call) << " missing or out of order";
    // Steps past the match, so a call expected twice must also have been recorded twice.
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// The index is taken before the call is added, so numbering starts at 0: failAt 2 lets two calls
// through and fails the third, and later calls succeed again. The default -1 matches nothing. The
// lambda holds this, so the script must stay in place while the hook is installed.
pq::fs::FaultHook CallScript::hook() {
  return [this](pq::fs::Call call) {
    const int index = static_cast<int>(calls.size());
    calls.push_back(call);
    return index == failAt ? error : 0;
  };
}

bool has_temporary_files(const std::string& folder) {
  for (const auto& name : folder_names(folder))
    if (name.size() >= 9 && name.compare(name.size() - 9, 9, ".pressola") == 0) return true;
  return false;
}

bool set_inode_flags(const std::string& path, int flags) {
  // O_NONBLOCK keeps a FIFO from blocking the open, and O_NOFOLLOW makes a symlink fail.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  int current = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &current) == 0;
  if (done) {
    // The ioctl writes the whole flag set, so the file's other flags are carried over. Passing 0
    // clears just the immutable and append-only bits.
    current = (current & ~(FS_IMMUTABLE_FL | FS_APPEND_FL)) | flags;
    done = ioctl(fd, FS_IOC_SETFLAGS, &current) == 0;
  }
  ::close(fd);
  return done;
}
