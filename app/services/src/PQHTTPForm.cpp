/*
 * Posts a set of fields as a URL-encoded form and reports the outcome to a completion. Sending
 * builds the body, cancels the form's earlier request and starts a new one, so a form has at most
 * one request it still tracks. The request's closure keeps the form alive until the answer
 * arrives, which stores the result code and then runs the completion.
 */
#include "pqservices/PQHTTPForm.h"

#include <string_view>

#include "percent_encoding.h"
#include "pqcore/PQLog.h"

namespace {

// Each character outside ASCII (only keys can hold one) becomes one "?".
std::string lossy_ascii(const std::string& text) {
  // A lead byte swallows the continuation bytes after it, so "é" (C3 A9) becomes a single "?",
  // while a stray continuation byte gets a "?" of its own.
  std::string ascii;
  ascii.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ascii += static_cast<char>(byte);
      ++i;
      continue;
    }
    ascii += '?';
    ++i;
    if ((byte & 0xC0) == 0xC0)
      while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return ascii;
}

}  // namespace

// The value ends at its first NUL character, and a space becomes "+" instead of "%20".
std::string stringByApplyingHTTPFormEncoding(const std::string& value) {
  const std::string_view text(value);
  return pq::services::percent_encode(text.substr(0, text.find('\0')), "+");
}

std::shared_ptr<PQHTTPForm> PQHTTPForm::create() { return std::make_shared<PQHTTPForm>(Key{}); }

// Only the values are escaped; the keys go in as they are. Without fields the body is empty, and
// sendForm still posts it.
std::string PQHTTPForm::encodeForm(const std::optional<Fields>& fields) {
  std::string body;
  if (!fields) return body;
  for (const auto& [key, value] : *fields) {
    if (!body.empty()) body += '&';
    body += key + "=" + stringByApplyingHTTPFormEncoding(value);
  }
  return body;
}

void PQHTTPForm::sendForm(Completion completion) {
  // Replaces the completion of an earlier send, whose request is cancelled below.
  completion_ = std::move(completion);
  const std::string body = encodeForm(fields_);
  if (pq_diagnostic_logging.load()) {
    // The field names and the size only: the values are the user's name and address.
    std::string keys;
    if (fields_)
      for (const auto& [key, value] : *fields_) keys += (keys.empty() ? "" : ", ") + key;
    pq_log(PQLogLevelDiagnostic, "will post: fields (%s), %zu bytes", pq_log_printable(keys).c_str(), body.size());
    pq_log(PQLogLevelDiagnostic, "url: %s", pq_log_printable(URL_).c_str());
  }
  httpPostString(body, URL_);
}

void PQHTTPForm::httpPostString(const std::string& body, const std::string& url) {
  // The earlier request has to go first: its answer would otherwise reach requestDidEnd and clear
  // the identifier of the new one.
  clearConnection();
  pq::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"charset", "UTF-8"}};
  request.body = lossy_ascii(body);
  request.totalTimeout = timeout_;
  request_ = pq::HttpClient::shared().start(std::move(request),
                                            [self = shared_from_this()](const pq::HttpResponse& response) {
                                              self->requestDidEnd(response);
                                            });
}

// Keeps the completion and the last result code; only the request is given up.
void PQHTTPForm::abort() { clearConnection(); }

void PQHTTPForm::clearConnection() {
  if (request_) pq::HttpClient::shared().cancel(*request_);
  request_.reset();
}

void PQHTTPForm::requestDidEnd(const pq::HttpResponse& response) {
  // Cleared before the completion runs, because the completion may send again and the new
  // request's identifier must survive.
  request_.reset();
  if (!response.received) {
    if (pq_diagnostic_logging.load())
      pq_log(PQLogLevelDiagnostic, "%s %s", "-[PQHTTPForm connection:didFailWithError:]",
             pq_log_printable(response.error).c_str());
    resultCode_ = kResultConnectionFailed;
  } else {
    // The status is kept whatever it is, but only 200 counts as success: a 302 is stored as 302
    // and reported as false.
    resultCode_ = response.status;
  }
  // A copy: the completion may send again and replace itself.
  if (const Completion done = completion_) done(response.received && resultCode_ == 200);
}
