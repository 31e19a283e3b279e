/*
 * Turns the source's quantized coefficients back into dequantized ones and 8-bit pixel planes, and
 * judges from them whether the source is already coarsely compressed. pqtrans_reconstruct_source
 * checks the records, sizes the planes and then walks the components, through the DCT records when
 * isUseFIODCT is 1 and through libjpeg's coefficient arrays otherwise. Both walks note the
 * smallest non-zero magnitude of a component in minIQSymbol, which
 * pqtrans_classify_highly_compressed reads, so reconstruction has to come first. The libjpeg walk
 * overwrites its input, which is why the work is done once per object.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "search/laq_log.h"
#include "search/laq_object.h"
#include "search/laq_sparse.h"
#include "search/search_exceptions.h"

namespace {

constexpr int kMaxSearchComponents = 4;

// A dequantized coefficient: a crafted table and coefficient cannot wrap it.
inline std::int16_t dequantize(int coef, int step) {
  // The product is formed in 64 bits and then clamped: 2000 * 40 = 80000 becomes 32767 instead of
  // wrapping to 14464.
  return Algo::toCoefficient(static_cast<std::int64_t>(coef) * step);
}

// Smallest non-zero magnitude seen so far; 0 while none was seen.
inline void noteMagnitude(std::int16_t value, int& smallest) {
  if (value == 0) return;
  // Widened before the negation, since 32768 does not fit in 16 bits.
  const int m = value < 0 ? -static_cast<int>(value) : value;
  // 0 stands for "none yet" and needs its own test, or the minimum would stay at 0. The values
  // -12, 0, 5 leave 12, 12, 5.
  if (smallest == 0 || m < smallest) smallest = m;
}

// Where the pixels of one component go. pixels points into a vector of the search object, which
// must not be resized while the target is in use. Rows are width bytes apart, in resized too.
struct PlaneTarget {
  std::uint8_t* pixels = nullptr;  // null: no plane for this component
  std::int64_t width = 0;
  std::int64_t height = 0;
  const std::uint8_t* resized = nullptr;  // the pipeline's downscaled plane, or null
};

// Writes the pixels of block (br, bc) that lie inside the plane.
void storeBlock(const PlaneTarget& t, std::int64_t br, std::int64_t bc, const std::int16_t* coefs) {
  // Blocks may stick out over the right and bottom edges. With a width of 20, block column 2 keeps
  // min(8, 20 - 16) = 4 columns; column 3 would give -4 and is skipped below.
  const std::int64_t rows = std::min<std::int64_t>(8, t.height - 8 * br);
  const std::int64_t cols = std::min<std::int64_t>(8, t.width - 8 * bc);
  if (rows <= 0 || cols <= 0) return;
  const std::size_t first = static_cast<std::size_t>(8 * br * t.width + 8 * bc);
  // With a downscaled plane at hand, its pixels are taken as they are and the inverse transform is
  // skipped.
  if (t.resized) {
    for (std::int64_t r = 0; r < rows; ++r) {
      const std::size_t at = first + static_cast<std::size_t>(r * t.width);
      std::memcpy(t.pixels + at, t.resized + at, static_cast<std::size_t>(cols));
    }
    return;
  }
  // The inverse transform works in place, so it gets a copy: the caller's dequantized coefficients
  // have to survive.
  std::int16_t samples[64];
  std::memcpy(samples, coefs, sizeof samples);
  pq_idct_8x8(samples);
  for (std::int64_t r = 0; r < rows; ++r) {
    std::uint8_t* dst = t.pixels + first + static_cast<std::size_t>(r * t.width);
    for (std::int64_t c = 0; c < cols; ++c) dst[c] = static_cast<std::uint8_t>(samples[8 * r + c] & 0xff);
  }
}

// Dequantizes a block in place and notes its smallest magnitude; zeros stay zero and are not noted.
inline void dequantizeBlock(std::int16_t* out, const std::int16_t* in, const int* step, int& smallest) {
  // k indexes both the block and the table, so the two must share one coefficient order.
  Algo::mapSetCoefficients(out, in, [&](int k, int c) {
    const std::int16_t v = dequantize(c, step[k]);
    noteMagnitude(v, smallest);
    return v;
  });
}

std::int16_t toSymbol(int smallest) {
  // A coefficient of -32768 has magnitude 32768, which would turn negative in 16 bits; it is
  // reported as 32767.
  return static_cast<std::int16_t>(std::min(smallest, static_cast<int>(INT16_MAX)));
}

// The codec's coefficient arrays. No object with a destructor lives in this
// frame: a codec error leaves through the pipeline's error exit.
void pqtrans_dequant_idct_plane(pqtrans_laq& laq, int ci, const PlaneTarget& target, std::int16_t* minIQ) {
  j_decompress_ptr cinfo = laq.decompressor;
  jpeg_component_info* comp = &cinfo->comp_info[ci];
  jvirt_barray_ptr array = laq.coefArrays[0][ci];
  int steps[64];
  // libjpeg keeps quantval in natural order, like its coefficient blocks, so one index serves
  // both.
  for (int k = 0; k < 64; ++k) steps[k] = comp->quant_table->quantval[k];
  int smallest = 0;
  for (JDIMENSION br = 0; br < comp->height_in_blocks; ++br) {
    // TRUE asks for write access, so libjpeg's memory manager keeps the changed coefficients if it
    // has to swap the array out.
    JBLOCKARRAY rows =
        (*cinfo->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(cinfo), array, br, 1, TRUE);
    JBLOCKROW row = rows[0];
    for (JDIMENSION bc = 0; bc < comp->width_in_blocks; ++bc) {
      JCOEF* block = row[bc];
      // From here on the array holds dequantized values; another pass would multiply them by the
      // steps again.
      dequantizeBlock(block, block, steps, smallest);
      if (target.pixels) storeBlock(target, br, bc, block);
    }
  }
  *minIQ = toSymbol(smallest);
}

// The component records of the DCT table file.
int pqtrans_do_dequant_plane(pqtrans_laq& laq, int ci, const int* qsrc, pq_dct_component& comp,
                             const PlaneTarget& target, std::int16_t* minIQ) {
  pq_dct_basis_init(8);
  *minIQ = 0;
  Algo::laqLog(
      "pqtrans_do_dequant_plane() fsrcIsIQ=false "
      "[comp_index,pqtrans->gYDS[comp_index]==NULL,phdr->imW,phdr->imH,pcomp->width_in_pixels,pcomp->"
      "height_in_pixels]=[%d,%d,%d,%d,%d,%d]",
      ci, target.resized == nullptr ? 1 : 0, laq.dctHeader->imW, laq.dctHeader->imH, comp.width_in_pixels,
      comp.height_in_pixels);
  int smallest = 0;
  const std::int64_t rowsOfBlocks = comp.height_in_blocks;
  const std::int64_t blocksPerRow = comp.width_in_blocks;
  for (std::int64_t br = 0; br < rowsOfBlocks; ++br)
    for (std::int64_t bc = 0; bc < blocksPerRow; ++bc) {
      // Blocks lie row after row with 64 values each: at 10 blocks per row, block (2, 3) starts at
      // (2 * 10 + 3) * 64 = 1472.
      const std::size_t at = static_cast<std::size_t>((br * blocksPerRow + bc) * 64);
      const std::int16_t* coded = comp.dctPlane + at;
      std::int16_t* iq = comp.iqPlane + at;
      // The records already hold dequantized values in this case, so they are copied and measured
      // without applying qsrc.
      if (laq.gfDCTSourceIsIQ == 1) {
        for (int k = 0; k < 64; ++k) {
          iq[k] = coded[k];
          noteMagnitude(iq[k], smallest);
        }
      } else {
        dequantizeBlock(iq, coded, qsrc, smallest);
      }
      if (target.pixels) storeBlock(target, br, bc, iq);
    }
  *minIQ = toSymbol(smallest);
  return 0;
}

// Component 3 gets no plane: its coefficients are still dequantized and measured, but no pixels
// are written.
std::vector<std::uint8_t>* planeOf(pqtrans_laq& laq, int ci) {
  switch (ci) {
    case 0:
      return &laq.planeY;
    case 1:
      return &laq.planeCb;
    case 2:
      return &laq.planeCr;
    default:
      return nullptr;
  }
}

// The records must describe what the reconstruction reads; a crafted or
// inconsistent set is refused before anything is written.
int checkedComponentCount(const pqtrans_laq& laq) {
  if (!laq.dctHeader || !laq.components) throw Exceptions::Failure("search has no DCT records");
  const int count = laq.dctHeader->numComponents;
  if (count < 1 || count > kMaxSearchComponents) throw Exceptions::Failure("unsupported component count");
  for (int ci = 0; ci < count; ++ci) {
    const pq_dct_component& comp = laq.components[ci];
    if (comp.width_in_pixels < 0 || comp.height_in_pixels < 0 || comp.width_in_blocks < 0 ||
        comp.height_in_blocks < 0)
      throw Exceptions::Failure("negative component size");
    if (laq.isUseFIODCT == 1) {
      // The record walk picks one of the four Q_src tables by this number.
      if (comp.quant_tbl_no < 0 || comp.quant_tbl_no > 3)
        throw Exceptions::Failure("component quantization table out of range");
      const bool hasBlocks = comp.width_in_blocks > 0 && comp.height_in_blocks > 0;
      // An empty component may come without planes, as its walk visits no block.
      if (hasBlocks && (!comp.dctPlane || !comp.iqPlane))
        throw Exceptions::Failure("component without coefficient planes");
    }
  }
  if (laq.isUseFIODCT != 1) {
    const j_decompress_ptr cinfo = laq.decompressor;
    if (!cinfo || !laq.coefArrays || !laq.coefArrays[0] || cinfo->num_components < count)
      throw Exceptions::Failure("search has no coefficient arrays");
    for (int ci = 0; ci < count; ++ci)
      if (!cinfo->comp_info || !cinfo->comp_info[ci].quant_table || !laq.coefArrays[0][ci])
        throw Exceptions::Failure("component without coefficients or table");
  }
  return count;
}

}  // namespace

int pqtrans_reconstruct_source(pqtrans_laq& laq, bool allPlanes) {
  if (laq.reconstructed || !laq.planeY.empty()) return 0;
  // Components beyond the count keep 0, which the classifier treats as a small magnitude.
  std::fill(std::begin(laq.minIQSymbol), std::end(laq.minIQSymbol), std::int16_t{0});
  const int count = checkedComponentCount(laq);

  // Every plane is sized first, so a failed allocation leaves the
  // coefficients as they were.
  PlaneTarget targets[kMaxSearchComponents];
  for (int ci = 0; ci < count; ++ci) {
    std::vector<std::uint8_t>* plane = planeOf(laq, ci);
    // Chroma pixels are left out when op_lmc is 1, unless the caller wants all planes; the chroma
    // coefficients are still dequantized below.
    if (!plane || (ci != 0 && !allPlanes && laq.opts.op_lmc == 1)) continue;
    const pq_dct_component& comp = laq.components[ci];
    const std::int64_t w = comp.width_in_pixels;
    const std::int64_t h = comp.height_in_pixels;
    plane->assign(static_cast<std::size_t>(w * h), 0);
    targets[ci].pixels = plane->data();
    targets[ci].width = w;
    targets[ci].height = h;
    targets[ci].resized = laq.gYDS ? laq.gYDS[ci] : nullptr;
    if (w * h == 0) targets[ci].pixels = nullptr;
  }

  // Set before the first coefficient changes: if a codec error cuts the loop short, a later call
  // must not dequantize the finished blocks twice.
  laq.reconstructed = true;
  for (int ci = 0; ci < count; ++ci) {
    if (laq.isUseFIODCT == 1) {
      pq_dct_component& comp = laq.components[ci];
      pqtrans_do_dequant_plane(laq, ci, laq.Q_src[comp.quant_tbl_no], comp, targets[ci],
                               &laq.minIQSymbol[ci]);
    } else {
      pqtrans_dequant_idct_plane(laq, ci, targets[ci], &laq.minIQSymbol[ci]);
    }
  }
  return 0;
}

// True means the source counts as highly compressed, and one of the two sinks is set if it is not
// null. Needs minIQSymbol as filled by the reconstruction.
bool pqtrans_classify_highly_compressed(const std::int16_t minIQSymbol[4], int resizeRequested,
                                        int gfDCTSourceIsIQ, int* gfCopySrcToDst, int* gfSkipTranscoding) {
  Algo::laqLog("pqtrans_classify_highly_compressed() minIQSymbol[]=[%d,%d,%d]", minIQSymbol[0],
               minIQSymbol[1], minIQSymbol[2]);
  // Luma above 6 is enough alone; otherwise both chroma values must exceed 10. [8,2,2] and
  // [3,12,11] are classified as compressed, [3,12,8] is not. An image without chroma has zeros
  // there, so luma decides.
  if (minIQSymbol[0] <= 6 && (minIQSymbol[1] <= 10 || minIQSymbol[2] <= 10)) return false;
  Algo::laqLog("pqtrans_classify_highly_compressed() classified as TRUE HC");
  // Copying the source is the answer unless a resize was requested and the coefficients are
  // already dequantized; then the skip sink is set instead.
  if (resizeRequested == 0 || gfDCTSourceIsIQ == 0) {
    if (gfCopySrcToDst) *gfCopySrcToDst = 1;
  } else if (gfSkipTranscoding) {
    *gfSkipTranscoding = 1;
  }
  return true;
}

// Without a header the sizes keep their default values.
Algo::ComponentSizes pqtrans_component_sizes(const pqtrans_laq& laq) {
  Algo::ComponentSizes sizes;
  if (!laq.dctHeader) return sizes;
  for (int ci = 0; ci < 4; ++ci) {
    sizes.width[ci] = laq.dctHeader->compWidth[ci];
    sizes.height[ci] = laq.dctHeader->compHeight[ci];
  }
  return sizes;
}
