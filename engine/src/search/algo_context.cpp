#include "search/algo_context.h"

namespace Algo {

namespace {
// Zero-initialised before any dynamic initialisation, so every class's id
// is drawn from it whatever order the units are initialised in.
std::uint32_t contextTypeIdCounter;
}  // namespace

std::uint32_t takeContextTypeId() { return contextTypeIdCounter++; }

}  // namespace Algo
