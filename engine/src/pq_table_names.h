/* Names of the table files between the stages. */
#ifndef PQ_TABLE_NAMES_H
#define PQ_TABLE_NAMES_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct pq_table_key_row {
  const char* name; /* null in the end row */
  int key;
  int flag;
} pq_table_key_row;

extern const pq_table_key_row pq_table_key[];

/* base.type.role.mode as a new text; null for a null or over-long base name, an
 * unknown key, or when memory runs out. */
char* pq_table_file_name(const char* base, int type, int role, int mode);
const char* pq_key_name(int key);
int pq_ext_key(const char* extension);

#ifdef __cplusplus
}
#endif

#endif
