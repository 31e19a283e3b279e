#include "batch_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "pqcore/PQUtilities.h"

namespace {

std::optional<PQOutputSpec> parse_resize(const std::string& value, std::string* error) {
  const auto equals = value.find('=');
  const std::string name = value.substr(0, equals);
  const PQResizeMode mode = pq_resize_mode_from_name(name);
  if (pq_resize_mode_name(mode) != name) {
    *error = "unknown resize mode \"" + name + "\"";
    return std::nullopt;
  }
  int64_t limit = PQOutputSpec::kDefaultResizeLimit;
  if (equals != std::string::npos) {
    if (!PQOutputSpec::modeTakesLimit(mode)) {
      *error = "resize mode \"" + name + "\" takes no limit";
      return std::nullopt;
    }
    const std::string number = value.substr(equals + 1);
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || errno != 0 || parsed < PQOutputSpec::kMinimumResizeLimit ||
        parsed > PQOutputSpec::kMaximumResizeLimit) {
      *error = "resize limit \"" + number + "\" is not a number from 32 to 10800";
      return std::nullopt;
    }
    limit = parsed;
  }
  return PQOutputSpec(mode, limit);
}

bool usable_output_folder(const std::string& folder, bool* exists, std::string* error) {
  struct stat info{};
  if (::stat(folder.c_str(), &info) == 0) {
    *exists = true;
    if (!S_ISDIR(info.st_mode)) {
      *error = "output folder " + folder + " is not a folder";
      return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      *error = "output folder " + folder + " is not writable";
      return false;
    }
    return true;
  }
  *exists = false;
  // A missing folder is made later, so its parent must be there and writable.
  const std::string parent = std::filesystem::path(folder).parent_path().string();
  if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || ::access(parent.c_str(), W_OK | X_OK) != 0) {
    *error = "output folder " + folder + " cannot be made";
    return false;
  }
  return true;
}

}  // namespace

std::string batch_usage() {
  return "usage: pressola-batch [--output DIR] [--resize NAME[=N]]... [--dry-run] PATH...\n"
         "  Optimizes the JPEG photos named and those in the folders named.\n"
         "  --output DIR       write into DIR, mirroring folders, instead of in place\n"
         "  --resize NAME[=N]  also resize (needs --output; repeatable): none, small, medium, large,\n"
         "                     limit-width, limit-height, limit-long-edge, limit-short-edge (N: 32..10800)\n"
         "  --dry-run          run everything but write nothing\n";
}

std::optional<BatchOptions> parse_batch_options(const std::vector<std::string>& arguments, std::string* error) {
  BatchOptions options;
  bool onlyPaths = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (onlyPaths || argument.empty() || argument[0] != '-' || argument == "-") {
      options.paths.push_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyPaths = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--dry-run") {
      options.dryRun = true;
    } else if (argument == "--output" || argument.rfind("--output=", 0) == 0) {
      std::string value;
      if (argument == "--output") {
        if (i + 1 >= arguments.size()) {
          *error = "--output needs a folder";
          return std::nullopt;
        }
        value = arguments[++i];
      } else {
        value = argument.substr(9);
      }
      if (value.empty()) {
        *error = "--output needs a folder";
        return std::nullopt;
      }
      options.outputFolder = pq_normalised_absolute_path(value);
    } else if (argument == "--resize" || argument.rfind("--resize=", 0) == 0) {
      std::string value;
      if (argument == "--resize") {
        if (i + 1 >= arguments.size()) {
          *error = "--resize needs a mode";
          return std::nullopt;
        }
        value = arguments[++i];
      } else {
        value = argument.substr(9);
      }
      const auto spec = parse_resize(value, error);
      if (!spec) return std::nullopt;
      options.specs.push_back(*spec);
    } else {
      *error = "unknown option " + argument;
      return std::nullopt;
    }
  }
  if (options.help) return options;
  if (options.paths.empty()) {
    *error = "no photo or folder given";
    return std::nullopt;
  }
  for (auto& path : options.paths) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
      *error = "no such file or folder: " + path;
      return std::nullopt;
    }
    path = pq_normalised_absolute_path(path);
  }
  if (!options.outputFolder) {
    for (const auto& spec : options.specs) {
      if (spec.resizeMode() != PQResizeModeNone) {
        *error = "resizing needs --output: photos are never resized in place";
        return std::nullopt;
      }
    }
    options.specs.clear();
  } else if (!usable_output_folder(*options.outputFolder, &options.outputFolderExists, error)) {
    return std::nullopt;
  }
  return options;
}
