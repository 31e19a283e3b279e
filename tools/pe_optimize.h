// One photo through the library interface, the way the application calls it, and its result
// written next to the source or below the output folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "pq_opts.h"
#include "pqlib.h"

namespace pe {

// Largest photo the application hands to the engine, in megapixels.
constexpr float kMegapixelLimit = 28.0f;

struct Settings {
  pqlib_handle handle = nullptr;
  int quality = 0;
  int remove_metadata = 0;
  int skip_highly_compressed = 1;
  pqtrans_resize_request resize{};  // inactive: keep the size
  std::FILE* csv = nullptr;         // the run's statistics table, or null
  int huffman_mode = 1;
};

enum class Outcome {
  Written,   // a smaller photo was written
  Refused,   // left alone for a reason that is no error (already optimized, no gain, ...)
  Exists,    // the output file exists and was kept
  Failed     // read, engine or write failure
};

struct FileResult {
  Outcome outcome = Outcome::Failed;
  uint64_t in_bytes = 0;
  uint64_t out_bytes = 0;
  bool report_failed = false;  // the statistics table could not be written
};

// Target size for a resize request on a w x h photo; {0, 0} keeps the size (never enlarged).
void target_size(const pqtrans_resize_request& request, int w, int h, int64_t* tw, int64_t* th);

// Optimizes source; output_place is what build_output_path gets (a folder, a file, or empty).
FileResult optimize_file(const Settings& settings, const std::string& source,
                         const std::string& output_place);

}  // namespace pe
