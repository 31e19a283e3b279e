#pragma once

#include "pqlib.h"

// The one engine library context of the process. Made on first use; a process
// whose engine cannot start ends at once with status -1.
pqlib_handle pq_shared_engine_context();
void pq_release_engine_context();
