#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTest>

namespace pq::test {

// Runs xdotool with the arguments while the event loop turns; its output.
inline QString xdotool(const QStringList& arguments) {
  QProcess process;
  process.start("xdotool", arguments);
  EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000)) << "xdotool hangs";
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace pq::test
