/* Codec error manager: every message of the codec goes to the engine log. */
#include "pq_codec.h"

#include "pqlib.h"

/* Level of the engine log for codec errors, warnings and trace lines. */
enum { PQ_CODEC_LOG_ERROR = 16, PQ_CODEC_LOG_WARNING = 8, PQ_CODEC_LOG_TRACE = 0 };

static void pq_codec_log(j_common_ptr cinfo, int level) {
  char text[JMSG_LENGTH_MAX];
  text[0] = '\0';
  (*cinfo->err->format_message)(cinfo, text);
  pqlib_message(level, "IJG: %s\n", text);
}

void pq_jpeg_output_message(j_common_ptr cinfo) {
  pq_codec_log(cinfo, PQ_CODEC_LOG_ERROR);
}

/* Unlike the standard routine, every warning is logged, not just the first. */
void pq_jpeg_emit_message(j_common_ptr cinfo, int msg_level) {
  struct jpeg_error_mgr *err = cinfo->err;
  if (msg_level < 0) {
    err->num_warnings++;
    pq_codec_log(cinfo, PQ_CODEC_LOG_WARNING);
  } else if (err->trace_level >= msg_level) {
    pq_codec_log(cinfo, PQ_CODEC_LOG_TRACE);
  }
}

void pq_jpeg_error_route_to_log(struct jpeg_error_mgr *err) {
  if (!err) return;
  err->output_message = pq_jpeg_output_message;
  err->emit_message = pq_jpeg_emit_message;
}

void pq_jpeg_error_exit(j_common_ptr cinfo) {
  struct pq_jpeg_error *err = (struct pq_jpeg_error *)cinfo->err;
  (*cinfo->err->output_message)(cinfo);
  pqlib_message(0, "pq_jpeg_error_exit() longjmp()\n");
  longjmp(err->trap, 1);
}

struct jpeg_error_mgr *pq_jpeg_error_init(struct pq_jpeg_error *err) {
  jpeg_std_error(&err->pub);
  pq_jpeg_error_route_to_log(&err->pub);
  err->pub.error_exit = pq_jpeg_error_exit;
  return &err->pub;
}

int pq_jpeg_is_out_of_memory(const struct jpeg_error_mgr *err) {
  return err && err->msg_code == JERR_OUT_OF_MEMORY;
}
