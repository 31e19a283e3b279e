/* CRC-32 of zlib, gzip and PNG. */
#ifndef PQ_CRC32_H
#define PQ_CRC32_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint32_t pq_crc32(uint32_t start, const void* bytes, size_t count);

#ifdef __cplusplus
}
#endif

#endif
