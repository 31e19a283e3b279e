#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "pquikit/workspace.h"

namespace pq::test {

// A launcher that starts nothing and keeps what it was asked to start or show.
class RecordingLauncher : public pq::kit::Launcher {
 public:
  bool fileManagerAnswers = true;
  std::vector<QStringList> started;  // program first, then the arguments
  std::vector<QStringList> shownItems;

  bool startDetached(const QString& program, const QStringList& arguments) override {
    started.push_back(QStringList{program} + arguments);
    return true;
  }
  bool showItems(const QStringList& uris, const QString& startupId) override {
    EXPECT_TRUE(startupId.isEmpty());
    shownItems.push_back(uris);
    return fileManagerAnswers;
  }
};

}  // namespace pq::test
