// What the search uses of the pipeline and the image kernels.
#pragma once

#include "pq_array2d.h"
#include "pq_dct.h"
#include "pq_dct_records.h"
#include "pqlib.h"
#include "prim.h"
