// Library handle, inputs, outputs, the status table and the small helpers of the interface.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pq_fio.h"
#include "pq_lib_internal.h"
#include "pq_alloc.h"
#include "pq_lib_seams.h"
#include "pq_log.h"
#include "pq_opts.h"
#include "pqlib.h"
#include "pqtrans.h"
#include "pqtrans_api.h"

extern "C" {

// Returns 0 or -1. On failure the caller still has to clear and free the record.
int pqlib_context_init(pqtrans_opts* opts, const pqlib_callbacks* callbacks) {
  pqlib_log_fn log = callbacks != nullptr ? callbacks->log : nullptr;
  if (log != nullptr) pq_log_set_level(1);
  if (pqlib_init(log) != 0) {
    pqlib_message(1, "FATAL: Error initializing pqlib\n");
    return -1;
  }
  if (pqtrans_opts_set_defaults(opts) != 0) return -1;
  // Set after the defaults, which could otherwise overwrite it.
  opts->op_shc = 1;
  return 0;
}

// The handle is the options record itself. On failure *out stays null and nothing is left to free.
int pqlib_context_create_with_log(pqlib_handle* out, const pqlib_callbacks* callbacks) {
  if (out == nullptr) return PQLIB_BAD_ARGUMENT;
  *out = nullptr;
  // Zeroed, because a failed start reaches pqtrans_opts_clear before the defaults have been set.
  auto* opts = static_cast<pqtrans_opts*>(pq_calloc(1, sizeof(pqtrans_opts)));
  if (opts == nullptr) return PQLIB_FAILURE;
  int r = pqlib_context_init(opts, callbacks);
  if (r != 0) {
    pqtrans_opts_clear(opts);
    std::free(opts);
    return r;
  }
  *out = opts;
  return PQLIB_OK;
}

int pqlib_context_create(pqlib_handle* out) { return pqlib_context_create_with_log(out, nullptr); }

void pqlib_context_free(pqlib_handle handle) {
  if (handle == nullptr) return;
  pqtrans_opts_clear(handle);
  std::free(handle);
  pqlib_fini();
}

// The input only borrows the bytes: the caller must keep them alive and unchanged while the input
// is in use.
void pqlib_input_init(pqlib_input* input, pqlib_handle handle, const void* data, uint64_t size) {
  input->handle = handle;
  input->data = static_cast<const unsigned char*>(data);
  input->size = size;
  input->error = 0;
  input->cached = nullptr;
  input->used = 0;
}

// On failure *out is not written. A created input is freed with pqlib_input_free.
int pqlib_input_create(pqlib_handle handle, const void* data, uint64_t size, pqlib_input** out) {
  if (handle == nullptr || data == nullptr || size == 0 || out == nullptr) return PQLIB_BAD_ARGUMENT;
  auto* input = static_cast<pqlib_input*>(pq_calloc(1, sizeof(pqlib_input)));
  if (input == nullptr) return PQLIB_OUT_OF_MEMORY;
  pqlib_input_init(input, handle, data, size);
  *out = input;
  return PQLIB_OK;
}

// Also frees a transcoder left by a decode session that no recompress call has taken. The source
// bytes stay with the caller.
void pqlib_input_free(pqlib_input* input) {
  if (input == nullptr) return;
  pqlib_release_transcoder(input->cached);
  std::free(input);
}

// Scan results below -1 are folded into PQLIB_FAILURE; -1 and non-negative results pass through
// unchanged.
int pqlib_image_info(pqlib_input* input, tagpqIMGINFO* info) {
  if (input == nullptr) return PQLIB_BAD_ARGUMENT;
  int r = pqlib_read_image_info(input, info);
  return r < -1 ? PQLIB_FAILURE : r;
}

void pqlib_free(void* pointer) { std::free(pointer); }
void pqlib_buffer_free(void* pointer) { pqlib_free(pointer); }

void pqlib_output_free(pqlib_output* output) {
  if (output == nullptr) return;
  std::free(output->data);
  std::free(output);
}

pqlib_output* pqlib_output_alloc(void) {
  return static_cast<pqlib_output*>(pq_calloc(1, sizeof(pqlib_output)));
}

// Turns the engine's codes into interface statuses: 30 becomes PQLIB_OUT_OF_MEMORY, 39 becomes
// PQLIB_HIGHLY_COMPRESSED, and a code not listed becomes PQLIB_FAILURE.
int pqlib_error_code(int code) {
  switch (code) {
    case 0: return PQLIB_OK;
    case 2: case 16: case 19: case 25: case 26: case 29: case 30: case 32: case 33: case 34:
    case 35: case 42:
      return PQLIB_OUT_OF_MEMORY;
    case 3: return PQLIB_BAD_ARGUMENT;
    case 36: return PQLIB_NOT_SUPPORTED;
    case 39: case 32807: return PQLIB_HIGHLY_COMPRESSED;
    default: return PQLIB_FAILURE;
  }
}

// The starting values ask for full size: 100 percent needs no resize.
void pqlib_recompress_params_init(pqlib_recompress_params* params) {
  params->percent = 100;
  params->active = 1;
  params->quality = 0;
}

int pqlib_recompress_params_valid(const pqlib_recompress_params* params) {
  return params != nullptr && pqlib_percent_is_valid(params->percent) &&
         pqlib_quality_is_valid(params->quality);
}

// NaN is rejected too, since it fails both comparisons.
int pqlib_scale_is_valid(float scale) { return scale > 0.0f && scale <= 1.0f; }

// Fractions are cut, not rounded: 0.555 gives 55. A tiny valid scale such as 0.005 gives 0, which
// pqlib_percent_is_valid then rejects; an invalid scale gives -1.
int pqlib_scale_to_percent(float scale) {
  if (!pqlib_scale_is_valid(scale)) return -1;
  float percent = std::trunc(scale * 100.0f);
  if (!(percent > 0.0f)) return 0;
  return percent > 100.0f ? 100 : static_cast<int>(percent);
}

int pqlib_quality_is_valid(int level) { return level >= 0 && level <= 2; }
int pqlib_percent_needs_resize(int percent) { return percent < 100; }
int pqlib_percent_is_valid(int percent) { return percent >= 1 && percent <= 100; }

void pqlib_buffer_init(pqlib_input* buffer) { std::memset(buffer, 0, sizeof *buffer); }

// Unlike pqlib_input_free, this frees the data, so it is only for buffers whose bytes came from
// the library's allocator. Clearing the pointer makes a second call harmless.
void pqlib_buffer_release(pqlib_input* buffer) {
  if (buffer == nullptr) return;
  std::free(const_cast<unsigned char*>(buffer->data));
  buffer->data = nullptr;
  buffer->size = 0;
}

int pqlib_buffer_is_valid(const pqlib_input* buffer) {
  return buffer != nullptr && buffer->handle != nullptr && buffer->data != nullptr && buffer->size != 0;
}

int pqlib_always_true(void) { return 1; }

// The prefix and eight digits take 10 characters and must fit within limit: with limit 64 a prefix
// at offset 54 is accepted, at 55 the result is -2. No prefix gives -1. The text must be
// null-terminated, and "0X" is looked for only when "0x" is absent.
int pqlib_parse_hex_tag(const char* text, int limit, uint32_t* out) {
  if (text == nullptr || out == nullptr) return -1;
  const char* at = std::strstr(text, "0x");
  if (at == nullptr) at = std::strstr(text, "0X");
  if (at == nullptr) return -1;
  if (at - text > static_cast<long>(limit) - 10) return -2;
  *out = static_cast<uint32_t>(std::strtoul(at + 2, nullptr, 16));
  return 0;
}

int pqlib_not_supported(void) { return PQLIB_NOT_SUPPORTED; }

static int pqlib_stub_a(void) { return -1; }
static int pqlib_stub_b(void) { return -1; }
static int pqlib_stub_c(void) { return -1; }

// Arguments are checked before the stub runs: a null pointer gives PQLIB_BAD_ARGUMENT, a complete
// call the stub's -1.
int pqlib_stub_buffer_call(void* pointer, int flag, int count, int index) {
  if (pointer == nullptr || flag == 0 || count <= 0 || index < 0) return PQLIB_BAD_ARGUMENT;
  return pqlib_stub_a();
}

int pqlib_stub_call_b(void* pointer) { return pointer == nullptr ? PQLIB_BAD_ARGUMENT : pqlib_stub_b(); }
int pqlib_stub_call_c(void* pointer) { return pointer == nullptr ? PQLIB_BAD_ARGUMENT : pqlib_stub_c(); }

}  // extern "C"
