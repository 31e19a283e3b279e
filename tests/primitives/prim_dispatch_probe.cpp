// Whole-process probe for the processor-model tests: makes the first
// dispatched call, reports the chosen level, then runs every level's vector
// kernels up to that level against plain results.
#include <cstdio>
#include <cstring>
#include <vector>

#include "prim.h"

namespace {

int failures = 0;

void expect(bool ok, const char* what, int level) {
  if (!ok) {
    std::printf("FAIL %s at level %d\n", what, level);
    ++failures;
  }
}

template <class Zero8, class Zero16, class Zero32, class Max, class AddProduct>
void run_level(int level, Zero8 zero8, Zero16 zero16, Zero32 zero32, Max max32, AddProduct addp) {
  for (int n : {1, 15, 33, 100, 1000, 40000, 700000}) {
    std::vector<Prim8u> b(n + 2, 9);
    expect(zero8(b.data() + 1, n) == prim_ok && b[0] == 9 && b[n + 1] == 9 && b[1] == 0 && b[n] == 0,
           "zero_8u", level);
    std::vector<Prim16s> h(n + 2, 9);
    expect(zero16(h.data() + 1, n) == prim_ok && h[0] == 9 && h[n + 1] == 9 && h[n] == 0,
           "zero_16s", level);
    std::vector<Prim32s> w(n + 2, 9);
    expect(zero32(w.data() + 1, n) == prim_ok && w[0] == 9 && w[n + 1] == 9 && w[n] == 0,
           "zero_32s", level);
    for (int i = 0; i < n; ++i) w[i + 1] = (i * 7919) % 10007 - 5000;
    w[n / 2 + 1] = 123456;
    Prim32s m = 0;
    expect(max32(w.data() + 1, n, &m) == prim_ok && m == 123456, "max_32s", level);
    std::vector<Prim16s> a(n, -300), c(n, 7);
    std::vector<Prim32s> acc(n, 2147483000);
    expect(addp(a.data(), c.data(), acc.data(), n, 0) == prim_ok && acc[n - 1] == 2147483000 - 2100,
           "add_product", level);
  }
}

template <class Set, class Copy>
void run_rows(int level, Set set8, Copy copy8) {
  for (int n : {1, 17, 64, 100, 5000, 40000, 1100000}) {
    std::vector<Prim8u> src(n), dst(n + 2, 1);
    for (int i = 0; i < n; ++i) src[i] = static_cast<Prim8u>(i * 31 + 7);
    expect(copy8(src.data(), dst.data() + 1, n) == prim_ok &&
               std::memcmp(src.data(), dst.data() + 1, n) == 0 && dst[0] == 1 && dst[n + 1] == 1,
           "copy_8u", level);
    expect(set8(0x1AB, dst.data() + 1, n) == prim_ok && dst[1] == 0xAB && dst[n] == 0xAB &&
               dst[0] == 1 && dst[n + 1] == 1,
           "set_8u", level);
  }
}

}  // namespace

int main() {
  Prim32s first[3] = {1, 2, 3};
  if (prim_vec_zero_32s(first, 3) != prim_ok || first[2] != 0) {
    std::printf("FAIL first dispatched call\n");
    return 1;
  }
  const int slot = prim_dispatch_get_slot();
  int32_t cache = 0;
  const PrimStatus cache_status = prim_cache_size(&cache);
  std::printf("slot=%d init=%d enabled=%llx cache=%d/%d\n", slot, prim_dispatch_init(),
              static_cast<unsigned long long>(prim_get_enabled_features()), cache_status, cache);
  if (slot >= 0)
    run_level(0, prim_vec_zero_8u_s0, prim_vec_zero_16s_s0, prim_vec_zero_32s_s0, prim_vec_max_32s_s0,
              prim_vec_add_product_16s32s_s0);
  if (slot >= 1)
    run_level(1, prim_vec_zero_8u_s1, prim_vec_zero_16s_s1, prim_vec_zero_32s_s1, prim_vec_max_32s_s1,
              prim_vec_add_product_16s32s_s1);
  if (slot >= 2)
    run_level(2, prim_vec_zero_8u_s2, prim_vec_zero_16s_s2, prim_vec_zero_32s_s2, prim_vec_max_32s_s2,
              prim_vec_add_product_16s32s_s2);
  if (slot >= 3)
    run_level(3, prim_vec_zero_8u_s3, prim_vec_zero_16s_s3, prim_vec_zero_32s_s3, prim_vec_max_32s_s3,
              prim_vec_add_product_16s32s_s3);
  if (slot >= 4)
    run_level(4, prim_vec_zero_8u_s4, prim_vec_zero_16s_s4, prim_vec_zero_32s_s4, prim_vec_max_32s_s4,
              prim_vec_add_product_16s32s_s4);
  if (slot >= 0) run_rows(0, prim_vec_set_8u_s0, prim_vec_copy_8u_s0);
  if (slot >= 1) run_rows(1, prim_vec_set_8u_s1, prim_vec_copy_8u_s1);
  if (slot >= 2) run_rows(2, prim_vec_set_8u_s2, prim_vec_copy_8u_s2);
  if (slot >= 3) run_rows(3, prim_vec_set_8u_s3, prim_vec_copy_8u_s3);
  if (slot >= 4) run_rows(4, prim_vec_set_8u_s4, prim_vec_copy_8u_s4);
  Prim8u* block = prim_malloc_8u(100);
  prim_free(block);
  std::printf(failures == 0 && block ? "kernels=ok\n" : "kernels=failed\n");
  return failures == 0 ? 0 : 1;
}
