/*
 * Exercises the file-backed fio stream on real files, in binary and text mode. Each test opens a
 * stream by path, works through its function pointers, and then compares the file's contents with
 * the expected bytes or text. In text mode, fields set on the stream before write_buf decide how
 * items are read from the buffer and laid out. Refused calls are checked through their return
 * value and the captured log.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fio_test_util.h"
#include "pq_test_log.h"

namespace {

using FioFile = FioTempDir;

TEST_F(FioFile, BinaryRoundTripOnDisk) {
  const std::string p = path("data.bin");
  {
    // The writer lives in an inner block so that it is closed, and its buffered bytes are on disk,
    // before the file is read.
    FioPtr w(pq_open_file_path(p.c_str(), FIO_MODE_BIN, PQ_IO_WRITE));
    ASSERT_TRUE(w);
    EXPECT_STREQ(w->get_io_name(w.get()), p.c_str());
    // Values are stored low byte first: -1 gives FF, -2 gives FE FF and 0xBEEF gives EF BE. With
    // the four letters that makes 1 + 2 + 2 + 4 = 9 bytes.
    EXPECT_EQ(w->write_byte(w.get(), -1), 0);
    EXPECT_EQ(w->write_short(w.get(), -2), 0);
    EXPECT_EQ(w->write_ushort(w.get(), 0xBEEF), 0);
    const char text[] = "tail";
    EXPECT_EQ(w->write_buf(w.get(), text, 4), 0);
    EXPECT_EQ(w->print(w.get(), "ignored %d", 1), 0);  // binary mode prints nothing
    EXPECT_EQ(w->get_pos(w.get()), 9);
  }
  EXPECT_EQ(slurp(p), std::string("\xFF\xFE\xFF\xEF\xBE" "tail", 9));

  FioPtr r(pq_open_file_path(p.c_str(), FIO_MODE_BIN, PQ_IO_READ));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_size(r.get()), 9);
  EXPECT_EQ(r->read_byte(r.get()), -1);
  EXPECT_EQ(r->read_short(r.get()), -2);
  EXPECT_EQ(r->read_ushort(r.get()), 0xBEEF);
  EXPECT_EQ(r->get_pos(r.get()), 5);
  EXPECT_EQ(r->get_size(r.get()), 9);  // measuring keeps the position
  EXPECT_EQ(r->get_pos(r.get()), 5);
  char tail[10] = {};
  // Asking for 10 bytes with 4 left returns 4. The zeroed buffer ends the string for the
  // comparison.
  EXPECT_EQ(r->read_buf(r.get(), tail, 10), 4);
  EXPECT_STREQ(tail, "tail");
  // A read past the end returns 0, which could also be real data, so read_past_end is what tells
  // them apart. Setting the position clears it.
  EXPECT_EQ(r->read_short(r.get()), 0);
  EXPECT_EQ(r->read_past_end, 1);
  EXPECT_EQ(r->set_pos(r.get(), 1), 0);
  EXPECT_EQ(r->read_past_end, 0);
  // Moves relative to the current position, from 1 to 3, where 0xBEEF starts.
  EXPECT_EQ(r->move_pos(r.get(), 2), 0);
  EXPECT_EQ(r->read_ushort(r.get()), 0xBEEF);
}

TEST_F(FioFile, ReadErrorIsReported) {
  const std::string p = path("w.bin");
  FioPtr w(pq_open_file_path(p.c_str(), FIO_MODE_BIN, PQ_IO_WRITE));
  ASSERT_TRUE(w);
  pqtest::LogCapture log;
  char buf[4];
  EXPECT_EQ(w->read_buf(w.get(), buf, 4), -1);  // a write-only stream cannot be read
  EXPECT_TRUE(log.contains("frdb_buf - error no ")) << log.text();
  EXPECT_TRUE(log.contains(p));
}

TEST_F(FioFile, TextLayoutOfWriteBuf) {
  const std::string p = path("t.txt");
  FioPtr w(pq_open_file_path(p.c_str(), FIO_MODE_TXT, PQ_IO_WRITE));
  ASSERT_TRUE(w);
  uint8_t items[32];
  for (int i = 0; i < 16; ++i) {
    // Each item is a low byte followed by a zero high byte, so the 32 bytes read as the 16-bit
    // values 1 to 16.
    items[2 * i] = static_cast<uint8_t>(i + 1);
    items[2 * i + 1] = 0;
  }
  w->items_per_line = 8;
  w->lines_per_block = 8;
  w->item_fmt = "%04x ";
  w->block_labels = 0;
  w->item_type = FIO_ITEM_U16;
  EXPECT_EQ(w->write_buf(w.get(), items, 32), 0);
  // The stream is still open, so its buffer must be flushed before the file is read by path.
  std::fflush(w->f);
  EXPECT_EQ(slurp(p),
            "0001 0002 0003 0004 0005 0006 0007 0008 \n"
            "0009 000a 000b 000c 000d 000e 000f 0010 \n");
}

TEST_F(FioFile, TextBlocksAreLabelledFromZeroEveryCall) {
  const std::string p = path("b.txt");
  FioPtr w(pq_open_file_path(p.c_str(), FIO_MODE_TXT, PQ_IO_WRITE));
  ASSERT_TRUE(w);
  int16_t block[64];
  for (int i = 0; i < 64; ++i) block[i] = static_cast<int16_t>(i - 1);
  w->items_per_line = 8;
  w->lines_per_block = 8;
  w->item_fmt = "%d ";
  w->block_labels = 1;
  w->item_type = FIO_ITEM_S16;
  ASSERT_EQ(w->write_buf(w.get(), block, sizeof block), 0);
  // 16 bytes are 8 items, a single line. The label is "Block 0" again because numbering starts
  // over with each call.
  ASSERT_EQ(w->write_buf(w.get(), block, 16), 0);
  std::fflush(w->f);
  std::string want = "Block 0\n";
  for (int line = 0; line < 8; ++line) {
    for (int k = 0; k < 8; ++k) want += std::to_string(line * 8 + k - 1) + " ";
    want += "\n";
  }
  want += "Block 0\n-1 0 1 2 3 4 5 6 \n";
  EXPECT_EQ(slurp(p), want);
}

TEST_F(FioFile, TextOddByteCountFailsAndWritesNothing) {
  const std::string p = path("odd.txt");
  FioPtr w(pq_open_file_path(p.c_str(), FIO_MODE_TXT, PQ_IO_WRITE));
  ASSERT_TRUE(w);
  w->item_type = FIO_ITEM_S16;
  pqtest::LogCapture log;
  uint8_t three[3] = {1, 2, 3};
  // Three bytes can't be split into 2-byte items, and the size is checked before anything is
  // written.
  EXPECT_EQ(w->write_buf(w.get(), three, 3), -1);
  EXPECT_EQ(log.text(), "buffer size (3) at odds with item size (2)\n");
  // An unknown item type is refused even though the size is even.
  w->item_type = 9;
  EXPECT_EQ(w->write_buf(w.get(), three, 2), -1);
  // In text mode the number is printed in decimal on its own line, so 300 isn't cut down to a
  // byte.
  EXPECT_EQ(w->write_byte(w.get(), 300), 0);
  EXPECT_EQ(w->print(w.get(), "[%s]", "p"), 0);
  EXPECT_EQ(w->read_byte(w.get()), 0);
  std::fflush(w->f);
  EXPECT_EQ(slurp(p), "300\n[p]");
}

// An invalid mode, an invalid role and a missing file each give null and leave their own log line.
TEST_F(FioFile, ExplicitPathRefusals) {
  pqtest::LogCapture log;
  EXPECT_EQ(pq_open_file_path(path("x").c_str(), 3, PQ_IO_READ), nullptr);
  EXPECT_TRUE(log.contains("open_file - invalid mode_flag 3\n"));
  EXPECT_EQ(pq_open_file_path(path("x").c_str(), FIO_MODE_BIN, 2), nullptr);
  EXPECT_TRUE(log.contains("open_file - invalid io_role_flag 2\n"));
  EXPECT_EQ(pq_open_file_path(path("missing").c_str(), FIO_MODE_BIN, PQ_IO_READ), nullptr);
  EXPECT_TRUE(log.contains("file=0\n"));
}

TEST_F(FioFile, CloseAndRemove) {
  const std::string p = path("gone.bin");
  fio* f = pq_open_file_path(p.c_str(), FIO_MODE_BIN, PQ_IO_WRITE);
  ASSERT_NE(f, nullptr);
  // This closes the stream and deletes the file but leaves the fio itself allocated, with f set to
  // null, so fio_free is still needed.
  fio_close_remove(f);
  EXPECT_EQ(f->f, nullptr);
  EXPECT_FALSE(std::filesystem::exists(p));
  fio_free(f);
}

}  // namespace
