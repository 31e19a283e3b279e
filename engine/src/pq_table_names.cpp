/*
 * Translates numeric keys into three-letter names and joins them into file names, using one table
 * ended by a null name. Base "x" with the keys 16, 4 and 1 gives "x.dct.inp.bin".
 */
#include "pq_table_names.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "pq_util.h"

// Names must be exactly three letters, because pq_table_file_name copies 3 bytes of each, and the
// null row must stay last to end the searches.
const pq_table_key_row pq_table_key[] = {
    {"bin", 1, 0},  {"txt", 2, 0},  {"out", 8, 0},  {"inp", 4, 0},
    {"dct", 16, 0}, {"qnt", 32, 0}, {"huf", 64, 0}, {nullptr, 0, 0},
};

extern "C" const char* pq_key_name(int key) {
  for (const pq_table_key_row* r = pq_table_key; r->name; ++r) {
    if (r->key == key) return r->name;
  }
  return nullptr;
}

extern "C" int pq_ext_key(const char* extension) {
  if (!extension) return 0;
  for (const pq_table_key_row* r = pq_table_key; r->name; ++r) {
    if (r->flag && std::strncmp(r->name, extension, 3) == 0) return r->key;
  }
  return 0;
}

extern "C" char* pq_table_file_name(const char* base, int type, int role, int mode) {
  const char* t = pq_key_name(type);
  const char* r = pq_key_name(role);
  const char* m = pq_key_name(mode);
  if (!base || !t || !r || !m) return nullptr;
  const size_t n = std::strlen(base);
  if (n > PQ_PATH_MAX) return nullptr;
  // Three parts of a dot and three letters make 12, plus the terminating NUL. The caller releases
  // the result with free.
  const size_t total = n + 12 + 1;
  char* out = static_cast<char*>(std::malloc(total));
  if (!out) return nullptr;
  std::memcpy(out, base, n);
  char* p = out + n;
  for (const char* part : {t, r, m}) {
    *p++ = '.';
    std::memcpy(p, part, 3);
    p += 3;
  }
  *p = '\0';
  return out;
}
