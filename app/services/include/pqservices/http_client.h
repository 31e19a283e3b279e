#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pq {

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // an absolute https URL; nothing else is fetched
  // Names and values with a line break are refused; a "Content-Length" is dropped
  // (libcurl writes it from the body).
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;       // sent with a POST
  std::string userAgent;  // no User-Agent header when empty
  double totalTimeout = 60.0;  // seconds for the whole exchange
  // None: the response body is counted and dropped. A cap: the body is kept, and
  // a longer one fails the request as a network failure would.
  std::optional<size_t> bodyCap;
};

struct HttpResponse {
  bool received = false;  // a response came; false for every failure
  long status = 0;        // its HTTP status (a 3xx is never followed)
  std::string body;       // kept only under a cap
  uint64_t bodyBytes = 0;
  std::string error;  // why the request failed
};

// HTTPS requests on one I/O thread of their own, with certificate and host checks
// always on (trusting the file the setting "services-ca-file" names, else the
// system's store), no redirects, no proxy for loopback, a 10 s connect time-out.
// Each request ends in exactly one completion, posted to the main executor, unless
// it is cancelled first or the client is shut down.
class HttpClient {
 public:
  using RequestId = uint64_t;
  using Completion = std::function<void(const HttpResponse&)>;

  static constexpr double kConnectTimeout = 10.0;

  HttpClient();
  // Shuts down.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process's client, shut down at exit before static objects are destroyed.
  static HttpClient& shared();

  // Safe from any thread; the I/O thread starts on first use. A request that is
  // refused (not https, a bad header) fails through its completion as well.
  RequestId start(HttpRequest request, Completion completion);
  // After a cancel on the main thread the completion never runs, even when its
  // result is already on the way. From another thread: best effort.
  void cancel(RequestId id);
  // Drops every transfer and joins the I/O thread; no completion runs afterwards,
  // and later requests are dropped without one.
  void shutdown();

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace pq
