#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "pqplatform/error_record.h"

struct PQExportResult {
  int32_t code = 0;                       // 0, 9 (folder) or 10 (write)
  std::optional<pq::ErrorRecord> error;   // with codes 9 and 10
  std::string writtenPath;                // the file made, on success
};

// Creates the destination's folder with every missing parent; 0 or the errno.
int pq_make_folders(const std::string& folder);

// The destination name for attempt n: the name itself, then "%@-%d.%@" (or "%@-%d"
// for a name without extension) for n = 1, 2, ...
std::string pq_export_name(const std::string& name, int attempt);

// Writes a new file at the destination, never replacing one: the bytes go to a
// temporary file in the destination folder, are flushed, and the file is renamed
// to the first free destination name. An interrupted export leaves no partial
// photo. The file's mode is that of a plain new file (0666 less the umask).
PQExportResult pq_export_file(std::span<const uint8_t> data, const std::string& destination);
