/*
 * Swaps recording and default process activities in through the global setter, then checks that a
 * begin/end pair is recorded in order and that begin and end still work after a reset.
 */
#include <gtest/gtest.h>

#include <memory>

#include "pqplatform/localized_string.h"
#include "pqplatform/process_activity.h"

namespace {

TEST(ProcessActivity, TheRecordingFormKeepsEveryBeginAndEnd) {
  auto recording = std::make_shared<pq::RecordingProcessActivity>();
  pq::set_process_activity(recording);
  const auto token = pq::process_activity()->begin(0xFFFFFF, "file scan");
  EXPECT_EQ(recording->activeCount(), 1u);
  pq::process_activity()->end(token);
  EXPECT_EQ(recording->activeCount(), 0u);
  const auto entries = recording->entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].began);
  EXPECT_EQ(entries[0].options, 0xFFFFFFu);
  EXPECT_EQ(entries[0].reason, "file scan");
  EXPECT_FALSE(entries[1].began);
  // The end entry carries the token that begin returned, which is what ties the two records
  // together.
  EXPECT_EQ(entries[1].token, token);

  // The activity is global, so this also detaches the recorder before other tests run.
  pq::set_process_activity(nullptr);
  ASSERT_NE(pq::process_activity(), nullptr);  // the form that does nothing
  pq::process_activity()->end(pq::process_activity()->begin(0, "x"));
}

TEST(LocalizedString, TextsPassThroughTheirEnglishKey) {
  EXPECT_EQ(pq::localized_string("One photo was skipped"), "One photo was skipped");
}

}  // namespace
