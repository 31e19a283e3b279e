// The command line of pressola-engine: files and folders, the tool's own switches, and the
// engine options handed on to the engine's parser.
#pragma once

#include <string>
#include <vector>

namespace pe {

struct Arguments {
  std::vector<std::string> paths;        // files and folders, in the order given
  std::vector<std::string> engine_args;  // options for the engine's parser
  std::string output;                    // -out=<path>; empty for "next to the source"
  std::string csv_path;                  // -csv or -csv=<file>; empty for no table
  bool verbose = false;
  bool help = false;
  bool version = false;
};

// Splits the arguments (argv[0] is the program). False with a message in *error when a switch of
// the tool lacks its value.
bool split_arguments(int argc, const char* const* argv, Arguments* out, std::string* error);

void print_usage();

}  // namespace pe
