#include "pqservices/PQSalesChannel.h"

#include <mutex>

#include "pqcore/PQUserDefaults.h"
#include "pqservices/PQBundleInfo.h"

std::optional<std::string> pq_sales_channel() {
  // One reader at a time, so two first calls cannot both store.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (const auto stored = PQUserDefaults::defaultsObjectForKey(kPQSalesChannelKey); stored && stored->is_string())
    return stored->get<std::string>();
  auto channel = pq_bundle_value(kPQSalesChannelKey);
  if (channel) PQUserDefaults::setDefaultsObject(*channel, kPQSalesChannelKey);
  return channel;
}
