/*
 * Reads a JPEG's pixel size from its header without decoding the picture.
 */
#include "pqcore/PQImageHeader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "PQJpegDecode.h"

std::optional<PQIntSize> pq_image_pixel_size(const std::string& path) {
  // Non-blocking, so a pipe put in a photo's place cannot hold the scan.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // From here the stream owns the descriptor and fclose closes both; only when fdopen fails is the
  // descriptor still ours to close.
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  uint32_t width = 0, height = 0;
  const int status = pq_jpeg_header_size_file(file, &width, &height);
  std::fclose(file);
  // A header that claims a zero side counts as unreadable.
  if (status != 0 || width == 0 || height == 0) return std::nullopt;
  return PQIntSize{width, height};
}
