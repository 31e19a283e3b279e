/*
 * Checks which links the workspace opens and how it shows a file in its folder. A recording
 * launcher takes the place of real processes, so each test reads back the exact program and
 * arguments, or finds that nothing was started.
 */
#include "pquikit/workspace.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recording_launcher.h"

namespace {

using pq::kit::Workspace;
using pq::test::RecordingLauncher;

TEST(Workspace, OpensOnlyWebAndMailLinksAndHandsXdgOpenTheEncodedUrlAsItsOneArgument) {
  struct Case {
    std::string url;
    std::optional<QString> argument;  // none: refused, nothing started
  };
  // A refused link must give false and start nothing. The cases cover other schemes, a web link
  // without a host, and text with a leading dash, which a command could take for an option.
  const std::vector<Case> cases = {
      {"https://example.com/about", "https://example.com/about"},
      {"http://example.com/a?b=c#top", "http://example.com/a?b=c#top"},
      {"https://example.com/a%20b", "https://example.com/a%20b"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"https://example.com/a b", std::nullopt},  // a raw space does not parse strictly
      {"https:///no-host", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"-e https://example.com", std::nullopt},
      {"--help", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh launcher for each case keeps started free of earlier links.
    auto launcher = std::make_shared<RecordingLauncher>();
    Workspace workspace(launcher);
    EXPECT_EQ(workspace.openURL(c.url), c.argument.has_value()) << c.url;
    if (c.argument) {
      ASSERT_EQ(launcher->started.size(), 1u) << c.url;
      EXPECT_EQ(launcher->started.front(), (QStringList{"xdg-open", *c.argument})) << c.url;
    } else {
      EXPECT_TRUE(launcher->started.empty()) << c.url;
    }
  }
}

TEST(Workspace, RevealsAFileThroughTheFileManagerElseOpensItsFolder) {
  auto launcher = std::make_shared<RecordingLauncher>();
  Workspace workspace(launcher);
  const std::string path = "/photos/caf\xe9 #1.jpg";  // not UTF-8

  EXPECT_TRUE(workspace.revealFile(path));
  // The byte E9 is encoded as it stands, without a detour through UTF-8. The # must become %23, or
  // it would begin a fragment and cut the name short.
  EXPECT_EQ(launcher->shownItems, (std::vector<QStringList>{{"file:///photos/caf%E9%20%231.jpg"}}));
  EXPECT_TRUE(launcher->started.empty());

  // When the file manager does not answer, the parent folder is opened instead, and that still
  // counts as success.
  launcher->fileManagerAnswers = false;
  EXPECT_TRUE(workspace.revealFile(path));
  EXPECT_EQ(launcher->started, (std::vector<QStringList>{{"xdg-open", "file:///photos"}}));

  launcher->started.clear();
  // The parent of a file at the top is the root itself, so the folder must not come out empty.
  EXPECT_TRUE(workspace.revealFile("/top.jpg"));
  EXPECT_EQ(launcher->started, (std::vector<QStringList>{{"xdg-open", "file:///"}}));

  EXPECT_FALSE(workspace.revealFile("relative/x.jpg"));
}

}  // namespace
