/* The transcoder context: all state of one recompression. Allocated zeroed by
 * pqtrans_new and owned by its creator. */
#ifndef PQTRANS_H
#define PQTRANS_H

#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>

#include <jpeglib.h>

#include "pq_dct_records.h"
#include "pq_fio.h"
#include "pq_opts.h"
#include "pq_stamps.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  STATE_IDLE = 0,
  STATE_DEC = 1,
  STATE_TRS = 2,
  STATE_ENC = 3
};

/* The codec error manager shared by srcinfo and dstinfo, followed by the jump buffer
 * of the trap that the pass (or pqtrans_fini) arms. */
typedef struct pqtrans_jerr {
  struct jpeg_error_mgr pub;
  jmp_buf jump;
} pqtrans_jerr;

typedef struct pqtrans {
  int initState; /* 0 unused or finished, 1 zeroed, 2 ready */
  int isUseFIODCT;
  int stage;
  int gfCopySrcToDst;
  int gfSmallImageResize;
  int isSrcFinishable;
  int gfDCTSourceIsIQ;
  int gfSkipTranscoding;
  int isDecoded;
  int isEncoding;
  uint8_t* pYorg[4];
  int mqfSteps;
  int mqfHigh;
  int mqfRangeSet;
  int iterateAgain;

  /* Per-pass statistics, cleared by pqtrans_stats_reset at the start of every pass
   * except runStartMs, MQF, mqfAux and mqfSpare. */
  double inputKB;
  double outputKB;
  int64_t runStartMs;
  int64_t decMs;
  int64_t trsMs;
  int64_t encMs;
  int64_t passMs;
  double MQF;      /* iteration start before the first pass, the search's final MQF after */
  double mqfAux;   /* second MQF out-slot of the search; never read */
  double mqfSpare;

  pq_stamp stamps[PQ_STAMP_SLOTS];
  int stampCount;

  pqtrans_opts* opts; /* not owned */
  fio* src_jpeg_fio;  /* not owned */
  fio* dst_jpeg_fio;  /* not owned */
  fio tableFios[PQ_TABLE_FIO_COUNT]; /* dct, qnt, huf inp; dct, qnt, huf out */

  pqtrans_jerr jerr;
  int inErrorTrap;
  struct jpeg_decompress_struct* srcinfo;
  jvirt_barray_ptr* coefArrays[4]; /* the first is the codec's list itself */
  struct jpeg_compress_struct* dstinfo;
  jpeg_saved_marker_ptr savedMarkers; /* the engine's own copy of the source markers */

  double progressFraction;
  double progressBase;

  int errorCode;

  int compInfoCount;
  jpeg_component_info* compInfo;

  pq_dct_header dcthdr;
  pq_dct_component dctComponents[PQ_DCT_MAX_COMPONENTS];

  void* laqSearch;
  int numQuantTables;
  int quantTables[4][64];
  int newQuantTables[4][64];

  /* Options owned by a transcoder that the library keeps between calls (decode session);
   * null otherwise. Released by the library with the transcoder. */
  pqtrans_opts* keptOpts;
} pqtrans;

/* Error setters: most keep the first error; some codes overwrite. */
static inline void pqtrans_set_error(pqtrans* ctx, int code) {
  if (ctx && ctx->errorCode == 0) ctx->errorCode = code;
}
static inline void pqtrans_force_error(pqtrans* ctx, int code) {
  if (ctx) ctx->errorCode = code;
}

#ifdef __cplusplus
}
#endif

#endif
