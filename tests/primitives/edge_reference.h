// Plain whole-image models of the edge kernels, written without the ring,
// the stack layout or any vector code of the kernels they check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace edge_test {

// Edge map (255 / 0) of w x h pixels, rows packed; steps in elements.
std::vector<uint8_t> reference_canny(const int16_t* dx, ptrdiff_t dxStride, const int16_t* dy,
                                     ptrdiff_t dyStride, int w, int h, float low, float high);

}  // namespace edge_test
