// Every shared photo goes through the driver and decodes again, coefficient for coefficient.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "pq_test_coefficients.h"
#include "pq_test_jpeg.h"
#include "pq_test_photos.h"
#include "pqlib.h"
#include "transcoder_support.h"

namespace pqtest {
namespace {

TEST(TranscoderPhotos, EveryPhotoRoundTrips) {
  const std::string dir = photos_dir();
  if (dir.empty()) GTEST_SKIP() << "photos folder not found (looked in " << photos_hint() << "; set PQ_PHOTOS_DIR)";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".jpg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  pqlib_init(nullptr);
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    const auto src = read_file(f.string());
    ASSERT_FALSE(src.empty());
    // The skip rule for highly compressed photos is the search's; here every photo goes through.
    const TransResult r = transcode(src, [](pqtrans_opts& o) {
      o.op_shc = 0;
      keep_source_tables(o);
    });
    ASSERT_EQ(r.rc, 0) << "error " << r.error;
    ASSERT_FALSE(r.out.empty());
    Coefficients in, out;
    std::string why;
    ASSERT_TRUE(read_coefficients(src, in, &why)) << why;
    ASSERT_TRUE(read_coefficients(r.out, out, &why)) << why;
    EXPECT_TRUE(same_image(in, out));
    EXPECT_EQ(out.progressive, in.progressive);
    std::printf("%s: %zu -> %zu bytes%s\n", f.filename().c_str(), src.size(), r.out.size(),
                r.copy ? " (longer: the source is kept)" : "");
  }
  pqlib_fini();
}

}  // namespace
}  // namespace pqtest
