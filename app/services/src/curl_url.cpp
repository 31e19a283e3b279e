/*
 * Takes URLs apart with libcurl's own parser, turning its failures into none.
 */
#include "curl_url.h"

namespace pq::services {

std::optional<CurlURL> CurlURL::parse(const std::string& text) {
  CURLU* url = curl_url();
  if (url == nullptr) return std::nullopt;
  // Takes ownership before the text is parsed, so the handle is freed on failure too.
  CurlURL parsed(url);
  if (curl_url_set(url, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  return parsed;
}

std::optional<std::string> CurlURL::part(CURLUPart which, unsigned flags) const {
  char* value = nullptr;
  if (curl_url_get(url_.get(), which, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
  std::string text(value);
  // libcurl allocated the part, so it is copied and then released with curl_free.
  curl_free(value);
  return text;
}

bool is_https_url(const std::string& text) {
  const auto url = CurlURL::parse(text);
  return url && url->part(CURLUPART_SCHEME) == "https";
}

}  // namespace pq::services
