// The transcode core and the recompress entries: each call works on its own copy of the
// handle's options and drives one transcoder context from the source bytes to a new buffer.
#include <cstdlib>
#include <cstring>

#include "pq_fio.h"
#include "pq_lib_internal.h"
#include "pq_alloc.h"
#include "pq_lib_seams.h"
#include "pq_opts.h"
#include "pqlib.h"
#include "pqtrans.h"
#include "pqtrans_api.h"

namespace {

// input itself must not be null; callers check that first.
bool input_complete(const pqlib_input* input) {
  return input->handle != nullptr && input->data != nullptr && input->size != 0;
}

// A transcoder with its two fios attached; everything released on failure.
pqtrans* new_transcoder(pqlib_input* input, pqtrans_opts* opts, int* status) {
  pqtrans* ctx = pqtrans_new();
  if (ctx == nullptr) {
    // Engine code 2, which pqlib_error_code turns into PQLIB_OUT_OF_MEMORY.
    input->error = 2;
    *status = PQLIB_OUT_OF_MEMORY;
    return nullptr;
  }
  if (pqtrans_init(ctx, opts) != 0) {
    pqtrans_free(ctx);
    *status = PQLIB_FAILURE;
    return nullptr;
  }
  ctx->src_jpeg_fio = fio_new_over_buffer(const_cast<uint8_t*>(input->data),
                                          static_cast<int64_t>(input->size), 0);
  ctx->dst_jpeg_fio = fio_new_mem(FIO_MODE_BIN);
  if (ctx->src_jpeg_fio == nullptr || ctx->dst_jpeg_fio == nullptr) {
    fio_free(ctx->src_jpeg_fio);
    fio_free(ctx->dst_jpeg_fio);
    // Cleared so that the context holds no pointers to freed fios when it is released.
    ctx->src_jpeg_fio = nullptr;
    ctx->dst_jpeg_fio = nullptr;
    pqtrans_free(ctx);
    *status = PQLIB_FAILURE;
    return nullptr;
  }
  return ctx;
}

}  // namespace

extern "C" void pqlib_release_transcoder(pqtrans* ctx) {
  if (ctx == nullptr) return;
  fio_free(ctx->src_jpeg_fio);
  fio_free(ctx->dst_jpeg_fio);
  ctx->src_jpeg_fio = nullptr;
  ctx->dst_jpeg_fio = nullptr;
  // The pointer is read before the context goes, and the options are freed after it, so the
  // context never outlives options it may refer to.
  pqtrans_opts* kept = ctx->keptOpts;
  pqtrans_free(ctx);
  pqtrans_opts_free(kept);
}

namespace {

void release_transcoder(pqtrans* ctx) { pqlib_release_transcoder(ctx); }

// Moves the output fio's buffer into the caller's record: the fio no longer owns it.
void hand_over(fio* out_fio, pqlib_output* output) {
  output->data = out_fio->memBuf;
  // The size has to be read before the fields below are reset.
  output->size = static_cast<uint64_t>(out_fio->get_size(out_fio));
  out_fio->ownsMem = 0;
  out_fio->memBuf = nullptr;
  out_fio->memPos = nullptr;
  out_fio->memSize = 0;
}

// Releases whatever the output fio holds. A kept transcoder starts every call this way, since
// a buffer already delivered belongs to the caller.
void empty_output_fio(fio* out_fio) {
  // After hand_over the flag is 0, so a buffer that now belongs to the caller is not freed here.
  if (out_fio->ownsMem) std::free(out_fio->memBuf);
  fio_reset_mem(out_fio, nullptr, 0, 1, FIO_MODE_BIN);
}

// The run's result is the source itself: one copy into a buffer of the source's length.
int deliver_source_copy(pqlib_input* input, pqtrans* ctx, pqlib_output* output) {
  fio* out_fio = ctx->dst_jpeg_fio;
  auto* copy = static_cast<uint8_t*>(pq_malloc(static_cast<size_t>(input->size)));
  if (copy == nullptr) {
    input->error = 2;
    return PQLIB_OUT_OF_MEMORY;
  }
  empty_output_fio(out_fio);
  fio_reset_mem(out_fio, copy, static_cast<int64_t>(input->size), 1, FIO_MODE_BIN);
  // The run has already read from the source, so it is rewound for the copy to start at byte 0.
  ctx->src_jpeg_fio->set_pos(ctx->src_jpeg_fio, 0);
  int r = out_fio->copy(out_fio, ctx->src_jpeg_fio);
  if (r != 0) return r;
  hand_over(out_fio, output);
  return PQLIB_OK;
}

// A failure without an engine code becomes PQLIB_ENGINE_FAILURE; otherwise the code is mapped, for
// example 39 to PQLIB_HIGHLY_COMPRESSED.
int status_of_failed_run(const pqlib_input* input) {
  return input->error == 0 ? PQLIB_ENGINE_FAILURE : pqlib_error_code(input->error);
}

}  // namespace

// input and out must not be null. The engine's code is left in input->error, from which the
// entries derive their status after a negative result. The options stay with the caller, who
// clears them afterwards.
extern "C" int pqlib_transcode(pqlib_input* input, pqtrans_opts* opts, pqlib_output** out) {
  *out = nullptr;
  if (!input_complete(input)) {
    input->error = 3;
    return PQLIB_BAD_ARGUMENT;
  }
  pqlib_notify_options(opts);

  // A kept transcoder already decoded this source; it serves exactly one call, with this call's
  // own options, and is released with the call.
  pqtrans* ctx = nullptr;
  int status = 0;
  // A resize request cannot use the kept transcoder: that one is released and the run starts again
  // from the source bytes.
  if (input->cached != nullptr && !opts->resize_requested) {
    ctx = input->cached;
    // Detached at once, since this call releases the transcoder at its end and pqlib_input_free
    // must not release it again.
    input->cached = nullptr;
    // The run follows this call's options; the session's own copy stays in keptOpts until the
    // release.
    ctx->opts = opts;
    empty_output_fio(ctx->dst_jpeg_fio);
  } else {
    if (input->cached != nullptr) {
      release_transcoder(input->cached);
      input->cached = nullptr;
    }
    ctx = new_transcoder(input, opts, &status);
    if (ctx == nullptr) {
      // Lack of memory leaves the input unused, so a decode session can still be started on it.
      // After other failures pqlib_decode_session_start answers PQLIB_INPUT_USED.
      if (status != PQLIB_OUT_OF_MEMORY) input->used = 1;
      return status;
    }
  }
  auto* output = pqlib_output_alloc();
  if (output == nullptr) {
    input->error = 2;
    release_transcoder(ctx);
    return PQLIB_OUT_OF_MEMORY;
  }
  input->used = 1;

  int r = pqtrans_do(ctx);
  // Copied now because the context is gone by the time status_of_failed_run needs the code.
  input->error = ctx->errorCode;
  pqtrans_fini(ctx);
  if (r == 0) {
    // With the flag set the source bytes are the result, and the output fio's contents are dropped
    // in favour of a copy of them.
    if (!ctx->gfCopySrcToDst) {
      hand_over(ctx->dst_jpeg_fio, output);
    } else {
      r = deliver_source_copy(input, ctx, output);
    }
  }
  if (r == 0) {
    *out = output;
  } else {
    pqlib_output_free(output);
  }
  // hand_over has detached the delivered buffer, so this release leaves it alone.
  release_transcoder(ctx);
  return r;
}

namespace {

// Clears the local options on success and failure alike, and folds non-negative results into
// PQLIB_OK.
int store_and_run(pqlib_input* input, pqtrans_opts* local, pqlib_output** out) {
  int r = pqlib_transcode(input, local, out);
  pqtrans_opts_clear(local);
  return r >= 0 ? PQLIB_OK : status_of_failed_run(input);
}

}  // namespace

extern "C" {

// For a 4000x3000 source, 2000x1500 asks for a resize, while 0x0 and 4000x3000 keep the size.
// 0x1500 has only one side and 5000x3000 would enlarge, so both are bad arguments.
int pqlib_recompress_to_size(pqlib_input* input, int64_t width, int64_t height, int remove_metadata,
                             int skip_highly_compressed, int quality, pqlib_output** out) {
  if (out != nullptr) *out = nullptr;
  if (input == nullptr || out == nullptr) return PQLIB_BAD_ARGUMENT;
  tagpqIMGINFO info{};
  // Without a readable header there is no size to compare the request with.
  if (pqlib_read_image_info(input, &info) < 0) return PQLIB_FAILURE;

  pqtrans_opts local;
  // Until pqtrans_opts_copy succeeds the record is merely zeroed, so the early returns do not
  // clear it.
  pqtrans_opts_zero(&local);
  // Only quality is being checked; the percent of 1 is just a value that passes.
  pqlib_recompress_params params{1, 1, quality};
  if (!pqlib_recompress_params_valid(&params)) return PQLIB_BAD_ARGUMENT;
  // Resize requests keep 16-bit sides.
  if (width < 0 || height < 0 || width > 65535 || height > 65535) return PQLIB_BAD_ARGUMENT;
  if (width > info.width || height > info.height) return PQLIB_BAD_ARGUMENT;
  int64_t target_w = width, target_h = height;
  if (width == 0 && height == 0) {
    target_w = info.width;
    target_h = info.height;
  } else if (width == 0 || height == 0) {
    return PQLIB_BAD_ARGUMENT;
  }
  // The handle cannot be null here, as pqlib_read_image_info has already rejected that.
  if (pqtrans_opts_copy(&local, input->handle) != 0) return PQLIB_OUT_OF_MEMORY;
  local.op_quality = quality;
  local.op_rmt = remove_metadata;
  local.op_shc = skip_highly_compressed;
  // One smaller side is enough. The 16-bit casts lose nothing: a request is made only for sides
  // given by the caller, which were checked against 65535.
  if (target_w < info.width || target_h < info.height) {
    pqtrans_resize_request request{};
    request.active = 1;
    request.width = static_cast<uint16_t>(target_w);
    request.height = static_cast<uint16_t>(target_h);
    request.by_percent = 0;
    request.percent = 1;
    pqtrans_opts_set_resize(&local, &request);
  }
  int r = pqlib_transcode(input, &local, out);
  pqtrans_opts_clear(&local);
  return r >= 0 ? r : status_of_failed_run(input);
}

// Scale 0.5 becomes 50 percent and a resize request; 1.0 becomes 100 and makes none. 0.005 passes
// the scale check but becomes 0 percent, which the parameter check rejects.
int pqlib_recompress_scaled(pqlib_input* input, int remove_metadata, int skip_highly_compressed,
                            int quality, pqlib_output** out, float scale) {
  if (out != nullptr) *out = nullptr;
  if (input == nullptr || out == nullptr) return PQLIB_BAD_ARGUMENT;
  if (!pqlib_scale_is_valid(scale) || !pqlib_quality_is_valid(quality)) return PQLIB_BAD_ARGUMENT;
  pqtrans_opts local;
  pqtrans_opts_zero(&local);
  pqlib_recompress_params params{pqlib_scale_to_percent(scale), 1, quality};
  if (!pqlib_recompress_params_valid(&params)) return PQLIB_BAD_ARGUMENT;
  if (pqtrans_opts_copy(&local, input->handle) != 0) return PQLIB_OUT_OF_MEMORY;
  local.op_quality = quality;
  local.op_rmt = remove_metadata;
  local.op_shc = skip_highly_compressed;
  if (pqlib_percent_needs_resize(params.percent)) {
    pqtrans_resize_request request{};
    request.active = 1;
    request.by_percent = 1;
    request.percent = static_cast<uint16_t>(params.percent);
    pqtrans_opts_set_resize(&local, &request);
  }
  pqtrans_opts_apply_quality(&local);
  return store_and_run(input, &local, out);
}

// Quality, metadata and op_shc settings stay as the handle has them. Even scale 1.0 makes a resize
// request, with percent 100.
int pqlib_recompress_scale_only(pqlib_input* input, pqlib_output** out, float scale) {
  if (out != nullptr) *out = nullptr;
  if (input == nullptr || out == nullptr || !pqlib_scale_is_valid(scale)) return PQLIB_BAD_ARGUMENT;
  int percent = pqlib_scale_to_percent(scale);
  if (!pqlib_percent_is_valid(percent)) return PQLIB_BAD_ARGUMENT;
  pqtrans_opts local;
  pqtrans_opts_zero(&local);
  if (pqtrans_opts_copy(&local, input->handle) != 0) return PQLIB_OUT_OF_MEMORY;
  pqtrans_resize_request request{};
  request.active = 1;
  request.by_percent = 1;
  request.percent = static_cast<uint16_t>(percent);
  pqtrans_opts_set_resize(&local, &request);
  return store_and_run(input, &local, out);
}

// Must come before any transcode of the input. On success the transcoder waits in input->cached
// for the next pqlib_transcode; planes is filled only then.
int pqlib_decode_session_start(pqlib_input* input, const pqtrans_opts* opts, pqlib_planes* planes) {
  if (input->used) return PQLIB_INPUT_USED;
  if (!input_complete(input)) return PQLIB_BAD_ARGUMENT;
  pqtrans* ctx = pqtrans_new();
  if (ctx == nullptr) return PQLIB_OUT_OF_MEMORY;
  // The kept transcoder owns its options: the caller's record is gone before the next call.
  pqtrans_opts* kept = pqtrans_opts_dup(opts);
  if (kept == nullptr) {
    pqtrans_free(ctx);
    return PQLIB_OUT_OF_MEMORY;
  }
  // Changes the session's copy only. A later recompress brings its own op_shc along with its own
  // options.
  kept->op_shc = 0;
  if (pqtrans_init(ctx, kept) != 0) {
    pqtrans_free(ctx);
    pqtrans_opts_free(kept);
    return PQLIB_FAILURE;
  }
  // From here on release_transcoder frees the options with the context; the failure path above had
  // to free them by hand.
  ctx->keptOpts = kept;
  ctx->src_jpeg_fio = fio_new_over_buffer(const_cast<uint8_t*>(input->data),
                                          static_cast<int64_t>(input->size), 0);
  ctx->dst_jpeg_fio = fio_new_mem(FIO_MODE_BIN);
  if (ctx->src_jpeg_fio == nullptr || ctx->dst_jpeg_fio == nullptr) {
    release_transcoder(ctx);
    return PQLIB_OUT_OF_MEMORY;
  }
  uint8_t* plane_ptrs[3] = {nullptr, nullptr, nullptr};
  uint32_t counts[3] = {0, 0, 0};
  if (pqtrans_decode_for_session(ctx, plane_ptrs, counts) < 0) {
    release_transcoder(ctx);
    return PQLIB_FAILURE;
  }
  for (int i = 0; i < 3; ++i) {
    planes->counts[i] = counts[i];
    planes->planes[i] = plane_ptrs[i];
  }
  // Attached as the last step, so a failed session leaves the input as it was and open to another
  // attempt.
  input->cached = ctx;
  return PQLIB_OK;
}

// The local options can be cleared right away because the session works on a duplicate. A missing
// handle gives PQLIB_FAILURE here, before the session's own checks run.
int pqlib_decode_session(pqlib_input* input, pqlib_planes* planes) {
  if (input == nullptr || planes == nullptr) return PQLIB_BAD_ARGUMENT;
  pqtrans_opts local;
  pqtrans_opts_zero(&local);
  if (input->handle == nullptr || pqtrans_opts_copy(&local, input->handle) != 0) return PQLIB_FAILURE;
  int r = pqlib_decode_session_start(input, &local, planes);
  pqtrans_opts_clear(&local);
  return r;
}

}  // extern "C"
