// Dequantized copies of the source's coefficient blocks.
#include <gtest/gtest.h>

#include "pq_coef_rows.h"
#include "pq_test_coefficients.h"
#include "table_context.h"

namespace {

// A component comes back undequantized only when it is flagged and op_keep_dequantized is 0; here
// that is component 1 in the first round.
TEST(CopyDequantRows, MultipliesByTheTableUnlessTheComponentIsFlagged) {
  pqtest::TableContext t;
  pqtest::JpegParams spec;
  spec.width = 40;
  spec.height = 24;
  spec.sampling = pqtest::Sampling::S420;
  ASSERT_TRUE(t.open_source(spec));
  ASSERT_TRUE(t.read_source_coefficients());
  pqtest::Coefficients want;
  ASSERT_TRUE(pqtest::read_coefficients(t.jpeg(), want));
  const int flags[4] = {0, 1, 0, 0};
  for (int keep : {0, 1}) {
    t.opts().op_keep_dequantized = keep;
    for (int c = 0; c < 3; c++) {
      const auto& wc = want.components[c];
      // The filler makes a value the call failed to write show up in the comparison.
      std::vector<int16_t> out(wc.coef.size(), 0x5555);
      ASSERT_EQ(pq_copy_dequant_rows(t.ctx(), out.data(), c, flags), 0);
      const bool as_stored = flags[c] && !keep;
      for (size_t i = 0; i < out.size(); i++) {
        // Coefficients lie block after block, 64 each, so i % 64 is the place within the block and
        // in its table.
        const int q = want.quant[wc.quant_tbl_no][i % 64];
        ASSERT_EQ(out[i], as_stored ? wc.coef[i] : wc.coef[i] * q) << c << " at " << i;
      }
    }
  }
  std::vector<int16_t> out(64 * 40);
  // The source has components 0 to 2, so 3 is out of range. A null output and a missing
  // coefficient array are refused in the same way.
  EXPECT_EQ(pq_copy_dequant_rows(t.ctx(), out.data(), 3, flags), -1);
  EXPECT_EQ(pq_copy_dequant_rows(t.ctx(), nullptr, 0, flags), -1);
  t.ctx()->coefArrays[1] = nullptr;
  EXPECT_EQ(pq_copy_dequant_rows(t.ctx(), out.data(), 1, flags), -1);
}

}  // namespace
