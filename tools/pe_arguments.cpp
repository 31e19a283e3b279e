#include "pe_arguments.h"

#include <cstdio>
#include <string_view>

#include "pq_reports.h"

namespace pe {

bool split_arguments(int argc, const char* const* argv, Arguments* out, std::string* error) {
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg.empty()) continue;
    if (options_done || arg[0] != '-') {
      out->paths.emplace_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "-v" || arg == "-verbose") {
      out->verbose = true;
    } else if (arg == "-h" || arg == "-help" || arg == "--help") {
      out->help = true;
    } else if (arg == "-version" || arg == "--version") {
      out->version = true;
    } else if (arg == "-csv") {
      out->csv_path = PQ_REPORT_CSV_DEFAULT_NAME;
    } else if (arg.starts_with("-csv=")) {
      out->csv_path = arg.substr(5);
      if (out->csv_path.empty()) {
        *error = "-csv= needs a file name";
        return false;
      }
    } else if (arg.starts_with("-out=")) {
      out->output = arg.substr(5);
      if (out->output.empty()) {
        *error = "-out= needs a folder or file name";
        return false;
      }
    } else {
      out->engine_args.emplace_back(arg);
    }
  }
  return true;
}

void print_usage() {
  std::printf(
      "Usage: pressola-engine [options] <file or folder>...\n"
      "Optimizes JPEG photos (.jpg, .jpeg, .JPG, .JPEG); folders are searched with their subfolders.\n"
      "Each result is written as <name>_zelo.<ext> next to its source, or below the output folder\n"
      "in the same subfolder; an existing file is never replaced.\n"
      "   -out=<folder>   : Write the results into this folder (created when missing)\n"
      "   -out=<file>     : With a single photo: write its result to this file\n"
      "   -csv[=<file>]   : Write the statistics table (default table.txt)\n"
      "   -v              : Show the engine's trace messages too\n"
      "   -version        : Print the engine's version and stop\n"
      "   --              : Every later argument is a file or folder\n"
      "Exit status: 0 done; 1 a photo failed; 2 bad command line; 4 an existing file was kept\n"
      "(1 and 4 add up).\n"
      "Engine options:\n");
}

}  // namespace pe
