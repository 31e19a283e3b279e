/*
 * Drives pq_open_file, which turns a file type, role, mode and direction into one slot of the
 * context's tableFios and opens it in memory or, with op_mem_files at 0, on disk. Opening the same
 * table again returns the same record, so state carries over from one call to the next. For a
 * memory file, fio_close keeps the contents for a later read, while fio_destroy drops them. A read
 * therefore succeeds only after a write to that slot. Context supplies the options and releases
 * the slots when a test ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fio_test_util.h"
#include "pq_test_jpeg.h"
#include "pq_test_log.h"
#include "pqtrans.h"

namespace {

// A transcoder context with default options, its table fios destroyed at the end.
struct Context {
  // Declared before ctx, which keeps a pointer to it; members are destroyed in reverse order, so
  // the options outlive the transcoder.
  pqtrans_opts opts{};
  std::unique_ptr<pqtrans> ctx = std::make_unique<pqtrans>();
  Context() {
    pqtrans_opts_set_defaults(&opts);
    ctx->opts = &opts;
    // The destructor hands every slot to fio_destroy, opened or not, so the slots need a defined
    // state from the start.
    pq_table_fios_clear(ctx.get());
  }
  ~Context() {
    // The records are elements of the context, so only what they hold is released here; their own
    // memory goes with ctx.
    for (fio& f : ctx->tableFios) fio_destroy(&f);
    pqtrans_opts_clear(&opts);
  }
  pqtrans* get() { return ctx.get(); }
};

TEST(OpenTableFile, BadFlagsAreRefusedInOrder) {
  // Rows carry several bad flags at once, and the message shows which check comes first: type,
  // then mode, role and io. The second row has a bad mode, role and io, and reports the mode.
  struct Case {
    int type, role, mode, io;
    const char* message;
  } cases[] = {
      {48, 4, 3, 2, "open_file - invalid type_flag 48\n"},
      {16, 5, 3, 2, "open_file - invalid mode_flag 3\n"},
      {16, 5, 1, 2, "open_file - invalid role_flag 5\n"},
      {16, 4, 1, 2, "open_file - invalid io_role_flag 2\n"},
  };
  Context c;
  c.get()->errorCode = 0;
  for (const Case& k : cases) {
    pqtest::LogCapture log;
    log.clear();
    EXPECT_EQ(pq_open_file(c.get(), k.type, k.role, k.mode, k.io), nullptr);
    EXPECT_EQ(log.text(), k.message);
  }
  // A refused flag is logged but leaves errorCode alone, unlike the failed allocation tested
  // further down.
  EXPECT_EQ(c.get()->errorCode, 0);
}

TEST(OpenTableFile, MemoryFileIsWrittenThenReadThroughTheSameRecord) {
  Context c;
  pqtest::LogCapture log;
  // Nothing has been written to this slot yet, so a read has no memory file to find.
  EXPECT_EQ(pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_INP, FIO_MODE_BIN, PQ_IO_READ), nullptr);
  EXPECT_TRUE(log.contains("open_file failed: jpeg_file.qnt.inp.bin\n"));
  EXPECT_TRUE(log.contains(
      "open_file() failed. name:jpeg_file.qnt.inp.bin mode:rb, Memory file - not exist in memory \n"));

  fio* w = pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_INP, FIO_MODE_BIN, PQ_IO_WRITE);
  // The caller gets a pointer into the context, not a record of its own, so it must be closed or
  // destroyed but not passed to fio_free.
  ASSERT_EQ(w, &c.get()->tableFios[PQ_TABLE_QNT_INP]);
  EXPECT_STREQ(w->get_io_name(w), "jpeg_file.qnt.inp.bin");
  EXPECT_EQ(w->is_mem, 1);
  EXPECT_EQ(w->items_per_line, 8);
  EXPECT_STREQ(w->item_fmt, "%04x ");
  EXPECT_EQ(w->item_type, FIO_ITEM_U16);
  EXPECT_EQ(w->write_short(w, 1), 0);
  EXPECT_EQ(w->write_short(w, 16), 0);
  // Closing keeps the buffer; the read below depends on that.
  fio_close(w);

  fio* r = pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_INP, FIO_MODE_BIN, PQ_IO_READ);
  ASSERT_EQ(r, w);
  EXPECT_EQ(r->get_pos(r), 0);
  // For a memory file the size is that of the whole buffer, not the 4 bytes written, so a reader
  // can't find the end of the data from it.
  EXPECT_EQ(r->get_size(r), 1048576);
  EXPECT_EQ(r->read_short(r), 1);
  EXPECT_EQ(r->read_short(r), 16);
  EXPECT_EQ(r->read_short(r), 0);  // the unwritten rest is zero-filled
  EXPECT_TRUE(log.contains("open_file success: jpeg_file.qnt.inp.bin\n"));
  fio_close(r);

  // Destroying drops the buffer, so the slot is back to the state in which a read fails.
  fio_destroy(r);
  EXPECT_EQ(r->f, nullptr);
  EXPECT_EQ(r->memBuf, nullptr);
  EXPECT_EQ(pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_INP, FIO_MODE_BIN, PQ_IO_READ), nullptr);
}

TEST(OpenTableFile, WritingAgainReplacesTheBuffer) {
  Context c;
  fio* w = pq_open_file(c.get(), PQ_FILE_HUF, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_WRITE);
  ASSERT_NE(w, nullptr);
  // Leaves a 7 at offset 0, so that the 0 read below proves the second open started on fresh
  // contents.
  w->write_byte(w, 7);
  // Without fio_destroy in between: the first buffer must be released (the sanitizer tree
  // sees a leak otherwise) and the new file starts empty.
  fio* again = pq_open_file(c.get(), PQ_FILE_HUF, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_WRITE);
  ASSERT_EQ(again, w);
  EXPECT_EQ(again->get_pos(again), 0);
  EXPECT_EQ(again->read_byte(again), 0);
}

TEST(OpenTableFile, FailedReopenLeavesTheRecordReleasable) {
  Context c;
  fio* w = pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_WRITE);
  ASSERT_NE(w, nullptr);
  fio_close(w);  // frees the name; the memory file stays
  // The option call accepts a base name of 1024 characters; it is the open using it that fails,
  // although the memory file is still there.
  ASSERT_EQ(pqtrans_opts_set_base_name(&c.opts, std::string(1024, 'b').c_str()), 0);
  EXPECT_EQ(pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_READ), nullptr);
  // The failed open must leave is_mem set, because fio_destroy goes by the record's state to
  // decide how to release it.
  EXPECT_EQ(w->is_mem, 1);
  fio_destroy(w);  // must free the buffer, never treat the marker as a stream
  EXPECT_EQ(w->f, nullptr);

  // A slot that held a memory file becomes a plain disk file when files go to disk.
  ASSERT_EQ(pqtrans_opts_set_base_name(&c.opts, "/nonexistent-dir/x"), 0);
  w = pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_WRITE);
  ASSERT_NE(w, nullptr);
  fio_close(w);
  c.opts.op_mem_files = 0;
  EXPECT_EQ(pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_READ), nullptr);
  // Even though the open fails, the slot has already given up its memory buffer and become a disk
  // record.
  EXPECT_EQ(w->is_mem, 0);
  EXPECT_EQ(w->memBuf, nullptr);
}

TEST(OpenTableFile, DctSizeFollowsTheSourceBlocks) {
  Context c;
  pqtest::JpegParams params;  // 64 x 64, 4:2:0: 64 + 16 + 16 blocks
  const auto jpeg = pqtest::make_jpeg(params);
  jpeg_decompress_struct src;
  jpeg_error_mgr jerr;
  src.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&src);
  jpeg_mem_src(&src, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  ASSERT_EQ(jpeg_read_header(&src, TRUE), JPEG_HEADER_OK);
  c.get()->srcinfo = &src;
  fio* w = pq_open_file(c.get(), PQ_FILE_DCT, PQ_ROLE_INP, FIO_MODE_BIN, PQ_IO_WRITE);
  ASSERT_NE(w, nullptr);
  // 64 x 64 pixels give 8 x 8 luma blocks and 4 x 4 for each chroma component, 96 in all. At 128
  // bytes a block plus 3072 that is 15360.
  EXPECT_EQ(w->get_size(w), 3072 + 128 * 96);
  EXPECT_STREQ(w->get_io_name(w), "jpeg_file.dct.inp.bin");

  // Only as many saved records as were copied count for the compressor's components.
  c.get()->srcinfo = nullptr;
  jpeg_compress_struct dst;
  std::memset(&dst, 0, sizeof dst);
  dst.num_components = 3;
  c.get()->dstinfo = &dst;
  // Three components are announced but one record is available, so only the 64 luma blocks count:
  // 3072 + 8192 = 11264.
  c.get()->compInfoCount = 1;
  c.get()->compInfo = src.comp_info;
  fio* o = pq_open_file(c.get(), PQ_FILE_DCT, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_WRITE);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->get_size(o), 3072 + 128 * 64);

  // The DCT output re-opened while it exists takes the input's size.
  pqtest::LogCapture log;
  o = pq_open_file(c.get(), PQ_FILE_DCT, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_WRITE);
  ASSERT_NE(o, nullptr);
  // The same call now yields 15360 instead of 11264, because the size comes from the DCT input
  // slot opened above.
  EXPECT_EQ(o->get_size(o), 3072 + 128 * 96);
  EXPECT_TRUE(log.contains("pq_open_file() AR pqtrans->gdct_inp.get_size() mem_size=15360\n"));

  // Both pointers lead to objects that end before the Context does, and comp_info belongs to src,
  // so they are cleared before src is destroyed.
  c.get()->dstinfo = nullptr;
  c.get()->compInfo = nullptr;
  jpeg_destroy_decompress(&src);
}

TEST(OpenTableFile, AllocationFailureSetsError32) {
  Context c;
  jpeg_component_info huge{};
  // 2^20 x 2^20 blocks of 128 bytes are 2^47 bytes, or 137438953472 KB; the extra 3072 bytes add 3
  // KB and give the figure in the message. The product does not fit in 32 bits.
  huge.width_in_blocks = 1u << 20;
  huge.height_in_blocks = 1u << 20;
  jpeg_decompress_struct src;
  std::memset(&src, 0, sizeof src);
  src.num_components = 1;
  src.comp_info = &huge;
  c.get()->srcinfo = &src;
  pqtest::LogCapture log;
  EXPECT_EQ(pq_open_file(c.get(), PQ_FILE_DCT, PQ_ROLE_INP, FIO_MODE_BIN, PQ_IO_WRITE), nullptr);
  EXPECT_EQ(c.get()->errorCode, 32);
  EXPECT_TRUE(log.contains("memory allocation of 137438953475 KB failed!!!\n")) << log.text();
  // After the failure the slot must not look open, since the Context destructor still passes it to
  // fio_destroy.
  EXPECT_EQ(c.get()->tableFios[PQ_TABLE_DCT_INP].f, nullptr);
  c.get()->srcinfo = nullptr;
}

using OpenTableFileOnDisk = FioTempDir;

TEST_F(OpenTableFileOnDisk, BinaryAndTextFiles) {
  Context c;
  c.opts.op_mem_files = 0;
  const std::string base = path("jpeg_file");
  ASSERT_EQ(pqtrans_opts_set_base_name(&c.opts, base.c_str()), 0);

  pqtest::LogCapture log;
  EXPECT_EQ(pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_READ), nullptr);
  EXPECT_TRUE(log.contains("No such file or directory")) << log.text();

  fio* w = pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_WRITE);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->is_mem, 0);
  w->write_short(w, 1);
  w->write_short(w, 0x1000);
  fio_close(w);
  // The explicit length 4 is needed because the expected bytes contain zeros. Each short is stored
  // low byte first, so 0x1000 becomes 00 10.
  EXPECT_EQ(slurp(base + ".qnt.out.bin"), std::string("\x01\x00\x00\x10", 4));

  fio* r = pq_open_file(c.get(), PQ_FILE_QNT, PQ_ROLE_OUT, FIO_MODE_BIN, PQ_IO_READ);
  ASSERT_NE(r, nullptr);
  // On disk the size is the real 4 bytes, unlike the fixed buffer size of a memory file.
  EXPECT_EQ(r->get_size(r), 4);
  EXPECT_EQ(r->read_short(r), 1);
  EXPECT_EQ(r->read_short(r), 0x1000);
  fio_close(r);

  fio* t = pq_open_file(c.get(), PQ_FILE_HUF, PQ_ROLE_INP, FIO_MODE_TXT, PQ_IO_WRITE);
  ASSERT_NE(t, nullptr);
  t->print(t, "Number of tables: ");
  // In text mode the number is written as decimal digits, not as two bytes.
  t->write_short(t, 2);
  fio_close(t);
  EXPECT_EQ(slurp(base + ".huf.inp.txt"), "Number of tables: 2\n");
}

}  // namespace
