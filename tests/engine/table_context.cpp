/*
 * Builds a small transcoder context that tests feed with JPEG bytes, table files and a compressor,
 * and tears it down again. The opened source is what coefficient reading works on and what the
 * compressor copies its parameters from. Codec errors jump back to the trap of the decompressor or
 * the compressor and turn into a false result, so a method that relies on a trap arms it again for
 * its own stack frame.
 */
#include "table_context.h"

#include <cstring>

namespace pqtest {

TableContext::TableContext() : ctx_(std::make_unique<pqtrans>()) {
  pqtrans_opts_set_defaults(&opts_);
  ctx_->opts = &opts_;
  pq_table_fios_clear(ctx_.get());
  ctx_->stage = STATE_TRS;
}

TableContext::~TableContext() {
  for (fio& f : ctx_->tableFios) fio_destroy(&f);
  if (dst_open_) jpeg_destroy_compress(&dst_);
  if (src_open_) jpeg_destroy_decompress(&src_);
  pq_jpeg_outbuf_free(&out_);
  pqtrans_opts_clear(&opts_);
}

bool TableContext::run_guarded(pq_jpeg_error* err, void (*fn)(void*), void* arg) {
  // The frame that called setjmp must still be live when the codec jumps, so fn runs inside this
  // one.
  if (setjmp(err->trap)) return false;
  fn(arg);
  return true;
}

bool TableContext::open_source(const JpegParams& params) { return open_source_bytes(make_jpeg(params)); }

bool TableContext::open_source_bytes(std::vector<uint8_t> jpeg) {
  // Held in a member because jpeg_mem_src reads the caller's buffer without copying it.
  jpeg_ = std::move(jpeg);
  if (jpeg_.empty()) return false;
  src_.err = pq_jpeg_error_init(&src_err_);
  jpeg_create_decompress(&src_);
  src_open_ = true;
  if (setjmp(src_err_.trap)) return false;
  jpeg_mem_src(&src_, jpeg_.data(), jpeg_.size());
  if (jpeg_read_header(&src_, TRUE) != JPEG_HEADER_OK) return false;
  ctx_->srcinfo = &src_;
  return true;
}

bool TableContext::read_source_coefficients() {
  if (!src_open_ || setjmp(src_err_.trap)) return false;
  jvirt_barray_ptr* arrays = jpeg_read_coefficients(&src_);
  if (!arrays) return false;
  for (int c = 0; c < src_.num_components && c < 4; c++) ctx_->coefArrays[c] = &arrays[c];
  return true;
}

bool TableContext::open_compressor() {
  dst_.err = pq_jpeg_error_init(&dst_err_);
  jpeg_create_compress(&dst_);
  dst_open_ = true;
  if (setjmp(dst_err_.trap)) return false;
  pq_jpeg_outbuf_dest(&dst_, &out_);
  if (src_open_) jpeg_copy_critical_parameters(&src_, &dst_);
  return true;
}

bool TableContext::finish_compressor() {
  if (setjmp(dst_err_.trap)) return false;
  jpeg_finish_compress(&dst_);
  return true;
}

std::vector<uint8_t> TableContext::slot_bytes(int slot, size_t count) {
  const fio& f = ctx_->tableFios[slot];
  if (!f.memBuf || static_cast<int64_t>(count) > f.memSize) return {};
  return std::vector<uint8_t>(f.memBuf, f.memBuf + count);
}

void TableContext::put_file(int type, int role, const std::vector<uint8_t>& bytes) {
  fio* f = pq_open_file(ctx_.get(), type, role, FIO_MODE_BIN, PQ_IO_WRITE);
  if (!f) return;
  f->write_buf(f, bytes.data(), static_cast<int64_t>(bytes.size()));
  fio_close(f);
}

std::vector<uint8_t> le16(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) {
    // Low byte first, keeping the low 16 bits: 300 gives 2C 01 and -3 gives FD FF.
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return out;
}

}  // namespace pqtest
