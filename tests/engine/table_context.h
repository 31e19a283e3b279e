// A transcoder context set up just far enough for the table files: options,
// table fio slots, a source decompressor over a test JPEG and a compressor.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pq_codec.h"
#include "pq_fio.h"
#include "pq_table_files.h"
#include "pq_test_jpeg.h"
#include "pq_test_log.h"
#include "pqtrans.h"

namespace pqtest {

class TableContext {
 public:
  TableContext();
  ~TableContext();
  TableContext(const TableContext&) = delete;
  TableContext& operator=(const TableContext&) = delete;

  pqtrans* ctx() { return ctx_.get(); }
  pqtrans_opts& opts() { return opts_; }

  // Reads the header of a JPEG made from `params` into ctx()->srcinfo.
  bool open_source(const JpegParams& params);
  bool open_source_bytes(std::vector<uint8_t> jpeg);
  // Reads the source's coefficients and points ctx()->coefArrays at them.
  bool read_source_coefficients();
  const std::vector<uint8_t>& jpeg() const { return jpeg_; }
  // A compressor with the source's critical parameters, writing into out().
  bool open_compressor();
  jpeg_compress_struct* dst() { return &dst_; }
  pq_jpeg_outbuf& out() { return out_; }
  // Finishes the compressor; false on a codec error.
  bool finish_compressor();

  // The bytes written so far into one table fio slot (memory files).
  std::vector<uint8_t> slot_bytes(int slot, size_t count);
  // Writes raw bytes as the given table file, ready for reading.
  void put_file(int type, int role, const std::vector<uint8_t>& bytes);

  // Runs a callable under a codec trap; false when the codec took its error exit.
  template <typename F>
  bool guarded(F&& f);

  LogCapture log;

 private:
  static bool run_guarded(pq_jpeg_error* err, void (*fn)(void*), void* arg);

  std::unique_ptr<pqtrans> ctx_;
  pqtrans_opts opts_{};
  std::vector<uint8_t> jpeg_;
  jpeg_decompress_struct src_{};
  pq_jpeg_error src_err_{};
  bool src_open_ = false;
  jpeg_compress_struct dst_{};
  pq_jpeg_error dst_err_{};
  bool dst_open_ = false;
  pq_jpeg_outbuf out_{};
};

template <typename F>
bool TableContext::guarded(F&& f) {
  auto call = [](void* p) { (*static_cast<F*>(p))(); };
  return run_guarded(&dst_err_, call, &f);
}

std::vector<uint8_t> le16(std::initializer_list<int> values);

}  // namespace pqtest
