// libFuzzer target: arbitrary bytes through the engine's image info and, behind the
// application's own refusals, through the two calls the application makes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pq_fuzz_decode.h"
#include "pqlib.h"

namespace {

// The application's refusals (job core): larger photos are never handed to the engine.
constexpr float kMegapixelLimit = 28.0f;

bool status_in_table(int status) {
  switch (status) {
    case PQLIB_OK:
    case PQLIB_FAILURE:
    case PQLIB_BAD_ARGUMENT:
    case PQLIB_ENGINE_FAILURE:
    case PQLIB_NOT_SUPPORTED:
    case PQLIB_OUT_OF_MEMORY:
    case PQLIB_INPUT_USED:
    case PQLIB_HIGHLY_COMPRESSED:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void fail(const char* what, int status) {
  std::fprintf(stderr, "pq_fuzz_engine: %s (status %d)\n", what, status);
  std::abort();
}

pqlib_handle engine_handle() {
  static pqlib_handle handle = [] {
    pqlib_init(nullptr);
    pqlib_handle made = nullptr;
    if (pqlib_context_create(&made) != PQLIB_OK || made == nullptr) fail("no engine context", -1);
    return made;
  }();
  return handle;
}

// A status, an output only on success, and an output libjpeg decodes to the end.
// An input given back unchanged may carry the damage libjpeg already tolerated in it; an output
// the engine wrote itself must be clean.
PqDecoded check_output(int status, const pqlib_output* out, const uint8_t* data, size_t size,
                       const char* call) {
  if (!status_in_table(status)) fail(call, status);
  if (status != PQLIB_OK) {
    if (out != nullptr) fail("an output with a failure status", status);
    return {};
  }
  if (out == nullptr || out->data == nullptr || out->size == 0) fail("success without an output", status);
  PqDecoded decoded = pq_fuzz_decode(out->data, static_cast<size_t>(out->size));
  const bool given_back = out->size == size && std::memcmp(out->data, data, size) == 0;
  if (!decoded.ok || (decoded.damaged && !given_back)) {
    std::fprintf(stderr, "pq_fuzz_engine: libjpeg: %s\n", decoded.message);
    fail("an output libjpeg does not decode", status);
  }
  return decoded;
}

void run_scaled(const uint8_t* data, size_t size, const tagpqIMGINFO& info, int remove_metadata) {
  pqlib_input* input = nullptr;
  if (pqlib_input_create(engine_handle(), data, size, &input) != PQLIB_OK) fail("input_create", -1);
  pqlib_output* out = nullptr;
  const int status = pqlib_recompress_scaled(input, remove_metadata, 1, 0, &out, 1.0f);
  const PqDecoded decoded = check_output(status, out, data, size, "recompress_scaled: status outside the table");
  if (out != nullptr && out->size > size) fail("an output larger than its input", status);
  // The application's refusals trust the image info: it must describe the picture decoded.
  if (out != nullptr && (decoded.width != info.width || decoded.height != info.height))
    fail("an output of another size than the image info", status);
  pqlib_output_free(out);
  pqlib_input_free(input);
}

void run_to_size(const uint8_t* data, size_t size, const tagpqIMGINFO& info, int remove_metadata) {
  if (info.width < 2 || info.height < 2) return;
  const int64_t width = info.width / 2;
  const int64_t height = info.height / 2;
  pqlib_input* input = nullptr;
  if (pqlib_input_create(engine_handle(), data, size, &input) != PQLIB_OK) fail("input_create", -1);
  pqlib_output* out = nullptr;
  const int status = pqlib_recompress_to_size(input, width, height, remove_metadata, 0, 0, &out);
  const PqDecoded decoded = check_output(status, out, data, size, "recompress_to_size: status outside the table");
  if (status == PQLIB_OK && (decoded.width != width || decoded.height != height))
    fail("a resized output of another size", status);
  pqlib_output_free(out);
  pqlib_input_free(input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pqlib_input* input = nullptr;
  if (pqlib_input_create(engine_handle(), data, size, &input) != PQLIB_OK) {
    // Only an empty input may be refused here.
    if (size != 0) fail("input_create refused bytes", -1);
    return 0;
  }
  tagpqIMGINFO info{};
  const int status = pqlib_image_info(input, &info);
  pqlib_input_free(input);
  if (!status_in_table(status)) fail("image_info: status outside the table", status);
  if (status != PQLIB_OK) return 0;
  if (!(info.megapixels <= kMegapixelLimit)) return 0;

  // The application keeps the metadata by default and removes it on request: both are tried,
  // chosen by a bit of the input so a seed stays a plain JPEG.
  const int remove_metadata = size > 0 ? (data[size - 1] & 1) : 0;
  if (info.alreadyProcessed == 0) run_scaled(data, size, info, remove_metadata);
  run_to_size(data, size, info, remove_metadata);
  return 0;
}
