#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pqcore/PQOutputSpec.h"

// What one run of the batch program was asked to do.
struct BatchOptions {
  std::vector<std::string> paths;           // absolute, normalised
  std::optional<std::string> outputFolder;  // absolute, normalised; none for in place
  bool outputFolderExists = false;
  std::vector<PQOutputSpec> specs;          // empty: the stored ones
  bool dryRun = false;
  bool help = false;
};

// None with a message in *error when the input is refused; nothing is touched either way.
std::optional<BatchOptions> parse_batch_options(const std::vector<std::string>& arguments, std::string* error);

std::string batch_usage();
