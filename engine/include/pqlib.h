/* Pressola engine: public C interface. */
#ifndef PQLIB_H
#define PQLIB_H

#include <stdarg.h>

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

/* The engine version text. */
const char* pq_version_string(void);

#ifdef __cplusplus
}
#endif

#endif
