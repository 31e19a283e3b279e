/* Pressola engine: public C interface. */
#ifndef PQLIB_H
#define PQLIB_H

#include <stdarg.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Host log function: a level (0, 1, 2, 4, 8, 16 or 32 after mapping), a printf-style
 * format and its arguments as one list. Its result is ignored. */
typedef int (*pqlib_log_fn)(int level, const char* format, va_list args);

/* Library start: stores the host log function process-wide (null for none, replacing any
 * earlier one) and makes sure the engine's read-only tables exist. Returns 0. */
int pqlib_init(pqlib_log_fn log);

/* Library stop: clears the process-wide log function. */
void pqlib_fini(void);

/* Sends one message through the host log function, if one is installed. */
void pqlib_message(int level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/* Calls the host log function with the given level, format and arguments unchanged
 * (no level mapping); its result, or 0 without a host log function. */
int pqlib_host_call(int level, const char* format, ...);

/* ---- Library interface: one handle per process, one input per photo. ---- */

/* Status codes of every entry. */
enum {
  PQLIB_OK = 0,
  PQLIB_FAILURE = -1,
  PQLIB_BAD_ARGUMENT = -2,
  PQLIB_ENGINE_FAILURE = -4,
  PQLIB_NOT_SUPPORTED = -5,
  PQLIB_OUT_OF_MEMORY = -6,
  PQLIB_INPUT_USED = -7,
  PQLIB_HIGHLY_COMPRESSED = -8
};

struct pqtrans_opts;
struct pqtrans;

/* The library handle is the engine options record with its defaults. */
typedef struct pqtrans_opts* pqlib_handle;

typedef struct pqlib_input {
  struct pqtrans_opts* handle; /* not owned */
  const unsigned char* data;   /* the caller's bytes: not copied, not owned */
  uint64_t size;
  int error;                   /* internal error code of the last run, 0 for none */
  struct pqtrans* cached;      /* transcoder kept by a decode session; owned */
  int used;                    /* 1 once a transcode has run on the input */
} pqlib_input;

typedef struct pqlib_output {
  unsigned char* data; /* allocated by the engine; freed with pqlib_output_free */
  uint64_t size;
} pqlib_output;

typedef struct tagpqIMGINFO {
  float megapixels;
  int alreadyProcessed;
  int width;
  int height;
} tagpqIMGINFO;

typedef struct pqlib_raw_image {
  struct pqtrans_opts* handle;
  const unsigned char* y;
  const unsigned char* cb;
  const unsigned char* cr;
  int width;
  int height;
  int subsampling; /* 0 = 4:2:0, 1 = 4:2:2, 2 = 4:4:4 */
} pqlib_raw_image;

typedef struct pqlib_planes {
  uint32_t counts[3];          /* luma, first chroma, second chroma; 0 when absent */
  const unsigned char* planes[3];
} pqlib_planes;

typedef struct pqlib_recompress_params {
  int percent;
  int active;
  int quality;
} pqlib_recompress_params;

typedef struct pqlib_callbacks {
  pqlib_log_fn log; /* null for none */
} pqlib_callbacks;

int pqlib_context_create(pqlib_handle* out);
int pqlib_context_create_with_log(pqlib_handle* out, const pqlib_callbacks* callbacks);
int pqlib_context_init(struct pqtrans_opts* opts, const pqlib_callbacks* callbacks);
void pqlib_context_free(pqlib_handle handle);

int pqlib_input_create(pqlib_handle handle, const void* data, uint64_t size, pqlib_input** out);
void pqlib_input_init(pqlib_input* input, pqlib_handle handle, const void* data, uint64_t size);
void pqlib_input_free(pqlib_input* input);
int pqlib_image_info(pqlib_input* input, tagpqIMGINFO* info);
int pqlib_read_image_info(pqlib_input* input, tagpqIMGINFO* info);
void pqlib_output_free(pqlib_output* output);
void pqlib_buffer_free(void* pointer);
void pqlib_free(void* pointer);
int pqlib_error_code(int internal_code);

int pqlib_recompress_to_size(pqlib_input* input, int64_t width, int64_t height, int remove_metadata,
                             int skip_highly_compressed, int quality, pqlib_output** out);
int pqlib_recompress_scaled(pqlib_input* input, int remove_metadata, int skip_highly_compressed,
                            int quality, pqlib_output** out, float scale);
int pqlib_recompress_scale_only(pqlib_input* input, pqlib_output** out, float scale);
int pqlib_recompress_raw_to_size(const pqlib_raw_image* raw, int codec_quality, int64_t width,
                                 int64_t height, int remove_metadata, int skip_highly_compressed,
                                 int quality, pqlib_output** out);
int pqlib_recompress_raw_scaled(const pqlib_raw_image* raw, int codec_quality, int remove_metadata,
                                int skip_highly_compressed, int quality, pqlib_output** out,
                                float scale);
int pqlib_raw_image_create(pqlib_handle handle, const unsigned char* y, const unsigned char* cb,
                           const unsigned char* cr, int width, int height, int subsampling,
                           pqlib_raw_image** out);
void pqlib_raw_image_init(pqlib_raw_image* raw, pqlib_handle handle, const unsigned char* y,
                          const unsigned char* cb, const unsigned char* cr, int width, int height,
                          int subsampling);
void pqlib_raw_image_free(pqlib_raw_image* raw);
int pqlib_decode_session(pqlib_input* input, pqlib_planes* planes);
int pqlib_encode_raw_yuv(const pqlib_raw_image* raw, int codec_quality, pqlib_input* buffer);

void pqlib_recompress_params_init(pqlib_recompress_params* params);
int pqlib_recompress_params_valid(const pqlib_recompress_params* params);
int pqlib_scale_to_percent(float scale);
int pqlib_scale_is_valid(float scale);
int pqlib_quality_is_valid(int level);
int pqlib_percent_needs_resize(int percent);
int pqlib_percent_is_valid(int percent);
void pqlib_buffer_init(pqlib_input* buffer);
void pqlib_buffer_release(pqlib_input* buffer);
int pqlib_buffer_is_valid(const pqlib_input* buffer);
int pqlib_always_true(void);
pqlib_output* pqlib_output_alloc(void);
int pqlib_parse_hex_tag(const char* text, int limit, uint32_t* out);

int pqlib_not_supported(void);
int pqlib_stub_buffer_call(void* pointer, int flag, int count, int index);
int pqlib_stub_call_b(void* pointer);
int pqlib_stub_call_c(void* pointer);

/* The engine version text. */
const char* pq_version_string(void);

#ifdef __cplusplus
}
#endif

#endif
