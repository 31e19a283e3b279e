/* fio: the engine's I/O object over a memory buffer or a stdio stream, binary or text. */
#ifndef PQ_FIO_H
#define PQ_FIO_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

struct pqtrans;
typedef struct fio fio;

enum {
  FIO_MODE_BIN = 1,
  FIO_MODE_TXT = 2
};

/* pq_open_file flags. */
enum {
  PQ_FILE_DCT = 16,
  PQ_FILE_QNT = 32,
  PQ_FILE_HUF = 64,
  PQ_ROLE_INP = 4,
  PQ_ROLE_OUT = 8,
  PQ_IO_READ = 4,
  PQ_IO_WRITE = 8
};

/* Slots of the transcoder context's six table fios. */
enum {
  PQ_TABLE_DCT_INP = 0,
  PQ_TABLE_QNT_INP = 1,
  PQ_TABLE_HUF_INP = 2,
  PQ_TABLE_DCT_OUT = 3,
  PQ_TABLE_QNT_OUT = 4,
  PQ_TABLE_HUF_OUT = 5,
  PQ_TABLE_FIO_COUNT = 6
};

/* Text layout item types of write_buf. */
enum {
  FIO_ITEM_S8 = 0,
  FIO_ITEM_U8 = 1,
  FIO_ITEM_S16 = 2,
  FIO_ITEM_U16 = 3
};

struct fio {
  int is_mem;
  FILE* f; /* stdio: the stream; memory table fio: existence marker only */
  char* fname;
  uint8_t* memBuf;
  uint8_t* memPos;
  int64_t memSize;
  int ownsMem;
  int items_per_line;
  int lines_per_block;
  const char* item_fmt;
  int block_labels;
  int item_type;

  int64_t (*get_size)(fio* self);
  int64_t (*get_pos)(fio* self);
  int (*set_pos)(fio* self, int64_t pos);
  int (*move_pos)(fio* self, int64_t delta);
  const char* (*get_io_name)(fio* self);
  int (*copy)(fio* self, fio* source);
  int (*write_byte)(fio* self, int v);
  int (*write_short)(fio* self, int v);
  int (*write_ushort)(fio* self, int v);
  int (*write_buf)(fio* self, const void* data, int64_t n);
  int (*print)(fio* self, const char* format, ...);
  int (*read_byte)(fio* self);
  int (*read_short)(fio* self);
  int (*read_ushort)(fio* self);
  int64_t (*read_buf)(fio* self, void* dest, int64_t n);

  /* Set when a single-value reader found fewer bytes than it needed (it then reads
   * nothing and returns 0); cleared by every successful positioning and by (re)opening. */
  int read_past_end;
};

fio* fio_new_mem(int mode);
fio* fio_new_over_buffer(uint8_t* data, int64_t size, int owned);
void fio_reset_mem(fio* f, uint8_t* data, int64_t size, int owned, int mode);
fio* fio_new_file(FILE* stream, int mode);
fio* fio_new(void);
void fio_set_mode(fio* f, int mode);
void fio_close(fio* f);
void fio_free(fio* f);
void fio_destroy(fio* f);
void fio_close_remove(fio* f);

/* The operations, also callable on a null fio. */
int64_t fio_get_size_mem(fio* f);
int64_t fio_get_size_file(fio* f);
int64_t fio_get_pos_mem(fio* f);
int64_t fio_get_pos_file(fio* f);
int fio_set_pos_mem(fio* f, int64_t pos);
int fio_set_pos_file(fio* f, int64_t pos);
int fio_move_pos(fio* f, int64_t delta);
const char* fio_get_io_name(fio* f);
int fio_copy(fio* target, fio* source);

void pq_table_fios_clear(struct pqtrans* ctx);
fio* pq_open_file(struct pqtrans* ctx, int type_flag, int role_flag, int mode_flag, int io_role_flag);
fio* pq_open_file_path(const char* path, int mode_flag, int io_role_flag);

#ifdef __cplusplus
}
#endif

#endif
