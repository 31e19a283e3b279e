#include "pq_opts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pq_log.h"
#include "pq_util.h"

namespace {

void set_default_values(pqtrans_opts* o) {
  o->op_abs_min_mqf = -1;
  o->op_smqf = -1.0;
  o->op_fr = 1;
  o->op_laq = 1;
  o->op_dec = 1;
  o->op_enc = 1;
  o->op_trs = 1;
  o->op_mem_files = 1;
  o->op_qual_thr = -1.0;
  o->op_tolerance = -1.0;
  o->op_yii = 20.0;
  o->op_alpha = 0.6;
  o->op_file_mode = 1;
  o->op_optimized_huffman = 1;
  o->op_mem_limit = 3000000;
  o->op_shc = 1;
  o->op_mqf_opt1 = 1;
  o->op_laqspl = 1;
  o->op_resize_mode = 4;
  o->op_min_dim = 32;
  o->op_write_com = 1;
  o->op_cds_v = 1;
  o->op_cds_h = 1;
  o->op_ats = 1;
  o->op_stp = 2;
  o->op_mqf_opt2 = 1;
  o->op_nqm = 1;
  o->op_stc = 2;
  o->op_lmc = 2;
  o->op_prg = 1;
  o->op_nTilesW = 1;
  o->op_nTilesH = 1;
  o->op_smooth_mqf = 1;
}

}  // namespace

extern "C" int pqtrans_opts_set_defaults(pqtrans_opts* o) {
  if (!o || o->initialised == 1) return 0;
  if (o->initialised != 0) std::free(o->op_base_name);
  std::memset(o, 0, sizeof *o);
  set_default_values(o);
  o->op_base_name = pq_strdup("jpeg_file");
  o->initialised = 1;
  return o->op_base_name ? 0 : -1;
}

extern "C" void pqtrans_opts_clear(pqtrans_opts* o) {
  if (!o || !o->initialised) return;
  std::free(o->op_base_name);
  o->op_base_name = nullptr;
  o->initialised = 0;
}

extern "C" void pqtrans_opts_zero(pqtrans_opts* o) {
  if (o) std::memset(o, 0, sizeof *o);
}

extern "C" int pqtrans_opts_copy(pqtrans_opts* dst, const pqtrans_opts* src) {
  if (!dst || !src) return -1;
  if (dst == src) return 0;
  char* name = nullptr;
  if (src->op_base_name) {
    name = pq_strdup(src->op_base_name);
    if (!name) return -1;
  }
  pqtrans_opts_clear(dst);
  std::memcpy(dst, src, sizeof *dst);
  dst->op_base_name = name;
  return 0;
}

extern "C" pqtrans_opts* pqtrans_opts_new(void) {
  return static_cast<pqtrans_opts*>(std::calloc(1, sizeof(pqtrans_opts)));
}

extern "C" pqtrans_opts* pqtrans_opts_dup(const pqtrans_opts* src) {
  if (!src) return nullptr;
  pqtrans_opts* o = pqtrans_opts_new();
  if (!o) return nullptr;
  if (pqtrans_opts_copy(o, src) != 0) {
    std::free(o);
    return nullptr;
  }
  return o;
}

extern "C" void pqtrans_opts_free(pqtrans_opts* o) {
  if (!o) return;
  if (o->initialised) std::free(o->op_base_name);
  std::free(o);
}

extern "C" int pqtrans_opts_set_base_name(pqtrans_opts* o, const char* name) {
  if (!o || !name) return -1;
  char* copy = pq_strdup(name);
  if (!copy) return -1;
  std::free(o->op_base_name);
  o->op_base_name = copy;
  return 0;
}

extern "C" void pqtrans_opts_set_resize(pqtrans_opts* o, const pqtrans_resize_request* r) {
  if (!o || !r) return;
  o->op_rsz = *r;
  o->resize_requested = 1;
  if (!r->active) return;
  switch (o->op_resize_mode) {
    case 2:
      pqlib_message(0, "downscale_dct_dec() one stage DCT  (the old as)\n");
      o->op_as = *r;
      break;
    case 3:
      pqlib_message(0, "downscale_dct_dec() pixel domain (the old rs)\n");
      o->op_rs = *r;
      break;
    case 4:
      pqlib_message(0, "downscale_dct_dec() octv (minimal n/8)\n");
      o->op_octv = *r;
      break;
    default:
      pqlib_message(0, "downscale_dct_dec() dctx2 (old -as2)\n");
      o->op_as2 = *r;
      break;
  }
}

extern "C" int pqtrans_opts_any_resize(const pqtrans_opts* o) {
  if (!o) return 0;
  return (o->op_ds || o->op_rs.active || o->op_as.active || o->op_as2.active || o->op_octv.active) ? 1 : 0;
}

extern "C" int pqtrans_opts_apply_quality(pqtrans_opts* o) {
  if (!o) return -1;
  switch (o->op_quality) {
    case 0:
      o->op_sgf[0] = o->op_sgf[1] = 1;
      break;
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
      o->op_cds = CDS_ALLWAYS;
      o->op_lmc = 1;
      break;
    case 3:
    case 4:
    case 5:
      o->op_dsq = 0;
      o->op_lmc = 3;
      o->op_sgf[0] = o->op_sgf[1] = 1;
      break;
    default:
      break;
  }
  return 0;
}

extern "C" int pqtrans_opts_check(pqtrans_opts* o) {
  if (!o) return 0;
  if (o->op_laq == 0) {
    if (o->given & PQ_GIVEN_STC) {
      if (o->op_stc != 0) {
        std::printf("illegal options for gaq: stc not equal 0\n");
        return 0;
      }
    } else {
      std::printf("overriding defaults for gaq: stc=0\n");
      o->op_stc = 0;
      if (!(o->given & PQ_GIVEN_STP)) {
        std::printf("overriding defaults for gaq: stp=1\n");
        o->op_stp = 1;
      }
    }
  }
  if (o->op_ats == 0) {
    if (o->op_dsq == 2) {
      std::printf("illegal option combination: ats=0 and dsq=2\n");
      return 0;
    }
    if (o->op_stp != 0 || o->op_nqm != 0 || (o->op_stc != 0 && o->op_laq == 1)) {
      std::printf("illegal option combination: ats=0 but stp/nqm/stc not equal 0\n");
      return 0;
    }
  }
  if (o->op_nqm == 0 && o->op_stc == 2) {
    std::printf("illegal option combination: nqm=0 but stc=2\n");
    return 0;
  }
  if (o->op_stc == 0 && o->op_stp == 2) {
    std::printf("illegal option combination: stc=0 but stp=2\n");
    return 0;
  }
  if (o->op_stc > 0 && o->op_stp != 2) {
    std::printf("illegal option combination: stc>0 but stp not equal 2\n");
    return 0;
  }
  if (static_cast<int64_t>(o->op_nTilesW) * static_cast<int64_t>(o->op_nTilesH) == 0) {
    std::printf("illegal number of tiles in vertical or horizontal position\n");
    return 0;
  }
  return 1;
}
