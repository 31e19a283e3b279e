// Image info: size, megapixels and the already-optimized flag, from the header scan alone.
#include <vector>

#include "pq_header_scan.h"
#include "pqlib.h"

extern "C" int pqlib_read_image_info(pqlib_input* input, tagpqIMGINFO* info) {
  if (input == nullptr || input->handle == nullptr || input->data == nullptr || input->size == 0)
    return PQLIB_BAD_ARGUMENT;
  // The comment text buffer stays off the stack: an input may be scanned on a small thread stack.
  std::vector<char> text(PQ_SCAN_TEXT_SIZE);
  int width = 0, height = 0;
  uint32_t crc = 0;
  int r = pq_scan_jpeg_header(input->data, static_cast<int64_t>(input->size), text.data(), text.size(),
                              &width, &height, &crc);
  if (r < 0) return r;
  if (info != nullptr) {
    info->megapixels = static_cast<float>(static_cast<double>(static_cast<float>(height)) *
                                          (static_cast<double>(static_cast<float>(width)) / 1000.0) /
                                          1000.0);
    info->width = width;
    info->height = height;
    info->alreadyProcessed = pq_text_marks_optimized(text.data(), text.size(), crc);
  }
  return r;
}
