// The analytics user agent, naming the system release from its os-release file.
#include <fstream>
#include <string>

#include "pqservices/PQAnalyticsSender.h"

namespace {

constexpr std::streamsize kMostOsReleaseBytes = 64 * 1024;

// A value as the file writes it: quotes taken off, and inside double quotes the
// shell's backslash escapes undone.
std::string unquoted(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    const char quote = value.front();
    value = value.substr(1, value.size() - 2);
    if (quote == '"') {
      std::string plain;
      for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        plain += value[i];
      }
      value = plain;
    }
  }
  return value;
}

// ID and VERSION_ID; the last line of each counts.
void read_release(const std::string& path, std::string& id, std::string& version) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return;
  std::string text(static_cast<size_t>(kMostOsReleaseBytes), '\0');
  file.read(text.data(), kMostOsReleaseBytes);
  text.resize(static_cast<size_t>(file.gcount()));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    if (key == "ID")
      id = unquoted(line.substr(equals + 1));
    else if (key == "VERSION_ID")
      version = unquoted(line.substr(equals + 1));
  }
}

// Dots become "_"; only letters, digits, "_" and "-" stay, so the text cannot
// break the header or the parentheses around it.
std::string release_token(const std::string& text) {
  std::string token;
  for (const char c : text) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (c == '.')
      token += '_';
    else if (alnum || c == '_' || c == '-')
      token += c;
  }
  return token;
}

}  // namespace

std::string pq_analytics_user_agent(const std::string& osReleasePath, const std::string& build) {
  std::string id, version;
  read_release(osReleasePath, id, version);
  id = release_token(id);
  version = release_token(version);
  std::string release = id;
  if (!id.empty() && !version.empty()) release += '_';
  release += version;
  if (release.empty()) return "Mozilla/5.0 (X11; Linux x86_64) Pressola/" + build;
  return "Mozilla/5.0 (X11; Linux x86_64; " + release + ") Pressola/" + build;
}
