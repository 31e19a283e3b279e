/*
 * Translates between local paths and file URLs, working on raw bytes. Decoding is strict and
 * returns nullopt for any URL it can't map to an absolute local path, while encoding accepts any
 * bytes. A path starting with '/' and holding no NUL byte survives the round trip.
 */
#include "pquikit/file_url.h"

namespace pq::kit {

namespace {

// ASCII only: the locale must not change what a URL means.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// The slash passes unescaped so that path separators stay separators in the URL.
bool is_unreserved_or_slash(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

// -1 marks a character that is not a hex digit; percent_decoded turns it into a failure.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must be present: "%4" has size 2, and 0 + 2 >= 2 fails it.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // For "%2F" this gives 2 * 16 + 15 = 47, the slash.
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Tested after decoding, so "%00" is refused as well as a raw NUL.
    if (c == '\0') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::optional<std::string> local_path_from_file_url(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || !equals_ignoring_case(url.substr(0, colon), "file")) return std::nullopt;
  std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !equals_ignoring_case(host, "localhost")) return std::nullopt;
    if (slash == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(slash);
  }
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  return percent_decoded(rest);
}

std::string file_url_for_path(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : path) {
    // char may be signed, and shifting a negative value would give a bad table index. Byte 0xC3
    // gives digits 12 and 3, written "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if (is_unreserved_or_slash(c)) {
      url.push_back(c);
    } else {
      url.push_back('%');
      url.push_back(kHex[byte >> 4]);
      url.push_back(kHex[byte & 15]);
    }
  }
  return url;
}

}  // namespace pq::kit
