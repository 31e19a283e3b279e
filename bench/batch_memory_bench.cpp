// Runs pressola-batch over one copy and over N copies of a large photo and prints the peak
// resident memory of both runs and their ratio: a batch, however long, should need no more
// memory than its largest photo. Every copy's output must be byte for byte the single run's.
// With -reference=PROGRAM (another build of pressola-batch) the same runs are made with it,
// alternating with ours, and the throughputs of the long runs are compared. Each run is a child
// process of its own with its own settings and log folders; the best time and the highest peak
// of the repetitions count.
//
//   pressola-batch-bench [photo] [-n=16] [-r=2] [-reference=PROGRAM]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "pqcore/PQImageHeader.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using Bytes = std::vector<char>;

struct Run {
  bool ok = false;
  double seconds = 0;
  double peakMB = 0;
};

// What one program gave over all repetitions.
struct Tally {
  Tally(std::string programPath, std::string name) : program(std::move(programPath)), label(std::move(name)) {}
  std::string program;
  std::string label;
  bool ok = true;
  double peakOneMB = 0, peakManyMB = 0;
  double bestManySeconds = 1e30;
  Bytes output;  // the single run's result
  std::string problem;
};

Bytes read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// pressola-batch --output OUT IN, with its settings and log under HOME and its lines in HOME/log.txt.
Run run_batch(const std::string& program, const fs::path& in, const fs::path& out, const fs::path& home) {
  std::error_code ignored;
  fs::remove_all(out, ignored);
  fs::create_directories(out);
  fs::create_directories(home);
  const std::string log = (home / "log.txt").string();
  const std::string config = (home / "config").string(), data = (home / "data").string();
  const std::string outText = out.string(), inText = in.string();
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    const char* argv[] = {program.c_str(), "--output", outText.c_str(), inText.c_str(), nullptr};
    ::execv(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
  }
  Run run;
  int status = 0;
  struct rusage usage {};
  if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  return run;
}

// The single run's output, and whether each of the long run's outputs equals it.
void check_outputs(Tally& tally, const fs::path& outOne, const fs::path& outMany, int copies) {
  const auto files_below = [](const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
  };
  const std::vector<fs::path> one = files_below(outOne), many = files_below(outMany);
  if (one.size() != 1 || many.size() != static_cast<size_t>(copies)) {
    tally.problem = "wrote " + std::to_string(one.size()) + " and " + std::to_string(many.size()) + " files";
    return;
  }
  const Bytes output = read_bytes(one[0]);
  if (!tally.output.empty() && tally.output != output) tally.problem = "single output changed between runs";
  tally.output = output;
  for (const auto& path : many)
    if (read_bytes(path) != output) tally.problem = path.filename().string() + " differs from the single run's";
}

void measure(Tally& tally, const fs::path& root, int index, int copies) {
  const fs::path home = root / ("home-" + std::to_string(index));
  const fs::path outOne = root / ("out-" + std::to_string(index) + "-one");
  const fs::path outMany = root / ("out-" + std::to_string(index) + "-many");
  const Run one = run_batch(tally.program, root / "one", outOne, home);
  const Run many = run_batch(tally.program, root / "many", outMany, home);
  if (!one.ok || !many.ok) {
    tally.problem = "pressola-batch failed (see " + (home / "log.txt").string() + ")";
  } else {
    check_outputs(tally, outOne, outMany, copies);
  }
  tally.ok = tally.ok && tally.problem.empty();
  tally.peakOneMB = std::max(tally.peakOneMB, one.peakMB);
  tally.peakManyMB = std::max(tally.peakManyMB, many.peakMB);
  tally.bestManySeconds = std::min(tally.bestManySeconds, many.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  std::string photo, reference;
  int copies = 16, reps = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-n=", 0) == 0) {
      copies = std::max(2, std::atoi(arg.c_str() + 3));
    } else if (arg.rfind("-r=", 0) == 0) {
      reps = std::max(1, std::atoi(arg.c_str() + 3));
    } else if (arg.rfind("-reference=", 0) == 0) {
      reference = arg.substr(11);
    } else {
      photo = arg;
    }
  }
  if (photo.empty()) {
    const char* env = std::getenv("PQ_PHOTOS_DIR");
    photo = std::string(env && *env ? env : PQ_BENCH_PHOTOS) + "/sea-5120x2880-444-progressive.jpg";
  }
  const auto size = pq_image_pixel_size(photo);
  if (!size) {
    std::fprintf(stderr, "pressola-batch-bench: %s is not a photo\n", photo.c_str());
    return 1;
  }
  const double megapixels = static_cast<double>(size->width) * static_cast<double>(size->height) / 1e6;

  std::string pattern = (fs::temp_directory_path() / "pq_batch_bench_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("pressola-batch-bench: mkdtemp");
    return 1;
  }
  const fs::path root = pattern;
  fs::create_directories(root / "one");
  fs::create_directories(root / "many");
  fs::copy_file(photo, root / "one" / "photo-1.jpg");
  for (int i = 1; i <= copies; ++i) fs::copy_file(photo, root / "many" / ("photo-" + std::to_string(i) + ".jpg"));

  std::vector<Tally> tallies{Tally(PQ_BENCH_BATCH, "this build")};
  if (!reference.empty()) tallies.emplace_back(reference, "reference");
  // Alternating, so that a change in the machine's load falls on both alike.
  for (int rep = 0; rep < reps; ++rep)
    for (size_t t = 0; t < tallies.size(); ++t) measure(tallies[t], root, static_cast<int>(t), copies);

  std::printf("photo: %s, %ldx%ld (%.2f MP), %llu bytes; %d copies; best time and highest peak of %d\n\n",
              photo.c_str(), static_cast<long>(size->width), static_cast<long>(size->height), megapixels,
              static_cast<unsigned long long>(fs::file_size(photo)), copies, reps);
  const std::string many = "N=" + std::to_string(copies);
  std::printf("%-11s %12s %14s %7s %10s %7s %9s  %s\n", "program", "peak N=1 MB", ("peak " + many + " MB").c_str(),
              "ratio", ("s " + many).c_str(), "MP/s", "photos/s", "outputs");
  bool ok = true;
  for (const auto& tally : tallies) {
    const double seconds = tally.bestManySeconds;
    std::printf("%-11s %12.1f %14.1f %7.2f %10.2f %7.2f %9.3f  %s\n", tally.label.c_str(), tally.peakOneMB,
                tally.peakManyMB, tally.peakManyMB / tally.peakOneMB, seconds, copies * megapixels / seconds,
                copies / seconds,
                tally.ok ? (std::to_string(copies) + " identical to the single run's").c_str() : tally.problem.c_str());
    ok = ok && tally.ok;
  }
  if (tallies.size() == 2 && ok) {
    const bool same = tallies[0].output == tallies[1].output;
    std::printf("\nreference: %s\nthroughput, this build to the reference: %.3f; outputs %s\n",
                reference.c_str(), tallies[1].bestManySeconds / tallies[0].bestManySeconds,
                same ? "byte-identical" : "DIFFER");
    ok = same;
  }
  std::printf("\npeak memory ratio N=%d to N=1: %.2f (at most 1.25 when a batch needs no more than its largest photo)\n",
              copies, tallies[0].peakManyMB / tallies[0].peakOneMB);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return ok ? 0 : 1;
}
