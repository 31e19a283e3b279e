/*
 * Parses the bytes of a pull-notification XML feed with expat and returns the records, or nothing
 * at all when the feed is too large, malformed or refused. The expat handlers share one Parse: a
 * notification element opens a record, and the condition and url elements after it add to the
 * record opened last. Handlers have no way to return an error, so they call refuse, which stops
 * the parser and leaves a flag that the entry function reads at the end.
 */
#include "pqservices/PQPullNotificationFeed.h"

#include <expat.h>

#include <cstring>
#include <memory>

#include "feed_attribute.h"
#include "pqcore/PQLog.h"

namespace {

struct Parse {
  XML_Parser parser = nullptr;
  const std::vector<PQServiceHost>* hosts = nullptr;
  std::vector<PQPullNotification> records;
  // Starts again from zero with each notification, so the limit applies to one record and not to
  // the whole feed.
  size_t conditionsInLast = 0;
  int depth = 0;
  bool refused = false;
};

void refuse(Parse& parse, const char* why) {
  // Expat may still make some calls after a stop, so the first reason is kept and logged once.
  if (parse.refused) return;
  parse.refused = true;
  if (pq_diagnostic_logging.load()) pq_log(PQLogLevelDiagnostic, "pull-notification data refused: %s", why);
  XML_StopParser(parse.parser, XML_FALSE);
}

PQXMLAttributes attributes_of(const XML_Char** list) {
  PQXMLAttributes attributes;
  // Expat passes names and values in turn, closed by a null pointer.
  for (size_t i = 0; list[i] != nullptr && list[i + 1] != nullptr; i += 2) attributes[list[i]] = list[i + 1];
  return attributes;
}

void XMLCALL start_element(void* context, const XML_Char* name, const XML_Char** list) {
  auto& parse = *static_cast<Parse*>(context);
  if (parse.refused) return;
  if (++parse.depth > PQPullNotificationFeedLimits::kMaxDepth) return refuse(parse, "nested too deep");
  if (std::strcmp(name, "notification") == 0) {
    if (parse.records.size() >= PQPullNotificationFeedLimits::kMaxNotifications)
      return refuse(parse, "too many notifications");
    parse.records.emplace_back(attributes_of(list));
    parse.conditionsInLast = 0;
  } else if (std::strcmp(name, "condition") == 0) {
    // Only document order counts here: without an earlier notification there is no record to add
    // to, and the element is skipped.
    if (parse.records.empty()) return;
    if (++parse.conditionsInLast > PQPullNotificationFeedLimits::kMaxConditions)
      return refuse(parse, "too many conditions in one notification");
    parse.records.back().addCondition(PQPullNotificationCondition(attributes_of(list)));
  } else if (std::strcmp(name, "url") == 0) {
    if (parse.records.empty()) return;
    const auto value = pq::services::feed_attribute(attributes_of(list), "value");
    std::optional<std::string> url;
    if (value) {
      url = PQServiceEndpoints::allowedHttpsURL(*value, *parse.hosts);
      // The refused address itself stays out of the log: it is the server's text.
      if (!url && pq_diagnostic_logging.load())
        pq_log(PQLogLevelDiagnostic, "pull-notification url refused: not an https address on the notification or web host");
    }
    // A missing value and a refused address both pass none, so the notification itself is kept.
    parse.records.back().setURL(std::move(url));
  } else if (std::strcmp(name, "pull-notifications") != 0) {
    if (pq_diagnostic_logging.load())
      pq_log(PQLogLevelDiagnostic, "unknown tag in pull-notification data xml: %s", pq_log_printable(name).c_str());
  }
}

void XMLCALL end_element(void* context, const XML_Char*) { --static_cast<Parse*>(context)->depth; }

// Refusing the doctype keeps a feed from declaring entities that expand far beyond its byte size.
void XMLCALL start_doctype(void* context, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  refuse(*static_cast<Parse*>(context), "a document type declaration");
}

void XMLCALL entity_declaration(void* context, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                const XML_Char*, const XML_Char*, const XML_Char*) {
  refuse(*static_cast<Parse*>(context), "an entity declaration");
}

struct FreeParser {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

std::optional<std::vector<PQPullNotification>> pq_parse_pull_notification_feed(
    const std::string& bytes, const std::vector<PQServiceHost>& urlHosts) {
  // Tested first, because the length is cast to int for XML_Parse below.
  if (bytes.size() > PQPullNotificationFeedLimits::kMaxBytes) return std::nullopt;
  // No namespace processing: a prefix stays part of the element's name.
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, FreeParser> parser(XML_ParserCreate(nullptr));
  if (!parser) return std::nullopt;
  Parse parse;
  // Parse only borrows the parser and the host list; both outlive the XML_Parse call that uses
  // them.
  parse.parser = parser.get();
  parse.hosts = &urlHosts;
  XML_SetUserData(parser.get(), &parse);
  XML_SetElementHandler(parser.get(), start_element, end_element);
  XML_SetStartDoctypeDeclHandler(parser.get(), start_doctype);
  XML_SetEntityDeclHandler(parser.get(), entity_declaration);
  const XML_Status status = XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
  if (status != XML_STATUS_OK || parse.refused) return std::nullopt;
  return std::move(parse.records);
}
