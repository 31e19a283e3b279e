// libFuzzer target: arbitrary bytes as a pull-notification feed (the parser with its limits,
// then every record's evaluation and conditions) and as one condition side, over a storage
// that holds ordinary and extreme values.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "pqservices/PQPullNotificationFeed.h"
#include "pqservices/PQPullNotificationStorage.h"
#include "pqservices/PQServiceEndpoints.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A home of its own: the storage lives in the settings file.
  char pattern[] = "/tmp/pq-fuzz-feed-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("pq_fuzz_feed: mkdtemp");
    std::abort();
  }
  const std::string root = pattern;
  setenv("HOME", root.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  const auto storage = PQPullNotificationStorage::sharedStorage();
  storage->setStorageValue(7, "launch-count");
  storage->setStorageValue(9490, "day-count");
  storage->setStorageValue(1, "N:show-count");
  storage->setStorageValue(1, "promo:dont-show-again");
  storage->setStorageValue(std::numeric_limits<int64_t>::max(), "max");
  storage->setStorageValue(std::numeric_limits<int64_t>::min(), "min");
  storage->setStorageValue(-1, "minus-one");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<PQServiceHost> hosts = {*PQServiceEndpoints::parseHost("notifications.pressola.example"),
                                                   *PQServiceEndpoints::parseHost("www.pressola.example")};
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (auto records = pq_parse_pull_notification_feed(bytes, hosts)) {
    for (const auto& record : *records) {
      record.evaluate();
      record.description();
      if (record.conditions())
        for (const auto& condition : *record.conditions()) condition.evaluate();
    }
  }
  // Also the whole input as one side, so the evaluator sees arbitrary tokens directly.
  if (size <= 4096) PQPullNotificationConditionSide(bytes).evaluate();
  return 0;
}
