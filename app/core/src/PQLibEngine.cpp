/*
 * Forwards the engine interface to the pqlib C functions, casting opaque handles to the library's
 * types and passing its status codes through unchanged. A caller creates an input, recompresses it
 * to an output, reads the bytes and then frees both.
 */
#include "pqcore/PQEngine.h"

int PQLibEngine::inputCreate(const uint8_t* bytes, uint64_t size, Input* input) {
  // A local of the library's own type receives the pointer, since the address of an opaque handle
  // cannot stand in for it. The handle is written on failure too, and is null if the library set
  // nothing.
  pqlib_input* created = nullptr;
  const int status = pqlib_input_create(handle_, bytes, size, &created);
  *input = created;
  return status;
}

int PQLibEngine::imageInfo(Input input, tagpqIMGINFO* info) {
  return pqlib_image_info(static_cast<pqlib_input*>(input), info);
}

int PQLibEngine::recompressToSize(Input input, int64_t width, int64_t height, int removeMetadata,
                                  int skipHighlyCompressed, int quality, Output* output) {
  pqlib_output* made = nullptr;
  const int status = pqlib_recompress_to_size(static_cast<pqlib_input*>(input), width, height, removeMetadata,
                                              skipHighlyCompressed, quality, &made);
  *output = made;
  return status;
}

int PQLibEngine::recompressScaled(Input input, int removeMetadata, int skipHighlyCompressed, int quality,
                                  Output* output, float scale) {
  pqlib_output* made = nullptr;
  const int status = pqlib_recompress_scaled(static_cast<pqlib_input*>(input), removeMetadata, skipHighlyCompressed,
                                             quality, &made, scale);
  *output = made;
  return status;
}

// The span points into the output and copies nothing, so it must not be used after outputFree. A
// missing output or missing data gives an empty span.
std::span<const uint8_t> PQLibEngine::outputBytes(Output output) {
  const auto* made = static_cast<const pqlib_output*>(output);
  if (made == nullptr || made->data == nullptr) return {};
  return {made->data, static_cast<size_t>(made->size)};
}

void PQLibEngine::outputFree(Output output) { pqlib_output_free(static_cast<pqlib_output*>(output)); }

void PQLibEngine::inputFree(Input input) { pqlib_input_free(static_cast<pqlib_input*>(input)); }
