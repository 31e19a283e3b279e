#pragma once

#include <functional>

// The system's alert sound, for input a control refuses.

namespace pq::kit {

void beep();

// Tests count beeps instead of hearing them: while set, beep() calls the handler and makes
// no sound (none restores the sound).
void setBeepHandler(std::function<void()> handler);

}  // namespace pq::kit
