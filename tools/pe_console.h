// Where the tool's and the engine's messages go: report levels always, the rest when verbose.
#pragma once

#include <cstdarg>

namespace pe {

void set_verbose(bool verbose);

// The engine's log callback.
int engine_log(int level, const char* format, va_list args);

// The tool's own messages, at the engine's levels (4 report, 8 warning, 16 error).
void say(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace pe
