// One search run with the pipeline's default values.
#pragma once

#include "pq_search_api.h"
#include "search_source.h"

namespace searchtest {

// The arguments a test may vary; runSearch passes fixed literals or sizes taken from the source
// for the others.
struct RunValues {
  int op_no_hc_test = 0;
  int op_shc = 1;
  int fixedMQF = 0;
  int op_laq = 1;
  int op_quality = 0;
  int op_lmc = 2;
  int resize = 0;
  int op_sgf0 = 0;
  int op_sgf1 = 0;
};

struct RunResult {
  int rc = 0;
  int copy = 0;
  int skip = 0;
  double mqf = 0.0;
  int tables[4][64] = {};
};

inline RunResult runSearch(pqtrans_laq* laq, DecodedSource& s, const RunValues& v = {}) {
  RunResult r;
  double unused = 0.0;
  // Picture and luma block sizes come from s, so its open() must have succeeded first. The address
  // of s.errorCode is passed too, so look there as well as at rc when a run fails.
  r.rc = pqtrans_laq_run(laq, s.header.imW, s.header.imH, 0, 0, v.op_no_hc_test, 0.6, 20.0, -1.0, -1.0, -1.0, -1.0,
                         v.op_shc, v.fixedMQF, v.op_laq, 0, 1, v.op_quality, 1, 1, 1, 15, s.records[0].width_in_blocks,
                         s.records[0].height_in_blocks, 1, 2, 2, 1, v.op_lmc, &s.errorCode, 0, v.resize, 1, v.op_sgf0,
                         v.op_sgf1, &r.mqf, &unused, r.tables, &r.copy, &r.skip);
  return r;
}

}  // namespace searchtest
