/*
 * Compares the context's size as seen from C and C++.
 */
#include <gtest/gtest.h>

#include "pqtrans.h"

extern "C" int pq_c_headers_context_size(void);

TEST(CHeaders, SameContextLayoutFromC) {
  EXPECT_EQ(pq_c_headers_context_size(), static_cast<int>(sizeof(pqtrans)));
}
