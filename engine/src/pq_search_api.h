/* The four entry points from the pipeline into the perceptual quantization
 * search. Each reports failure through the error sink it is given. */
#ifndef PQ_SEARCH_API_H
#define PQ_SEARCH_API_H

#include <stddef.h>
#include <stdio.h>

#include "search/pqtrans_laq.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Chooses the new tables and leaves every component quantized with them where
 * the encoder stage takes it. 0, or -1 with the error sink set (32807: the
 * source is already highly compressed; one of the two flags is then set). */
int pqtrans_laq_run(pqtrans_laq* laq, int width, int height, int op_dsq, int reserved,
                    int op_no_hc_test, double op_alpha, double op_yii, double abs_min_mqf,
                    double op_smqf, double op_tolerance, double op_qual_thr, int op_shc, int mqf,
                    int op_laq, int zero, int op_smooth_mqf, int op_quality, int op_laqspl,
                    int op_mqf_opt1, int op_mqf_opt2, int fifteen, int width_in_blocks,
                    int height_in_blocks, int op_ats, int op_stc, int op_stp, int op_nqm,
                    int op_lmc, int* errorSink, int op_search_opt, int resize, int op_mem_files,
                    int op_sgf0, int op_sgf1, double* mqfOut, double* unusedOut,
                    int newTables[4][64], int* gfCopySrcToDst, int* gfSkipTranscoding);

#ifdef __cplusplus
}
#endif

#endif
