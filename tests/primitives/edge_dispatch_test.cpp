// The first calls of the edge entries, racing from several threads, run the
// one-time set-up and then the chosen copy with their own arguments.
// CTest runs every test in a process of its own, so these are first calls.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "edge_reference.h"
#include "prim.h"
#include "prim_guarded.h"

namespace {

TEST(EdgeDispatch, FirstCallsFromManyThreadsGetTheirOwnResults) {
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::vector<int> ok(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const int w = 5 + t, h = 4 + t;
      std::vector<int16_t> dx(static_cast<size_t>(w) * h), dy(dx.size());
      for (size_t i = 0; i < dx.size(); ++i) {
        dx[i] = static_cast<int16_t>((i * 37 + t) % 61 - 30);
        dy[i] = static_cast<int16_t>((i * 53 + 3 * t) % 47 - 23);
      }
      std::vector<uint8_t> a(static_cast<size_t>(w), static_cast<uint8_t>(t)), b(a.size(), 200),
          diff(a.size());
      std::vector<uint8_t> dst(dx.size());
      ready.fetch_add(1);
      while (ready.load() < kThreads) {
      }
      // Each thread reaches a different entry first.
      int32_t size = 0;
      PrimStatus s1, s2, s3;
      if (t % 3 == 0) {
        s1 = prim_abs_diff_8u(a.data(), w, b.data(), w, diff.data(), w, PrimSize{w, 1});
        s2 = prim_canny_buffer_size(PrimSize{w, h}, &size);
      } else {
        s2 = prim_canny_buffer_size(PrimSize{w, h}, &size);
        s1 = prim_abs_diff_8u(a.data(), w, b.data(), w, diff.data(), w, PrimSize{w, 1});
      }
      std::vector<uint8_t> work(static_cast<size_t>(size));
      s3 = prim_canny_16s8u(dx.data(), 2 * w, dy.data(), 2 * w, dst.data(), w, PrimSize{w, h},
                            5.0f, 20.0f, work.data());
      const bool sizeRight = size == 16 * w + 5 * (w + 2) * (h + 2) + 160;
      const bool diffRight = diff == std::vector<uint8_t>(a.size(), static_cast<uint8_t>(200 - t));
      const bool mapRight =
          dst == edge_test::reference_canny(dx.data(), w, dy.data(), w, w, h, 5.0f, 20.0f);
      ok[static_cast<size_t>(t)] = s1 == prim_ok && s2 == prim_ok && s3 == prim_ok && sizeRight &&
                                   diffRight && mapRight;
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(ok[static_cast<size_t>(t)], 1) << "thread " << t;
  // The chosen copy is that of the highest level the processor runs.
  EXPECT_EQ(prim_dispatch_get_slot(), prim_test::max_level());
}

}  // namespace
