#include "pe_optimize.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "pe_console.h"
#include "pe_files.h"
#include "pq_cli_files.h"
#include "pq_reports.h"
#include "pq_run_report.h"

namespace pe {
namespace {

struct InputFree {
  void operator()(pqlib_input* p) const { pqlib_input_free(p); }
};
struct OutputFree {
  void operator()(pqlib_output* p) const { pqlib_output_free(p); }
};
struct PartsFree {
  void operator()(PathParts* p) const {
    path_parts_free(p);
    delete p;
  }
};

pqtrans_run_report g_last_run{};

void remember_run(const pqtrans_run_report* report, void*) { g_last_run = *report; }

std::unique_ptr<char, decltype(&std::free)> output_path_for(const std::string& source,
                                                            const std::string& place) {
  std::unique_ptr<PathParts, PartsFree> parts(new PathParts{});
  char* out = nullptr;
  if (split_path(source.c_str(), parts.get()) == 0) {
    build_output_path(parts.get(), place.c_str(), &out);
  }
  return {out, &std::free};
}

FileResult refused(const std::string& source, const char* reason, uint64_t in_bytes) {
  say(4, "%s: skipped, %s\n", source.c_str(), reason);
  return {Outcome::Refused, in_bytes, 0};
}

FileResult failed(const std::string& source, const char* reason, const std::string& detail,
                  uint64_t in_bytes) {
  if (detail.empty()) {
    say(16, "%s: %s\n", source.c_str(), reason);
  } else {
    say(16, "%s: %s (%s)\n", source.c_str(), reason, detail.c_str());
  }
  return {Outcome::Failed, in_bytes, 0};
}

}  // namespace

void target_size(const pqtrans_resize_request& request, int w, int h, int64_t* tw, int64_t* th) {
  *tw = 0;
  *th = 0;
  if (!request.active || w <= 0 || h <= 0) return;
  int64_t rw = request.width, rh = request.height;
  if (request.by_percent) {
    rw = std::max<int64_t>(1, std::llround(w * (request.percent / 100.0)));
    rh = std::max<int64_t>(1, std::llround(h * (request.percent / 100.0)));
  }
  if (rw <= 0 || rh <= 0) return;
  rw = std::min<int64_t>(rw, w);
  rh = std::min<int64_t>(rh, h);
  if (rw == w && rh == h) return;
  *tw = rw;
  *th = rh;
}

FileResult optimize_file(const Settings& settings, const std::string& source,
                         const std::string& output_place) {
  std::vector<unsigned char> bytes;
  std::string error;
  if (!read_source(source, &bytes, &error)) return failed(source, "Failed To LoadImageData", error, 0);
  const uint64_t in_bytes = bytes.size();

  pqlib_input* raw_input = nullptr;
  if (pqlib_input_create(settings.handle, bytes.data(), in_bytes, &raw_input) != 0) {
    return failed(source, "Image New Failed", "", in_bytes);
  }
  std::unique_ptr<pqlib_input, InputFree> input(raw_input);
  tagpqIMGINFO info{};
  if (pqlib_image_info(input.get(), &info) != 0) return failed(source, "Info Failed", "", in_bytes);

  int64_t tw = 0, th = 0;
  target_size(settings.resize, info.width, info.height, &tw, &th);
  const bool resize = tw != 0;
  if (info.megapixels > kMegapixelLimit || (!resize && info.alreadyProcessed)) {
    return refused(source,
                   info.alreadyProcessed ? "Image Already Processed" : "Image Exceeds Megapixel Limit",
                   in_bytes);
  }

  // Checked before the work; the exclusive create below still guards against a late arrival.
  auto destination = output_path_for(source, output_place);
  if (!destination) return failed(source, "no output path", "", in_bytes);
  if (path_taken(destination.get())) {
    say(8, "%s: skipped, %s exists and is kept\n", source.c_str(), destination.get());
    return {Outcome::Exists, in_bytes, 0};
  }

  g_last_run = pqtrans_run_report{};
  pqtrans_observe_runs(remember_run, nullptr);
  pqlib_output* raw_output = nullptr;
  const int status =
      resize ? pqlib_recompress_to_size(input.get(), tw, th, settings.remove_metadata, 0,
                                        settings.quality, &raw_output)
             : pqlib_recompress_scaled(input.get(), settings.remove_metadata,
                                       settings.skip_highly_compressed, settings.quality,
                                       &raw_output, 1.0f);
  pqtrans_observe_runs(nullptr, nullptr);
  std::unique_ptr<pqlib_output, OutputFree> output(raw_output);
  if (status == PQLIB_HIGHLY_COMPRESSED) return refused(source, "Image highly compressed", in_bytes);
  if (status == PQLIB_OUT_OF_MEMORY) return failed(source, "Out of Memory", "", in_bytes);
  if (status != 0 || !output) {
    return failed(source, "Recompress Failed", "status " + std::to_string(status), in_bytes);
  }
  if (output->size >= in_bytes) return refused(source, "Recompress Negative", in_bytes);

  switch (write_new_file(destination.get(), output->data, output->size, &error)) {
    case WriteResult::Exists:
      say(8, "%s: skipped, %s exists and is kept\n", source.c_str(), destination.get());
      return {Outcome::Exists, in_bytes, 0};
    case WriteResult::Failed:
      return failed(source, "Write Failed", std::string(destination.get()) + ": " + error, in_bytes);
    case WriteResult::Written:
      break;
  }

  pq_file_stats stats{};
  stats.size_in_kb = static_cast<double>(in_bytes) / 1024.0;
  stats.size_out_kb = static_cast<double>(output->size) / 1024.0;
  stats.src = source.c_str();
  stats.dst = destination.get();
  stats.dec_ms = g_last_run.dec_ms;
  stats.trs_ms = g_last_run.trs_ms;
  stats.enc_ms = g_last_run.enc_ms;
  stats.mqf = g_last_run.mqf;
  pq_report_file(&stats, destination.get());
  FileResult result{Outcome::Written, in_bytes, output->size};
  if (settings.csv && pq_report_csv(settings.csv, &stats, settings.huffman_mode) != 0) {
    say(16, "%s: the statistics table could not be written\n", source.c_str());
    result.report_failed = true;
  }
  return result;
}

}  // namespace pe
