// Pull notifications end to end, as a new user meets them, on a real X server: two starts
// of a program (notification_e2e_program.cpp) in one fresh home, against a loopback TLS
// server that serves the feed and the notification's page.
#include <gtest/gtest.h>

#include <string>

#include "pqcore/PQUtilities.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQPullNotificationStorage.h"
#include "pqservices/PQServiceEndpoints.h"
#include "test_support.h"
#include "tls_test_server.h"

namespace {

class NotificationEndToEnd : public TempHomeTest {};

// Both starts share one home, so what the first one stores decides the second. At first "welcome"
// has been shown 0 times and 0 < 1 holds; after the showing 1 < 1 fails and nothing is picked.
TEST_F(NotificationEndToEnd, TheChosenNotificationShowsItsClickedLinkReachesTheBrowserAndItIsNotShownAgain) {
  const std::string offer = "https://www.pressola.example/offer?from=notification";
  TlsTestServer server;
  server.http().Get("/app_notifications/notifications.xml", [&](const httplib::Request&, httplib::Response& response) {
    // The first record's condition never holds; the second holds until it has been shown.
    response.set_content(R"(<?xml version="1.0" encoding="UTF-8"?>
<pull-notifications>
  <notification name="veteran" category="tips">
    <condition left="launch-count" operator="greater-then" right="100"/>
    <url value=")" + server.url("/veteran.html") + R"("/>
  </notification>
  <notification name="welcome" category="tips" window-size="640x480">
    <condition left="welcome:show-count" operator="less-then" right="1"/>
    <url value=")" + server.url("/welcome.html") + R"("/>
  </notification>
</pull-notifications>)",
                         "application/xml");
  });
  // The link fills the page, so a click in the middle hits it. Its background must stay the colour
  // that the program's page_is_drawn() looks for, or the program never clicks.
  server.http().Get("/welcome.html", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content("<!DOCTYPE html><html><head><title>Welcome</title></head><body style=\"margin:0\">"
                         "<a href=\"" + offer + "\" style=\"position:fixed;left:0;top:0;right:0;bottom:0;"
                         "background:#1e8a4c;color:white;font:32px sans-serif\">See the offer</a></body></html>",
                         "text/html");
  });
  server.start();
  server.trust();
  const auto defaults = pq::UserDefaults::standard();
  // The loop writes every host key, so the two loopback hosts have to be set after it.
  for (const auto& key : PQServiceEndpoints::hostKeys()) defaults->setString(key, "");
  defaults->setString(PQServiceEndpoints::kNotificationHostKey, server.host());
  defaults->setString(kPQWebHostKey, server.host());

  int status = -1;
  // The whole output is compared, so an extra line such as "watchdog" fails the test too.
  EXPECT_EQ(run_helper({}, &status), "picked=welcome\nbrowser=" + offer + "\nclosed\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run_helper({}, &status), "picked=none\n");
  EXPECT_EQ(status, 0);

  std::vector<std::string> paths;
  for (const auto& request : server.requests()) paths.push_back(request.path);
  const std::string feed = "/app_notifications/notifications.xml";
  // Each start fetches the feed, but only the first opens a page, and the page of the record that
  // was not picked is never requested.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), feed), 2);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/welcome.html"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/veteran.html"), 0);

  // The starts changed the stored settings, so both shared objects are dropped to read the values
  // afresh instead of those this test already held.
  pq::UserDefaults::resetStandard();
  PQPullNotificationStorage::resetSharedStorage();
  const auto storage = PQPullNotificationStorage::sharedStorage();
  // The general count goes up with each start, the two kept under "welcome" only with its one
  // showing.
  EXPECT_EQ(storage->storageValueForKey("launch-count"), 2);
  EXPECT_EQ(storage->storageValueForKey("welcome:show-count"), 1);
  EXPECT_EQ(storage->storageValueForKey("welcome:launch-count"), 1);
  EXPECT_EQ(storage->storageValueForKey("tips:dont-show-again"), 0);
  PQPullNotificationStorage::resetSharedStorage();
}

}  // namespace
