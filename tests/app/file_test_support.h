// Shared by the file tests: a scripted engine, folders and file facts.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pqcore/PQEngine.h"
#include "pqcore/PQFileIdentity.h"
#include "pqplatform/file_system.h"
#include "test_support.h"

// Stands in for the engine: answers what the test sets and records every call.
class ScriptedEngine : public PQEngine {
 public:
  struct Recompress {
    bool toSize = false;
    int64_t width = 0, height = 0;
    int removeMetadata = -1, skipHighlyCompressed = -1, quality = -1;
    float scale = 0.0f;
  };

  int createStatus = 0;
  int infoStatus = 0;
  tagpqIMGINFO info{4.0f, 0, 2000, 2000};
  int recompressStatus = 0;
  std::vector<uint8_t> output = std::vector<uint8_t>(10, 0x55);
  bool outputOnFailure = false;              // hand out a (harmless) output with a failing status too
  std::function<void()> duringRecompress;    // runs inside the recompress call

  std::vector<Recompress> recompressCalls;
  int liveInputs = 0;
  int liveOutputs = 0;
  bool bytesChangedWhileInput = false;  // the caller touched the bytes before freeing the input

  int inputCreate(const uint8_t* bytes, uint64_t size, Input* input) override;
  int imageInfo(Input input, tagpqIMGINFO* out) override;
  int recompressToSize(Input input, int64_t width, int64_t height, int removeMetadata, int skipHighlyCompressed,
                       int quality, Output* out) override;
  int recompressScaled(Input input, int removeMetadata, int skipHighlyCompressed, int quality, Output* out,
                       float scale) override;
  std::span<const uint8_t> outputBytes(Output out) override;
  void outputFree(Output out) override;
  void inputFree(Input input) override;

 private:
  int answer(Output* out);
};

// A fresh home (settings, log) with a folder of photos inside.
class FileTest : public TempHomeTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string photos() const { return root() + "/photos"; }
  std::string photo(const std::string& name) const { return photos() + "/" + name; }
};

std::vector<uint8_t> bytes_of(const std::string& path);
void put_bytes(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode = 0644);
std::set<std::string> folder_names(const std::string& folder);
struct stat lstat_of(const std::string& path);
PQFileIdentity identity_of(const std::string& path);

// Records the kind of every file-system call, and makes call number `failAt`
// (counting from 0) fail with `error`.
struct CallScript {
  std::vector<pq::fs::Call> calls;
  int failAt = -1;
  int error = EIO;
  pq::fs::FaultHook hook();
  // Whether the calls recorded include `expected` in this order (others may come between).
  ::testing::AssertionResult includesInOrder(const std::vector<pq::fs::Call>& expected) const;
};

// Sets a file's inode flags (immutable, append-only); false where that is not allowed.
bool set_inode_flags(const std::string& path, int flags);

// Any temporary file of ours left in the folder.
bool has_temporary_files(const std::string& folder);
