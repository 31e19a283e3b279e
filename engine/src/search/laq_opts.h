// The option block that the scoring set-up, the picture and the analysis read.
#pragma once

struct pqtrans_laq_opts {
  int op_quality;
  double op_tolerance;
  double op_qualTHR;
  int op_laq;
  int op_ats;
  int op_nTilesW;  // tile counts of the global mode
  int op_nTilesH;
  int imageWidth;
  int imageHeight;
  int lumaWidthInBlocks;
  int lumaHeightInBlocks;
  int op_dsq;
  int op_stc;
  int op_stp;
  int op_nqm;
  int op_laqspl;
  int op_lmc;
  int resizeRequested;
  int gfDCTSourceIsIQ;
  int isUseFIODCT;
  int* copySink;   // the pipeline's gfCopySrcToDst
  int* skipSink;   // the pipeline's gfSkipTranscoding
  int* errorSink;  // the pipeline's error code
  int op_sgf[2];   // [0] gates the smoothness measure, [1] the gradient statistics
};
