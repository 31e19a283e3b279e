#pragma once

#include <cstdint>
#include <span>

namespace pq::services {

// Fills the bytes from getrandom(2) without blocking; false when the system's
// pool is not ready yet or the call fails.
bool system_random(std::span<uint8_t> bytes);

}  // namespace pq::services
