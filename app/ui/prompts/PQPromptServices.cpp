/*
 * Thin helpers through which the prompt screens reach the settings, the build's values, the
 * analytics and the browser; they keep no state of their own.
 */
#include "PQPromptServices.h"

#include "pqcore/PQAnalytics.h"
#include "pqcore/PQUserDefaults.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQBundleInfo.h"
#include "pquikit/workspace.h"

std::optional<PQServiceHost> pq_prompt_web_host(const char* stagingKey) {
  // A null key is caught before the settings are read, and a key with no stored value counts as
  // false, so both lead to the ordinary host.
  bool staging = stagingKey && pq::UserDefaults::standard()->boolForKey(stagingKey).value_or(false);
  return staging ? PQServiceEndpoints::webStagingHost() : PQServiceEndpoints::webHost();
}

std::string pq_prompt_version() { return pq_bundle_value("CFBundleShortVersionString").value_or(""); }

void pq_prompt_post_event(const std::string& action, const std::string& label) {
  PQAnalytics::sharedAnalytics()->postEvent(PQAnalyticsEvent::eventWithCategory("UI", action, label));
}

void pq_prompt_store_yes(const std::string& key) { PQUserDefaults::setDefaultsObject(true, key); }

void pq_prompt_open_page(const std::optional<std::string>& url) {
  // What the browser makes of it is not the screen's concern: the screen goes on.
  if (url) pq::kit::Workspace::shared().openURL(*url);
}
