/*
 * Checks how service hosts are read from settings, which text counts as a host, and which https
 * addresses belong to a list of hosts. parseHost turns text into a name and port, allowedHttpsURL
 * compares an address with such parsed hosts, and the service functions apply the same kind of
 * parsing to the stored settings or their defaults. A setting that is present but unusable gives
 * no host, which turns the service off.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pqcore/PQUtilities.h"
#include "pqplatform/user_defaults.h"
#include "pqservices/PQServiceEndpoints.h"
#include "services_test_support.h"

namespace {

// Used where settings are read; the parsing tests need none and are plain tests.
class EndpointsTest : public ServicesTest {};

// Accepted names are lowered in case, and a missing port becomes 443.
TEST(Endpoints, HostsAreNamesOrAddressesWithAnOptionalPort) {
  struct Case {
    std::string text;
    bool accepted;
    std::string name;
    uint16_t port;
  };
  // Ports run from 1 to 65535, so 0 and 65536 are refused. An IPv6 address needs its brackets,
  // because its colons could not otherwise be told from the one before a port. Schemes, user
  // names, paths, spaces and a trailing dot are refused, not trimmed.
  const std::vector<Case> cases = {
      {"www.pressola.example", true, "www.pressola.example", 443},
      {"WWW.Example.ORG:8443", true, "www.example.org", 8443},
      {"127.0.0.1:65535", true, "127.0.0.1", 65535},
      {"localhost", true, "localhost", 443},
      {"[::1]", true, "[::1]", 443},
      {"[::1]:8443", true, "[::1]", 8443},
      {"a-b.c1", true, "a-b.c1", 443},
      {"", false, "", 0},
      {"https://www.example.org", false, "", 0},
      {"user@www.example.org", false, "", 0},
      {"www.example.org/path", false, "", 0},
      {"www.example.org ", false, "", 0},
      {"www example.org", false, "", 0},
      {"www.example.org:", false, "", 0},
      {"www.example.org:0", false, "", 0},
      {"www.example.org:65536", false, "", 0},
      {"www.example.org:8x", false, "", 0},
      {"www.example.org:1:2", false, "", 0},
      {"-www.example.org", false, "", 0},
      {"www..example.org", false, "", 0},
      {"www.example.org.", false, "", 0},
      {"::1", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]x", false, "", 0},
      {"[not-an-address]", false, "", 0},
      {"host\n", false, "", 0},
  };
  for (const auto& c : cases) {
    const auto host = PQServiceEndpoints::parseHost(c.text);
    // Must stop the test on a mismatch, as the lines below read the parsed host.
    ASSERT_EQ(host.has_value(), c.accepted) << c.text;
    if (!host) continue;
    EXPECT_EQ(host->name, c.name) << c.text;
    EXPECT_EQ(host->port, c.port) << c.text;
    EXPECT_EQ(host->url("/x"), "https://" + c.text + "/x");
  }
}

TEST(Endpoints, UrlsMatchAHostByNameAndPort) {
  // Both texts are known to parse, so the results are dereferenced directly.
  const std::vector<PQServiceHost> hosts = {*PQServiceEndpoints::parseHost("[::1]:8443"),
                                            *PQServiceEndpoints::parseHost("127.0.0.1")};
  struct Case {
    std::string url;
    bool allowed;
  };
  for (const Case& c : {Case{"https://[::1]:8443/p", true}, Case{"https://[::1]/p", false},
                       Case{"https://[::1%25lo]:8443/p", false}, Case{"https://127.0.0.1/p", true},
                       Case{"https://127.0.0.1:443/p", true}, Case{"https://127.0.0.2/p", false},
                       Case{"https://@127.0.0.1/p", false}, Case{"https://127.0.0.1 /p", false}})
    EXPECT_EQ(PQServiceEndpoints::allowedHttpsURL(c.url, hosts).has_value(), c.allowed) << c.url;
  // An empty list permits nothing.
  EXPECT_FALSE(PQServiceEndpoints::allowedHttpsURL("https://127.0.0.1/p", {}));
}

TEST_F(EndpointsTest, SettingsGiveTheirDefaultsAndAnEmptyOrRefusedHostTurnsTheServiceOff) {
  const auto defaults = pq::UserDefaults::standard();
  // The fixture emptied every host: each service is off.
  EXPECT_FALSE(PQServiceEndpoints::webHost());
  EXPECT_FALSE(PQServiceEndpoints::webStagingHost());
  EXPECT_FALSE(PQServiceEndpoints::notificationHost());
  EXPECT_FALSE(PQServiceEndpoints::analyticsHost());
  EXPECT_FALSE(PQServiceEndpoints::updateHost());
  EXPECT_EQ(pq_web_host(), "");

  // Removing a key differs from emptying it: a missing setting falls back to its default, while an
  // empty one keeps the service off. The defaults already apply here, before registerDefaults()
  // has been called.
  for (const auto& key : PQServiceEndpoints::hostKeys()) defaults->removeObject(key);
  EXPECT_EQ(pq_web_host(), "www.pressola.example");
  EXPECT_EQ(PQServiceEndpoints::webHost()->text, "www.pressola.example");
  EXPECT_EQ(PQServiceEndpoints::webStagingHost()->text, "staging.pressola.example");
  EXPECT_EQ(PQServiceEndpoints::notificationHost()->text, "notifications.pressola.example");
  EXPECT_EQ(PQServiceEndpoints::analyticsHost()->text, "collect.pressola.example");
  EXPECT_EQ(PQServiceEndpoints::updateHost()->text, "updates.pressola.example");
  EXPECT_EQ(PQServiceEndpoints::caFile(), "");

  defaults->setString(kPQWebHostKey, "127.0.0.1:8443");
  EXPECT_EQ(pq_web_host(), "127.0.0.1:8443");
  EXPECT_EQ(PQServiceEndpoints::webHost()->port, 8443);
  // A value with a scheme is refused as a whole, and the default does not step in for it.
  defaults->setString(kPQWebHostKey, "http://127.0.0.1");
  EXPECT_FALSE(PQServiceEndpoints::webHost());
  // A number is not converted to text and does not bring the default back either.
  defaults->setInteger(kPQWebHostKey, 5);
  EXPECT_EQ(pq_web_host(), "");
  defaults->setInteger(PQServiceEndpoints::kUpdateHostKey, 5);
  EXPECT_FALSE(PQServiceEndpoints::updateHost());

  // Registered defaults stand behind removed values.
  PQServiceEndpoints::registerDefaults();
  // Writing a value and removing it shows that the registered default comes back. stringForKey
  // reads the settings directly, so the answer comes from the registration and not from the
  // endpoint functions.
  defaults->setString(PQServiceEndpoints::kNotificationHostKey, "");
  defaults->removeObject(PQServiceEndpoints::kNotificationHostKey);
  EXPECT_EQ(defaults->stringForKey(PQServiceEndpoints::kNotificationHostKey), "notifications.pressola.example");
  EXPECT_EQ(defaults->stringForKey(PQServiceEndpoints::kCAFileKey), "");
}

}  // namespace
