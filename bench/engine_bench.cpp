// Optimizes every photo of a folder with the engine, the way the application calls it, and the
// same photo with `jpegtran -optimize -copy all` in the same run; prints sizes, savings, speed,
// peak memory and the time ratio. Each measurement runs in a child process of its own, so that
// its peak resident memory can be told apart; the best of several repetitions counts.
//
//   pressola-engine-bench [folder] [-r=<repetitions>]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pqlib.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The result of one child run, or of the best of several. ok stays false until a child has been
// reaped with exit code 0, and the other fields carry a measurement only then. status is separate:
// the engine can run properly and still return an error code.
struct Measure {
  bool ok = false;
  int status = 0;
  uint64_t out_bytes = 0;
  double seconds = 1e30;
  double peak_bytes = 0;  // above the idle process
};

// Travels through the pipe as raw bytes, so it must stay trivially copyable and hold no pointers.
// Parent and child are the same program, so the layout matches.
struct ChildReport {
  int status;
  uint64_t out_bytes;
  double seconds;
};

// Peak resident memory of a child that does nothing: the floor every measurement stands on.
double idle_rss_bytes() {
  // The child inherits the parent's resident pages, including the photo already loaded. Taking
  // this floor just before each engine run lets the subtraction remove that share.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int st = 0;
  struct rusage ru {};
  if (pid < 0 || ::wait4(pid, &st, 0, &ru) != pid) return 0;
  return static_cast<double>(ru.ru_maxrss) * 1024.0;
}

// Forks a child that runs the engine once on the bytes already in memory and sends a ChildReport
// back through a pipe. The parent reads the report, reaps the child with wait4 and takes the peak
// memory from its resource usage.
Measure engine_once(const std::vector<unsigned char>& bytes) {
  Measure m;
  int fds[2];
  if (::pipe(fds) != 0) return m;
  const double floor = idle_rss_bytes();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // Status -100 is what the parent sees when the context cannot be created.
    ChildReport rep{-100, 0, 0};
    pqlib_handle h = nullptr;
    if (pqlib_context_create(&h) == 0) {
      // The clock starts after the context exists and stops once output and input are freed, so
      // context setup and teardown are not counted but the two frees are.
      const auto start = Clock::now();
      pqlib_input* in = nullptr;
      tagpqIMGINFO info{};
      pqlib_output* out = nullptr;
      // Each call runs only if the one before returned 0, so rep.status keeps the first error.
      rep.status = pqlib_input_create(h, bytes.data(), bytes.size(), &in);
      if (rep.status == 0) rep.status = pqlib_image_info(in, &info);
      if (rep.status == 0) rep.status = pqlib_recompress_scaled(in, 0, 1, 0, &out, 1.0f);
      // Only a shorter result is kept, as the application does.
      rep.out_bytes = (rep.status == 0 && out && out->size < bytes.size()) ? out->size : bytes.size();
      // The output's size has been read by now; it must not be touched after this call.
      pqlib_output_free(out);
      pqlib_input_free(in);
      rep.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      pqlib_context_free(h);
    }
    // The exit code tells the parent whether the whole report was written. Leaving through _exit
    // skips the stdio flush; a normal exit would print the parent's still buffered table text a
    // second time.
    const ssize_t w = ::write(fds[1], &rep, sizeof rep);
    ::_exit(w == static_cast<ssize_t>(sizeof rep) ? 0 : 1);
  }
  ::close(fds[1]);
  ChildReport rep{};
  // The parent closed its own write end first. If the child dies before reporting, the read then
  // returns 0 at end of file instead of blocking forever.
  const bool got = pid > 0 && ::read(fds[0], &rep, sizeof rep) == static_cast<ssize_t>(sizeof rep);
  ::close(fds[0]);
  int st = 0;
  struct rusage ru {};
  // All conditions must hold: child reaped, report complete, normal exit, code 0. A child killed
  // by a signal fails WIFEXITED.
  if (pid > 0 && ::wait4(pid, &st, 0, &ru) == pid && got && WIFEXITED(st) && WEXITSTATUS(st) == 0) {
    m.ok = true;
    m.status = rep.status;
    m.out_bytes = rep.out_bytes;
    m.seconds = rep.seconds;
    // ru_maxrss is in KiB on Linux. The clamp keeps small differences between the two children
    // from giving a negative peak.
    m.peak_bytes = std::max(0.0, static_cast<double>(ru.ru_maxrss) * 1024.0 - floor);
  }
  return m;
}

// Times the whole command from before fork until the child is reaped, so process start, reading
// the photo and writing the result all count. The engine's time has none of these.
Measure jpegtran_once(const std::string& photo, const std::string& out_path) {
  Measure m;
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Sends the tool's messages to /dev/null so that they don't break up the table.
    const int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) ::dup2(null_fd, 2);
    // The list must end with a null pointer for execvp. That call returns only when it fails, and
    // the child then exits with 127.
    const char* argv[] = {PQ_BENCH_JPEGTRAN, "-optimize", "-copy", "all", "-outfile",
                          out_path.c_str(),  photo.c_str(), nullptr};
    ::execvp(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
  }
  int st = 0;
  struct rusage ru {};
  if (pid > 0 && ::wait4(pid, &st, 0, &ru) == pid) {
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.ok = WIFEXITED(st) && WEXITSTATUS(st) == 0;
    // -1 marks a child ended by a signal, which has no exit code.
    m.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    m.peak_bytes = static_cast<double>(ru.ru_maxrss) * 1024.0;
    std::error_code ec;
    m.out_bytes = m.ok ? fs::file_size(out_path, ec) : 0;
  }
  return m;
}

// Calls once up to reps times and combines the fastest time with the highest peak. Runs of 120 ms
// / 50 MB and 100 ms / 48 MB give 100 ms and 50 MB. A single failed run ends the series and is
// returned, so the caller sees its status.
Measure best_of(int reps, auto&& once) {
  Measure best;
  for (int i = 0; i < reps; ++i) {
    Measure m = once();
    if (!m.ok) return m;
    if (!best.ok || m.seconds < best.seconds) {
      // The peak is saved first because the assignment below overwrites all of best.
      const double peak = std::max(best.peak_bytes, m.peak_bytes);
      best = m;
      best.peak_bytes = peak;
    } else {
      best.peak_bytes = std::max(best.peak_bytes, m.peak_bytes);
    }
  }
  return best;
}

// Width and height from the first start-of-frame marker; 0 when none is found.
void frame_size(const std::vector<unsigned char>& b, int* w, int* h) {
  *w = *h = 0;
  // Skips the two bytes of the start-of-image marker.
  size_t i = 2;
  // The bound keeps every read up to b[i + 8] inside the data, also in a truncated file.
  while (i + 9 < b.size()) {
    if (b[i] != 0xFF) return;
    const int marker = b[i + 1];
    const size_t len = (static_cast<size_t>(b[i + 2]) << 8) | b[i + 3];
    // C4, C8 and CC lie in the same range but are not frame headers: C4 defines Huffman tables, C8
    // is reserved and CC sets arithmetic coding conditioning.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      *h = (b[i + 5] << 8) | b[i + 6];
      *w = (b[i + 7] << 8) | b[i + 8];
      return;
    }
    // The segment length counts its own two bytes but not the marker's. A segment at 2 with length
    // 16 is followed by the next marker at 2 + 2 + 16 = 20.
    i += 2 + len;
  }
}

double pct(uint64_t in, uint64_t out) {
  // Both sizes become double before the subtraction, since the unsigned difference would wrap when
  // the output is larger. 1000 to 900 gives 10, 1000 to 1100 gives -10, and an empty input gives
  // 0.
  return in ? 100.0 * (static_cast<double>(in) - static_cast<double>(out)) / static_cast<double>(in) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  int reps = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("-r=", 0) == 0) {
      // atoi returns 0 for text that is not a number, so such a value, zero or a negative one ends
      // up as one repetition.
      reps = std::max(1, std::atoi(a.c_str() + 3));
    } else {
      folder = a;
    }
  }
  if (folder.empty()) {
    // The folder argument comes first, then a non-empty PQ_PHOTOS_DIR, then the path compiled in.
    const char* env = std::getenv("PQ_PHOTOS_DIR");
    folder = env && *env ? env : PQ_BENCH_PHOTOS;
  }
  std::vector<fs::path> photos;
  std::error_code ec;
  // With the error code overload a missing folder yields an empty range instead of an exception
  // and is reported below. Only these four spellings of the extension are accepted, so "a.Jpg" is
  // passed over.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".jpg" || ext == ".jpeg" || ext == ".JPG" || ext == ".JPEG")) {
      photos.push_back(e.path());
    }
  }
  if (ec || photos.empty()) {
    std::fprintf(stderr, "no photos in %s\n", folder.c_str());
    return 1;
  }
  std::sort(photos.begin(), photos.end());
  // The process id keeps benchmarks running side by side from overwriting each other's file. All
  // photos reuse this one path, which is removed after the loop.
  const std::string tmp_out =
      (fs::temp_directory_path() / ("pq_bench_jpegtran_" + std::to_string(::getpid()) + ".jpg")).string();

  std::printf("engine: pqlib_recompress_scaled as the application calls it, one thread; "
              "reference: jpegtran -optimize -copy all; best of %d\n\n", reps);
  std::printf("%-38s %6s %9s %9s %7s %8s %7s %8s %6s | %9s %7s %8s %7s | %6s\n", "photo", "MP",
              "in B", "out B", "saving", "ms", "MP/s", "peak MB", "B/px", "jt out B", "jt sav",
              "jt ms", "jt MB", "ratio");
  double total_mp = 0, total_s = 0, total_jt_s = 0, worst_bpp = 0, worst_ratio = 0;
  uint64_t total_in = 0, total_out = 0, total_jt_out = 0;
  for (const fs::path& p : photos) {
    std::ifstream f(p, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    frame_size(bytes, &w, &h);
    const double mp = static_cast<double>(w) * h / 1e6;
    const Measure e = best_of(reps, [&] { return engine_once(bytes); });
    const Measure j = best_of(reps, [&] { return jpegtran_once(p.string(), tmp_out); });
    const std::string name = p.filename().string();
    // A photo that failed on either side is left out of all totals, so both sums cover the same
    // photos.
    if (!e.ok || !j.ok) {
      std::printf("%-38s failed (engine %s status %d, jpegtran %s status %d)\n", name.c_str(),
                  e.ok ? "ran," : "crashed,", e.status, j.ok ? "ran," : "failed,", j.status);
      continue;
    }
    // mp is 0 when no frame header was found; the figure then shows as 0 instead of dividing by
    // zero.
    const double bpp = mp > 0 ? e.peak_bytes / (mp * 1e6) : 0;
    // Above 1 the engine was slower than jpegtran: 300 ms against 150 ms gives 2.
    const double ratio = e.seconds / j.seconds;
    std::printf("%-38s %6.2f %9llu %9llu %6.1f%% %8.1f %7.1f %8.1f %6.2f | %9llu %6.1f%% %8.1f %7.1f | %6.2f%s\n",
                name.c_str(), mp, static_cast<unsigned long long>(bytes.size()),
                static_cast<unsigned long long>(e.out_bytes), pct(bytes.size(), e.out_bytes),
                e.seconds * 1e3, mp / e.seconds, e.peak_bytes / 1048576.0, bpp,
                static_cast<unsigned long long>(j.out_bytes), pct(bytes.size(), j.out_bytes),
                j.seconds * 1e3, j.peak_bytes / 1048576.0, ratio,
                e.status == 0 ? "" : (" status " + std::to_string(e.status)).c_str());
    total_mp += mp;
    total_s += e.seconds;
    total_jt_s += j.seconds;
    total_in += bytes.size();
    total_out += e.out_bytes;
    total_jt_out += j.out_bytes;
    // The worst values are kept per photo. The ratio in the total line divides summed times
    // instead, so large photos weigh more there.
    worst_bpp = std::max(worst_bpp, bpp);
    worst_ratio = std::max(worst_ratio, ratio);
  }
  std::remove(tmp_out.c_str());
  if (total_s > 0 && total_jt_s > 0) {
    std::printf("%-38s %6.2f %9llu %9llu %6.1f%% %8.1f %7.1f %8s %6.2f | %9llu %6.1f%% %8.1f %7s | %6.2f\n",
                "total (peak: worst B/px)", total_mp, static_cast<unsigned long long>(total_in),
                static_cast<unsigned long long>(total_out), pct(total_in, total_out), total_s * 1e3,
                total_mp / total_s, "", worst_bpp, static_cast<unsigned long long>(total_jt_out),
                pct(total_in, total_jt_out), total_jt_s * 1e3, "", total_s / total_jt_s);
    std::printf("\nworst time ratio to jpegtran: %.2f (target at most 3, aim 2); "
                "worst peak memory: %.2f bytes per pixel (target at most 12)\n",
                worst_ratio, worst_bpp);
  }
  return 0;
}
