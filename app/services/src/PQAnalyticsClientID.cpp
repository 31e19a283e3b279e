// The analytics client identifier: random, made once and then kept in the
// settings. No hardware address is read, so nothing lasting about the machine
// leaves it.
#include <vector>

#include "pqcore/PQUserDefaults.h"
#include "pqservices/PQAnalyticsSender.h"

std::string pq_sixteen_char_alphabet_representation(std::span<const uint8_t> bytes, std::string_view alphabet) {
  std::string text;
  if (alphabet.size() != 16) return text;
  text.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    text += alphabet[byte >> 4];
    text += alphabet[byte & 0x0F];
  }
  return text;
}

std::optional<std::string> PQAnalyticsSender::uniqueClientID() {
  std::lock_guard lock(clientIDMutex_);
  if (const auto stored = PQUserDefaults::defaultsObjectForKey(kClientIDKey);
      stored && stored->is_string() && !stored->get<std::string>().empty())
    return stored->get<std::string>();
  std::vector<uint8_t> bytes(kClientIDBytes);
  if (!environment_.random || !environment_.random(bytes)) return std::nullopt;
  std::string identifier = pq_sixteen_char_alphabet_representation(bytes, kClientIDAlphabet);
  PQUserDefaults::setDefaultsObject(identifier, kClientIDKey);
  return identifier;
}
