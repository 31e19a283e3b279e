/*
 * Checks that what one launch records changes what the next one picks, using real processes. A
 * local TLS server supplies the feed, the helper program is run twice against the same home, and
 * this process then reads the storage the helpers left behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "pqplatform/user_defaults.h"
#include "pqservices/PQBundleInfo.h"
#include "pqservices/PQPullNotificationStorage.h"
#include "pqservices/PQServiceEndpoints.h"
#include "services_test_support.h"
#include "tls_test_server.h"

namespace {

class TwoLaunchesTest : public ServicesTest {};

// First launch: N:show-count is still unset and counts as 0, 0 < 1 holds, and N is picked and
// recorded. Second launch: 1 < 1 fails, so N is passed over, and launch-count 2 >= 2 lets M
// through.
TEST_F(TwoLaunchesTest, AShownNotificationGivesWayToTheNextOneAtTheNextLaunch) {
  TlsTestServer server;
  // The handler calls server.url() only when a request arrives, by which time start() has set the
  // port.
  server.http().Get("/app_notifications/notifications.xml", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"(<?xml version="1.0" encoding="UTF-8"?>
<pull-notifications>
  <notification name="N" window-size="640x480">
    <condition left="N:show-count" operator="less-then" right="1"/>
    <url value=")" + server.url("/n.html") + R"("/>
  </notification>
  <notification name="M">
    <condition left="launch-count" operator="greater-then-or-equal" right="2"/>
    <url value=")" + server.url("/m.html") + R"("/>
  </notification>
</pull-notifications>)",
                         "application/xml");
  });
  server.start();
  server.trust();
  pq::UserDefaults::standard()->setString(PQServiceEndpoints::kNotificationHostKey, server.host());

  int status = -1;
  EXPECT_EQ(run_helper({"launch"}, &status), "launch-count=1 picked=N\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run_helper({"launch"}, &status), "launch-count=2 picked=M\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(server.requests().size(), 2u);

  // Drops the copies this process holds, so the storage is read again with the helpers' values.
  pq::UserDefaults::resetStandard();
  PQPullNotificationStorage::resetSharedStorage();
  const auto storage = PQPullNotificationStorage::sharedStorage();
  EXPECT_EQ(storage->storageValueForKey("N:show-count"), 1);
  EXPECT_EQ(storage->storageValueForKey("N:launch-count"), 1);
  EXPECT_EQ(storage->storageValueForKey("M:show-count"), 1);
  EXPECT_EQ(storage->storageValueForKey("M:launch-count"), 2);
  EXPECT_EQ(storage->storageValueForKey("product"), 1);
  EXPECT_EQ(storage->storageValueForKey("build"), pq_bundle_build_number());
}

}  // namespace
