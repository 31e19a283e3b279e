#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "pqservices/http_client.h"

// Form-encodes one value: letters, digits and "-._~" stay, a space becomes "+",
// every other byte "%XX".
std::string stringByApplyingHTTPFormEncoding(const std::string& value);

// Posts one URL-encoded form and reports whether the server answered 200.
// Main thread only. While a request runs, the request keeps the form alive.
class PQHTTPForm : public std::enable_shared_from_this<PQHTTPForm> {
 public:
  using Fields = std::map<std::string, std::string>;
  using Completion = std::function<void(bool)>;

  static constexpr int64_t kResultNotHTTP = 600;
  static constexpr int64_t kResultConnectionFailed = 799;
  static constexpr double kTimeout = 60.0;

  static std::shared_ptr<PQHTTPForm> create();

  // "key=value" pairs joined by "&", values encoded, keys as they are.
  static std::string encodeForm(const std::optional<Fields>& fields);

  // Encodes the fields and posts them to URL; the completion runs later on the
  // main executor (799 and false for a URL that is not https or not a URL).
  // While a request runs it is cancelled first, without its completion.
  void sendForm(Completion completion);
  void httpPostString(const std::string& body, const std::string& url);
  bool busy() const { return request_.has_value(); }
  // Cancels the running request; its completion never runs.
  void abort();
  void clearConnection();

  const std::string& URL() const { return URL_; }
  void setURL(std::string url) { URL_ = std::move(url); }
  const std::optional<Fields>& fields() const { return fields_; }
  void setFields(std::optional<Fields> fields) { fields_ = std::move(fields); }
  int64_t resultCode() const { return resultCode_; }
  const Completion& completion() const { return completion_; }
  void setCompletion(Completion completion) { completion_ = std::move(completion); }
  // Seconds the whole exchange may take before it fails as a connection failure (799).
  double timeout() const { return timeout_; }
  void setTimeout(double seconds) { timeout_ = seconds; }
  // Kept for callers; the main executor runs inside modal sessions as well.
  bool forRunningInModal() const { return forRunningInModal_; }
  void setForRunningInModal(bool modal) { forRunningInModal_ = modal; }

 private:
  struct Key {};

 public:
  explicit PQHTTPForm(Key) {}

 private:
  void requestDidEnd(const pq::HttpResponse& response);

  std::string URL_;
  std::optional<Fields> fields_;
  int64_t resultCode_ = 0;
  Completion completion_;
  std::optional<pq::HttpClient::RequestId> request_;
  bool forRunningInModal_ = false;
  double timeout_ = kTimeout;
};
