/*
 * Scans free text for an email address and judges it by form alone, with no lookup and no state
 * kept between calls. validateEmail takes the words in order, strips the punctuation around each
 * and hands it first to the address test and then to the web link test. The first word to match
 * either test decides the answer, so the order of words in the text matters.
 */
#include "pqui/PQEmailCheck.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";
constexpr std::string_view kStripped = "<>()[]{}\"',;:!?";
constexpr std::string_view kLocalPunctuation = "!#$%&'*+/=?^_`{|}~.-";
constexpr std::size_t kMaximumLocalPart = 64;
constexpr std::size_t kMaximumDomain = 253;
constexpr std::size_t kMaximumLabel = 63;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool isAscii(std::string_view word) {
  return std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The prefix must be given in lower case, since only the text is folded: "MAILTO:" matches
// "mailto:", but no text could match a prefix holding capitals.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string_view stripped(std::string_view word) {
  const std::size_t first = word.find_first_not_of(kStripped);
  if (first == std::string_view::npos) return {};
  return word.substr(first, word.find_last_not_of(kStripped) - first + 1);
}

bool isLabel(std::string_view label) {
  if (label.empty() || label.size() > kMaximumLabel || label.front() == '-' || label.back() == '-') return false;
  return std::all_of(label.begin(), label.end(), [](char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '-'; });
}

bool isLocalPart(std::string_view local) {
  if (local.empty() || local.size() > kMaximumLocalPart) return false;
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
  return std::all_of(local.begin(), local.end(), [](char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || kLocalPunctuation.find(c) != std::string_view::npos;
  });
}

bool isWebLink(std::string_view word) {
  if (word.find("://") != std::string_view::npos || startsWithIgnoringCase(word, "www.")) return true;
  // A bare domain such as "example.com" counts as a link even without a scheme.
  return word.find('@') == std::string_view::npos && PQEmailCheck::isDomain(word);
}

}  // namespace

bool PQEmailCheck::isDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > kMaximumDomain) return false;
  std::size_t labels = 0;
  std::string_view last;
  for (std::size_t start = 0;;) {
    const std::size_t dot = domain.find('.', start);
    last = domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty label fails here, which rules out leading, trailing and doubled dots.
    if (!isLabel(last)) return false;
    ++labels;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return labels >= 2 && last.size() >= 2 && std::all_of(last.begin(), last.end(), isAsciiLetter);
}

bool PQEmailCheck::isAddress(std::string_view word) {
  const std::size_t at = word.find('@');
  if (at == std::string_view::npos || word.find('@', at + 1) != std::string_view::npos) return false;
  return isLocalPart(word.substr(0, at)) && isDomain(word.substr(at + 1));
}

bool PQEmailCheck::validateEmail(std::string_view text) {
  if (text.empty() || text.size() > kMaximumLength) return false;
  for (std::size_t start = text.find_first_not_of(kWhiteSpace); start != std::string_view::npos;) {
    // The last word has no white space after it; clamping npos to the text's size keeps the length
    // below correct.
    const std::size_t end = std::min(text.find_first_of(kWhiteSpace, start), text.size());
    const std::string_view word = stripped(text.substr(start, end - start));
    // Moves on before the continue below, which would otherwise test the same word forever.
    start = text.find_first_not_of(kWhiteSpace, end);
    if (word.empty() || !isAscii(word)) continue;
    const std::string_view mailbox = startsWithIgnoringCase(word, "mailto:") ? word.substr(7) : word;
    if (isAddress(mailbox)) return true;
    if (isWebLink(word)) return false;
  }
  return false;
}
