// pressola-engine: optimizes JPEG files and folders on disk through the engine library.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "pe_arguments.h"
#include "pe_console.h"
#include "pe_files.h"
#include "pe_optimize.h"
#include "pq_cli_files.h"
#include "pq_opts.h"
#include "pq_reports.h"
#include "pqlib.h"

namespace fs = std::filesystem;

namespace {

enum ExitBits { kExitFailed = 1, kExitUsage = 2, kExitKept = 4 };

struct HandleFree {
  void operator()(pqtrans_opts* h) const { pqlib_context_free(h); }
};
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// "." from lexically_relative of a file at the root itself means no subfolder.
fs::path subfolder(const fs::path& rel) { return rel == "." ? fs::path() : rel; }

// The folder without trailing separators, so that relative paths below it come out right.
fs::path folder_root(const std::string& root) {
  fs::path p(root);
  while (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

struct Totals {
  uint64_t in_bytes = 0;
  uint64_t out_bytes = 0;
  long written = 0;
};

struct Run {
  pe::Settings settings;
  std::string output;        // as given
  bool output_is_folder = false;
  int exit_bits = 0;

  // What build_output_path gets for a file found in subfolder rel of its argument.
  std::string place_for(const fs::path& rel) {
    if (output.empty()) return {};
    if (!output_is_folder) return output;
    const fs::path folder = rel.empty() ? fs::path(output) : fs::path(output) / rel;
    std::string error;
    if (!pe::make_folders(folder.string(), &error)) {
      pe::say(16, "%s: the output folder cannot be made (%s)\n", folder.string().c_str(),
              error.c_str());
      return {};
    }
    return folder.string();
  }

  void one(const std::string& source, const fs::path& rel, Totals* totals) {
    std::string place = place_for(rel);
    if (output_is_folder && place.empty()) {
      exit_bits |= kExitFailed;
      return;
    }
    const pe::FileResult r = pe::optimize_file(settings, source, place);
    if (r.report_failed) exit_bits |= kExitFailed;
    switch (r.outcome) {
      case pe::Outcome::Written:
        totals->in_bytes += r.in_bytes;
        totals->out_bytes += r.out_bytes;
        ++totals->written;
        break;
      case pe::Outcome::Exists: exit_bits |= kExitKept; break;
      case pe::Outcome::Failed: exit_bits |= kExitFailed; break;
      case pe::Outcome::Refused: break;
    }
  }

  void folder(const std::string& root) {
    std::vector<fs::path> found;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code type_ec;
      if (!it->is_regular_file(type_ec)) continue;
      const std::string name = it->path().filename().string();
      if (is_jpeg_file_name(name.c_str())) found.push_back(it->path());
    }
    if (ec) {
      pe::say(16, "%s: %s\n", root.c_str(), ec.message().c_str());
      exit_bits |= kExitFailed;
    }
    // Listed before any output is written, so that results landing below root are not taken up.
    std::sort(found.begin(), found.end());
    const fs::path base = folder_root(root);
    Totals totals;
    for (const fs::path& p : found) {
      one(p.string(), subfolder(p.parent_path().lexically_relative(base)), &totals);
    }
    pq_folder_summary summary{};
    summary.total_in_kb = static_cast<double>(totals.in_bytes) / 1024.0;
    summary.total_out_kb = static_cast<double>(totals.out_bytes) / 1024.0;
    summary.file_count = totals.written;
    summary.folder = root.c_str();
    pq_report_summary(&summary);
  }
};

}  // namespace

int main(int argc, char** argv) {
  pe::Arguments args;
  std::string error;
  if (!pe::split_arguments(argc, argv, &args, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitUsage;
  }
  if (args.version) {
    std::printf("Pressola engine %s\n", pq_version_string());
    return 0;
  }
  if (args.help) {
    pe::print_usage();
    pqtrans_opts_print_help();
    return 0;
  }

  std::vector<const char*> engine_argv{argv[0]};
  for (const std::string& a : args.engine_args) engine_argv.push_back(a.c_str());
  pqtrans_opts parsed;
  pqtrans_opts_zero(&parsed);
  const int parse = pqtrans_opts_parse(&parsed, static_cast<int>(engine_argv.size()),
                                       engine_argv.data());
  std::unique_ptr<pqtrans_opts, decltype(&pqtrans_opts_clear)> parsed_guard(&parsed,
                                                                            &pqtrans_opts_clear);
  if (parse != 0) return kExitUsage;
  if (args.paths.empty()) {
    std::fprintf(stderr, "No file or folder given. Use -help for help\n");
    return kExitUsage;
  }

  pe::set_verbose(args.verbose);
  pqlib_callbacks callbacks{pe::engine_log};
  pqlib_handle raw_handle = nullptr;
  if (pqlib_context_create_with_log(&raw_handle, &callbacks) != 0) {
    std::fprintf(stderr, "The engine could not be started\n");
    return kExitFailed;
  }
  std::unique_ptr<pqtrans_opts, HandleFree> handle(raw_handle);

  // The application's calls carry quality, metadata, highly-compressed and size; the rest of the
  // command line goes onto the handle's record.
  handle->op_prg = parsed.op_prg;
  const bool sgf_given = std::any_of(args.engine_args.begin(), args.engine_args.end(),
                                     [](const std::string& a) { return a.starts_with("-sgf="); });
  if (sgf_given) {
    handle->op_sgf[0] = parsed.op_sgf[0];
    handle->op_sgf[1] = parsed.op_sgf[1];
  }

  Run run;
  run.settings.handle = handle.get();
  run.settings.quality = parsed.op_quality;
  run.settings.remove_metadata = parsed.op_rmt;
  run.settings.skip_highly_compressed = parsed.op_shc;
  run.settings.resize = parsed.op_rsz;
  run.settings.huffman_mode = handle->op_optimized_huffman;
  run.output = args.output;

  if (!run.output.empty()) {
    const bool single_file = args.paths.size() == 1 && !is_existing_folder(args.paths[0].c_str());
    run.output_is_folder = is_existing_folder(run.output.c_str()) || !single_file;
    if (run.output_is_folder && !pe::make_folders(run.output, &error)) {
      std::fprintf(stderr, "%s: the output folder cannot be made (%s)\n", run.output.c_str(),
                   error.c_str());
      return kExitUsage;
    }
  }

  std::unique_ptr<std::FILE, FileClose> csv;
  if (!args.csv_path.empty()) {
    csv.reset(pq_report_csv_open(args.csv_path.c_str(), run.settings.huffman_mode));
    if (!csv) {
      std::fprintf(stderr, "%s: the statistics table cannot be written\n", args.csv_path.c_str());
      return kExitUsage;
    }
    run.settings.csv = csv.get();
  }

  for (const std::string& path : args.paths) {
    if (is_existing_folder(path.c_str())) {
      run.folder(path);
    } else if (!is_jpeg_file_name(path.c_str())) {
      pe::say(16, "%s: not a JPEG file name (.jpg, .jpeg, .JPG or .JPEG)\n", path.c_str());
      run.exit_bits |= kExitFailed;
    } else {
      Totals ignored;
      run.one(path, {}, &ignored);
    }
  }
  std::fflush(stdout);
  if (csv && std::fclose(csv.release()) != 0) {
    std::fprintf(stderr, "%s: the statistics table cannot be written\n", args.csv_path.c_str());
    run.exit_bits |= kExitFailed;
  }
  return run.exit_bits;
}
