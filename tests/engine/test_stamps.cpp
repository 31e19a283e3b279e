/*
 * The tests exercise the time-stamp slots kept inside a pqtrans context: starting a stamp claims a
 * slot and returns its index, ending it stores the elapsed time, and dumping it logs the result
 * and releases the slot. Each test builds its own context, so no slots carry over. Some checks
 * read the slot fields directly, because ending and dumping return nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "pq_test_log.h"
#include "pqtrans.h"

namespace {

std::unique_ptr<pqtrans> new_context() { return std::make_unique<pqtrans>(); }

TEST(TimeStamps, HundredSlotsThenMinusOne) {
  auto ctx = new_context();
  for (int i = 0; i < PQ_STAMP_SLOTS; ++i) ASSERT_EQ(pqtrans_stamp_begin(ctx.get(), "s"), i);
  // A full table is reported by -1 and the refused call is not counted, so the count stays at 100.
  EXPECT_EQ(pqtrans_stamp_begin(ctx.get(), "one too many"), -1);
  EXPECT_EQ(pqtrans_stamp_count(ctx.get()), 100);
  pqtrans_stamps_clear(ctx.get());
  EXPECT_EQ(pqtrans_stamp_count(ctx.get()), 0);
  EXPECT_EQ(pqtrans_stamp_begin(ctx.get(), nullptr), 0);
}

TEST(TimeStamps, LongNameKeepsItsTerminator) {
  auto ctx = new_context();
  // The name is filled with non-zero bytes first, so a terminator that was not written would show
  // up as a longer strlen.
  std::memset(ctx->stamps[0].name, 'z', sizeof ctx->stamps[0].name);
  const std::string name(300, 'n');
  ASSERT_EQ(pqtrans_stamp_begin(ctx.get(), name.c_str()), 0);
  EXPECT_EQ(std::strlen(ctx->stamps[0].name), 255u);
  EXPECT_EQ(std::string(ctx->stamps[0].name), name.substr(0, 255));
}

TEST(TimeStamps, DumpFreesTheSlotForReuse) {
  pqtest::LogCapture log;
  auto ctx = new_context();
  ASSERT_EQ(pqtrans_stamp_begin(ctx.get(), "first"), 0);
  ASSERT_EQ(pqtrans_stamp_begin(ctx.get(), "second"), 1);
  // With 0 as last argument the slot stays in use, and its times can still be read or dumped.
  pqtrans_stamp_end(ctx.get(), 0, 0);
  EXPECT_EQ(ctx->stamps[0].inUse, 1);
  EXPECT_GE(ctx->stamps[0].end, ctx->stamps[0].start);
  EXPECT_EQ(ctx->stamps[0].delta, ctx->stamps[0].end - ctx->stamps[0].start);
  // Emptied here so that the single entry expected below can only come from the dump.
  log.clear();
  dumpStamp(ctx.get(), 0, 2048);
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, 0);
  EXPECT_EQ(log.entries()[0].text, "dumpStamp[0] first: delta=" + std::to_string(ctx->stamps[0].delta) + "\n");
  EXPECT_EQ(ctx->stamps[0].inUse, 0);
  EXPECT_EQ(ctx->stamps[0].name[0], '\0');
  EXPECT_EQ(pqtrans_stamp_begin(ctx.get(), "third"), 0);
  // The count covers stamps started, not slots held: three were begun, though only two slots are
  // in use now.
  EXPECT_EQ(pqtrans_stamp_count(ctx.get()), 3);
}

TEST(TimeStamps, EndWithResetAndIgnoredIndices) {
  auto ctx = new_context();
  ASSERT_EQ(pqtrans_stamp_begin(ctx.get(), "a"), 0);
  // With 1 as last argument the slot is wiped and freed at once, without a dump.
  pqtrans_stamp_end(ctx.get(), 0, 1);
  EXPECT_EQ(ctx->stamps[0].inUse, 0);
  EXPECT_EQ(ctx->stamps[0].start, 0);
  // Index 100 is one past the last slot. These calls return nothing, so the proof is that slot 0
  // still works afterwards.
  pqtrans_stamp_end(ctx.get(), 100, 1);
  pqtrans_stamp_end(ctx.get(), -1, 1);
  dumpStamp(ctx.get(), 100, 0);
  dumpStamp(ctx.get(), -1, 0);
  pq_stamp out{};
  EXPECT_EQ(pqtrans_stamp_copy(ctx.get(), 100, &out), -1);
  ASSERT_EQ(pqtrans_stamp_begin(ctx.get(), "b"), 0);
  EXPECT_EQ(pqtrans_stamp_copy(ctx.get(), 0, &out), 0);
  EXPECT_STREQ(out.name, "b");
  EXPECT_EQ(out.inUse, 1);
}

}  // namespace
