/*
 * Gathers random bytes over repeated calls, since one call may return fewer than asked or be
 * interrupted.
 */
#include "system_random.h"

#include <sys/random.h>

#include <cerrno>

namespace pq::services {

bool system_random(std::span<uint8_t> bytes) {
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, GRND_NONBLOCK);
    if (got < 0 && errno == EINTR) continue;
    // Earlier rounds may already have filled part of the buffer.
    if (got <= 0) return false;
    filled += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace pq::services
