#pragma once

// What the prompt screens share of the settings, the analytics and the browser.

#include <optional>
#include <string>

#include "pqservices/PQServiceEndpoints.h"

// The maker's web host, or its staging host while the boolean setting stagingKey is YES
// (none: never staging); none when that host setting is empty or refused.
std::optional<PQServiceHost> pq_prompt_web_host(const char* stagingKey);

// The "Pressola" version of the build ("CFBundleShortVersionString").
std::string pq_prompt_version();

// Posts an event of category "UI" through the shared analytics.
void pq_prompt_post_event(const std::string& action, const std::string& label);

// Stores YES under the key.
void pq_prompt_store_yes(const std::string& key);

// Asks the desktop to open the page in the browser; nothing without one (its host refused).
void pq_prompt_open_page(const std::optional<std::string>& url);
