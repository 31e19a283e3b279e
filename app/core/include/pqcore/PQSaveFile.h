#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Saves a file the user chose (an exported list, a copy of the log) so that the
// file at the destination is always either the old one, whole, or the new one,
// whole: the bytes go to a temporary file in the destination's folder, are
// flushed, and the temporary is renamed over the destination. A link at the
// destination is replaced by the file, never written through. The new file has
// `mode` less the umask. On failure nothing is left behind, the old file is
// untouched, false is answered and *reason (when given) holds the system's text.
bool pq_save_file(const std::string& destination, std::span<const uint8_t> bytes, mode_t mode, std::string* reason);
bool pq_save_file(const std::string& destination, std::string_view text, mode_t mode, std::string* reason);
