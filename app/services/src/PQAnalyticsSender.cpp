/*
 * Sends analytics events to the collector in asynchronous steps. An event first waits for a
 * reachability probe, then is turned into a payload, claimed and posted through the shared HTTP
 * client. The closures hold both the sender and the event, so neither has to be kept alive by the
 * caller. When the request ends, the event is told the outcome and its completion runs.
 */
#include "pqservices/PQAnalyticsSender.h"

#include "local_calendar.h"
#include "pqcore/PQLog.h"
#include "pqcore/PQUtilities.h"
#include "pqplatform/reference_time.h"
#include "pqservices/PQBundleInfo.h"
#include "pqservices/PQServiceEndpoints.h"
#include "pqservices/http_client.h"
#include "system_random.h"

std::shared_ptr<PQAnalyticsSender> PQAnalyticsSender::create() { return create(Environment()); }

// Fills in the clock, the UTC offset and the random source where the caller gave none, so the
// other methods can call the first two unchecked. The notifier is null when the web host's text is
// empty or refused, and postEvent then sends nothing.
std::shared_ptr<PQAnalyticsSender> PQAnalyticsSender::create(Environment environment) {
  if (!environment.now) environment.now = pq::reference_time_now;
  if (!environment.utcOffset) environment.utcOffset = pq::services::system_utc_offset;
  if (!environment.random) environment.random = pq::services::system_random;
  return std::make_shared<PQAnalyticsSender>(Key{}, std::move(environment),
                                             PQSimpleReachabilityNotifier::create(pq_web_host()));
}

PQAnalyticsSender::PQAnalyticsSender(Key, Environment environment,
                                     std::shared_ptr<PQSimpleReachabilityNotifier> notifier)
    : environment_(std::move(environment)), reachabilityNotifier_(std::move(notifier)) {}

const std::string& PQAnalyticsSender::userAgentString() {
  // The os-release file is read for the first call only; a call made meanwhile from another thread
  // waits for the finished text, and later changes to the file are not seen.
  std::call_once(userAgentOnce_, [this] {
    userAgent_ = pq_analytics_user_agent(environment_.osReleasePath, pq_bundle_value("CFBundleVersion").value_or(""));
  });
  return userAgent_;
}

void PQAnalyticsSender::postEvent(const std::shared_ptr<const PQAnalyticsEvent>& event) {
  // An event dropped here, or in sendHome before its claim, ends silently: its completion does not
  // run.
  if (!event || !analyticsEnabled() || !reachabilityNotifier_) return;
  reachabilityNotifier_->hasConnection([self = shared_from_this(), event](bool reachable) {
    // The answer comes later: the user may have switched analytics off meanwhile.
    if (reachable && analyticsEnabled()) self->sendHome(event);
  });
}

void PQAnalyticsSender::sendHome(const std::shared_ptr<const PQAnalyticsEvent>& event) {
  // An early exit that saves composing a payload; the claim further down is what decides whether
  // this call sends.
  if (!event || event->status() != PQAnalyticsEvent::kStatusNew) return;
  const bool logging = pq_diagnostic_logging.load();
  const auto collector = PQServiceEndpoints::analyticsHost();
  if (!collector) {
    if (logging) pq_log(PQLogLevelDiagnostic, "no usable analytics host; the event is not sent");
    return;
  }
  auto payload = composePayload(*event);
  if (!payload) {
    if (logging) pq_log(PQLogLevelDiagnostic, "no analytics client identifier; the event is not sent");
    return;
  }
  // The claim comes after every check that can give up, so an event without a collector or client
  // identifier is left unclaimed.
  if (!event->claimForSending()) return;

  pq::HttpRequest request;
  request.method = "POST";
  request.url = collector->url("/collect");
  request.userAgent = userAgentString();
  // The payload is moved from here on, which is why the log below reads it from the request, and
  // does so before the request itself is moved into the client.
  request.body = std::move(*payload);
  request.totalTimeout = kTimeout;
  if (logging) {
    pq_log(PQLogLevelDiagnostic, "================ sending analytics: %s ===================",
           pq_log_printable(event->action()).c_str());
    pq_log(PQLogLevelDiagnostic, "url: %s", pq_log_printable(request.url).c_str());
    pq_log(PQLogLevelDiagnostic, "User-Agent: %s", pq_log_printable(request.userAgent).c_str());
    pq_log(PQLogLevelDiagnostic, "payload: %s", pq_log_printable(request.body).c_str());
  }
  // The closure holds the event until its request ends.
  pq::HttpClient::shared().start(std::move(request), [self = shared_from_this(), event](const pq::HttpResponse& response) {
    self->requestDidEnd(event, response);
  });
}

void PQAnalyticsSender::requestDidEnd(const std::shared_ptr<const PQAnalyticsEvent>& event,
                                      const pq::HttpResponse& response) {
  // Any HTTP answer, an error status too, means the collector has the hit.
  if (!response.received && pq_diagnostic_logging.load())
    pq_log(PQLogLevelDiagnostic, "analytics request failed (%s): %s", pq_log_printable(event->action()).c_str(),
           pq_log_printable(response.error).c_str());
  // The event learns the outcome before its completion runs, so the completion already finds the
  // sending finished.
  event->finishSending(response.received);
  if (event->completion()) event->completion()(response.received);
}
