#pragma once

#include <optional>
#include <string>
#include <string_view>

// File URLs and local paths, byte for byte: paths on Linux are bytes, not text, so
// neither direction goes through QString.

namespace pq::kit {

// The local path of a "file" URL whose host is empty or "localhost", percent-decoded;
// none for another scheme or host, a relative path, a malformed escape or a NUL byte.
// A query or fragment ends the path.
std::optional<std::string> local_path_from_file_url(std::string_view url);

// The "file://" URL of an absolute path: every byte but the unreserved ones and "/"
// percent-encoded.
std::string file_url_for_path(std::string_view path);

}  // namespace pq::kit
