#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace pq::services {

// One URL as libcurl's URL API reads it.
class CurlURL {
 public:
  // None when libcurl refuses the text as an absolute URL of a scheme it knows.
  static std::optional<CurlURL> parse(const std::string& text);

  // None when the URL has no such part.
  std::optional<std::string> part(CURLUPart which, unsigned flags = 0) const;

 private:
  struct Free {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
  };
  explicit CurlURL(CURLU* url) : url_(url) {}
  std::unique_ptr<CURLU, Free> url_;
};

// An absolute https URL: the only kind the services fetch.
bool is_https_url(const std::string& text);

}  // namespace pq::services
