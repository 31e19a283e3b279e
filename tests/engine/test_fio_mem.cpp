/*
 * Drives fio records that sit on a memory buffer, calling their operations as function pointers
 * that take the record itself as first argument. One position is shared by reads, writes and
 * moves, so each expected value depends on the calls before it in the same test. Failures show in
 * three ways: a return of -1 or 0, the read_past_end flag, and messages caught by a LogCapture.
 * FioPtr holds the records made here, except in the last test, which calls fio_free itself.
 * Buffers are passed with a flag that says whether the fio frees them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fio_test_util.h"
#include "pq_test_log.h"

namespace {

TEST(FioMemory, WritesStopAtTheEndOfTheBuffer) {
  pqtest::LogCapture log;
  uint8_t buf[10] = {};
  FioPtr f(fio_new_over_buffer(buf, sizeof buf, 0));
  ASSERT_TRUE(f);
  ASSERT_EQ(f->set_pos(f.get(), 8), 0);
  EXPECT_EQ(f->write_short(f.get(), 0x12345), 0);  // low 16 bits, little-endian
  // 0x12345 is cut to 0x2345, so 0x45 goes to offset 8 and 0x23 to offset 9, which uses up the
  // buffer.
  EXPECT_EQ(buf[8], 0x45);
  EXPECT_EQ(buf[9], 0x23);
  EXPECT_EQ(f->get_pos(f.get()), 10);
  EXPECT_EQ(f->write_byte(f.get(), 1), -1);
  EXPECT_EQ(f->get_pos(f.get()), 10);
  // A position equal to the size is legal, since it is where a full write ends; 11 is the first
  // one refused.
  EXPECT_EQ(f->set_pos(f.get(), 10), 0);
  // The exact comparison below needs a log that holds nothing but the set_pos message.
  log.clear();
  EXPECT_EQ(f->set_pos(f.get(), 11), -1);
  EXPECT_EQ(log.text(), "fio_set_pos_mem - pos 11 > memSize 10\n");
  EXPECT_EQ(f->get_pos(f.get()), 10);
  EXPECT_EQ(f->set_pos(f.get(), -1), -1);

  ASSERT_EQ(f->set_pos(f.get(), 4), 0);
  const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  // Six bytes are left after position 4. The length 7 also exceeds the source array, so the
  // refusal has to come before any byte is copied.
  EXPECT_EQ(f->write_buf(f.get(), six, 7), -1);  // no room: nothing written
  EXPECT_EQ(buf[4], 0);
  EXPECT_EQ(f->write_buf(f.get(), six, 6), 0);
  EXPECT_EQ(buf[4], 1);
  // The full write ended at 10, so -3 leads to 7; from there +4 would be 11 and is refused.
  EXPECT_EQ(f->move_pos(f.get(), -3), 0);
  EXPECT_EQ(f->get_pos(f.get()), 7);
  EXPECT_EQ(f->move_pos(f.get(), 4), -1);
  EXPECT_EQ(f->get_size(f.get()), 10);
}

TEST(FioMemory, ReadsAndSignExtension) {
  uint8_t buf[40] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x12};
  FioPtr f(fio_new_over_buffer(buf, sizeof buf, 0));
  // The reads walk through offsets 0, 1, 3 and 5: FF as a signed byte is -1, FF FF is -1 signed
  // but 65535 unsigned, and 34 12 is 0x1234.
  EXPECT_EQ(f->read_byte(f.get()), -1);
  EXPECT_EQ(f->read_short(f.get()), -1);
  EXPECT_EQ(f->read_ushort(f.get()), 65535);
  EXPECT_EQ(f->read_ushort(f.get()), 0x1234);
  ASSERT_EQ(f->set_pos(f.get(), 10), 0);
  uint8_t dest[100];
  // A block read returns what is left, here 40 - 10 = 30, and then 0. The count already tells the
  // caller, so read_past_end stays 0.
  EXPECT_EQ(f->read_buf(f.get(), dest, 100), 30);
  EXPECT_EQ(f->read_buf(f.get(), dest, 100), 0);
  EXPECT_EQ(f->read_past_end, 0);
}

TEST(FioMemory, SingleValueReadersNeverPassTheEnd) {
  uint8_t buf[3] = {0x01, 0x02, 0x03};
  // Only the first byte belongs to the fio; the others must stay unread.
  FioPtr f(fio_new_over_buffer(buf, 1, 0));
  // Two bytes are needed and one is there: the result is 0 and the position does not move, so the
  // single byte can still be read below. As 0 is also a valid value, only read_past_end tells the
  // two apart.
  EXPECT_EQ(f->read_short(f.get()), 0);
  EXPECT_EQ(f->read_past_end, 1);
  EXPECT_EQ(f->get_pos(f.get()), 0);
  EXPECT_EQ(f->read_byte(f.get()), 1);
  EXPECT_EQ(f->read_byte(f.get()), 0);
  EXPECT_EQ(f->read_ushort(f.get()), 0);
  EXPECT_EQ(f->get_pos(f.get()), 1);
  ASSERT_EQ(f->set_pos(f.get(), 0), 0);
  // A successful set_pos clears the flag, so it covers the reads since the last seek.
  EXPECT_EQ(f->read_past_end, 0);

  FioPtr empty(fio_new_mem(FIO_MODE_BIN));
  EXPECT_EQ(empty->read_ushort(empty.get()), 0);
  EXPECT_EQ(empty->write_byte(empty.get(), 1), -1);
  EXPECT_EQ(empty->get_size(empty.get()), 0);
}

TEST(FioMemory, NameIsTheBufferAddressAndStays) {
  uint8_t buf[4];
  FioPtr f(fio_new_over_buffer(buf, 4, 0));
  char want[64];
  std::snprintf(want, sizeof want, "mem_buf_%p", static_cast<void*>(buf));
  const char* name = f->get_io_name(f.get());
  EXPECT_STREQ(name, want);
  // The 26 characters are the 8 of "mem_buf_", the "0x" and up to 16 hex digits of a 64-bit
  // address.
  EXPECT_LE(std::strlen(name), 26u);
  // This compares pointers, not text: a second call must hand back the same string, so that a
  // caller may keep it.
  EXPECT_EQ(f->get_io_name(f.get()), name);
  EXPECT_STREQ(fio_get_io_name(nullptr), "");
}

TEST(FioMemory, CopyIntoARepointedFio) {
  std::vector<uint8_t> src(100000);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7);
  FioPtr in(fio_new_over_buffer(src.data(), static_cast<int64_t>(src.size()), 0));
  FioPtr out(fio_new_mem(FIO_MODE_BIN));
  // Comes from malloc because the 1 passed to fio_reset_mem gives the buffer to the fio; the test
  // must not free it itself.
  auto* dst = static_cast<uint8_t*>(std::malloc(src.size()));
  ASSERT_NE(dst, nullptr);
  fio_reset_mem(out.get(), dst, static_cast<int64_t>(src.size()), 1, FIO_MODE_BIN);
  EXPECT_EQ(out->copy(out.get(), in.get()), 0);
  EXPECT_EQ(std::memcmp(dst, src.data(), src.size()), 0);
  EXPECT_EQ(out->get_pos(out.get()), static_cast<int64_t>(src.size()));

  // A target too small for the rest of the source fails instead of passing a short copy.
  uint8_t small[10];
  FioPtr tiny(fio_new_over_buffer(small, sizeof small, 0));
  // The first copy left the source at its end, and copying starts at the current position; without
  // the rewind there would be nothing left to overflow the small target.
  in->set_pos(in.get(), 0);
  EXPECT_EQ(tiny->copy(tiny.get(), in.get()), -1);

  pqtest::LogCapture log;
  EXPECT_EQ(fio_copy(nullptr, in.get()), -1);
  ASSERT_FALSE(log.entries().empty());
  EXPECT_EQ(log.entries().back().level, 16);
}

TEST(FioMemory, ResetLeavesTheOldBufferToItsOwner) {
  auto* first = static_cast<uint8_t*>(std::malloc(8));
  FioPtr f(fio_new_over_buffer(first, 8, 0));
  f->get_io_name(f.get());  // builds a name, which the reset frees
  uint8_t second[4] = {9, 8, 7, 6};
  fio_reset_mem(f.get(), second, 4, 0, FIO_MODE_BIN);
  EXPECT_EQ(f->fname, nullptr);
  EXPECT_EQ(f->get_size(f.get()), 4);
  EXPECT_EQ(f->read_byte(f.get()), 9);
  // The fio was created with 0 as its owner flag, so the reset must not have freed this block; if
  // it had, this would be a double free.
  std::free(first);
  // A null buffer counts as size 0, whatever size is passed with it.
  fio_reset_mem(f.get(), nullptr, 5, 0, FIO_MODE_BIN);
  EXPECT_EQ(f->get_size(f.get()), 0);
}

TEST(FioMemory, TextModeNeedsAStream) {
  FioPtr f(fio_new_mem(FIO_MODE_TXT));
  EXPECT_EQ(f->write_byte(f.get(), 1), -1);
  EXPECT_EQ(f->print(f.get(), "x"), -1);
  EXPECT_EQ(f->read_short(f.get()), 0);
}

TEST(FioMemory, NullAndWrongKindMessages) {
  pqtest::LogCapture log;
  // These functions are called by name because a null fio has no operation pointers to go through.
  EXPECT_EQ(fio_get_size_mem(nullptr), 0);
  EXPECT_EQ(fio_get_pos_mem(nullptr), -1);
  EXPECT_EQ(fio_set_pos_mem(nullptr, 0), -1);
  EXPECT_EQ(fio_move_pos(nullptr, 0), -1);
  EXPECT_EQ(fio_get_size_file(nullptr), 0);
  EXPECT_EQ(fio_get_pos_file(nullptr), -1);
  EXPECT_EQ(fio_set_pos_file(nullptr, 0), -1);
  // A file record without a stream: it is the wrong kind for the memory functions and not open for
  // the file ones, and each case has its own message.
  FioPtr file(fio_new_file(nullptr, FIO_MODE_BIN));
  EXPECT_EQ(fio_get_size_mem(file.get()), 0);
  EXPECT_EQ(file->get_size(file.get()), 0);
  EXPECT_EQ(file->get_pos(file.get()), -1);
  EXPECT_EQ(file->set_pos(file.get(), 0), -1);
  for (const char* m : {"fio_get_size_mem - fio is null\n", "fio_get_pos_mem - fio is null\n",
                        "fio_set_pos_mem - fio is null\n", "fio_move_pos - fio is null\n",
                        "fio_get_size_file - fio is null\n", "fio_get_pos_file - fio is null\n",
                        "fio_set_pos_file - fio is null\n", "fio_get_size_mem - fio is not a memory buffer\n",
                        "fio_get_size_file - fio is not open\n", "fio_get_pos_file - fio->f is null\n",
                        "fio_set_pos_file - fio->f is null\n"}) {
    EXPECT_EQ(log.count(m), 1) << m;
  }

  FioPtr bare(fio_new());
  EXPECT_EQ(bare->read_byte(bare.get()), 0);  // operations exist even on a bare record
  fio_free(nullptr);
  fio_close(nullptr);
  fio_destroy(nullptr);
}

TEST(FioMemory, FreeReleasesAnOwnedBuffer) {
  auto* owned = static_cast<uint8_t*>(std::malloc(16));
  fio* f = fio_new_over_buffer(owned, 16, 1);
  f->get_io_name(f);
  fio_free(f);  // the sanitizer tree reports a leak otherwise
}

}  // namespace
