// Every line of the search goes to the engine log at level 0.
#pragma once

namespace Algo {

void laqLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void laqLogLevel(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace Algo
