// Prints the engine version. Photos named on the command line are listed as not
// processed: the optimizing command line is not part of this build yet.
#include <cstdio>

#include "pqlib.h"

int main(int argc, char** argv) {
  std::printf("Pressola engine %s\n", pq_version_string());
  if (argc > 1) {
    std::printf("This build cannot optimize photos yet; nothing was read or changed:\n");
    for (int i = 1; i < argc; ++i) std::printf("  not processed: %s\n", argv[i]);
  }
  return 0;
}
