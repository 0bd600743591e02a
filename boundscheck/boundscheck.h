#pragma once

/* Bounds-checked memory and string functions.
 *
 * Every function checks its destination size before writing. On success the
 * status is 0; on a refusal (null pointer, zero or oversized destination,
 * overlapping buffers, destination too small) the status is non-zero and the
 * destination is zeroed (memory functions) or left as an empty string (string
 * functions), so that no partial result is mistaken for a complete one. */

#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int errno_t;

#ifndef EOK
#define EOK 0
#endif
/* Distinct status for overlapping source and destination. */
#define BOUNDS_EOVERLAP 182
/* Largest destination size accepted; larger values are taken as corrupted sizes. */
#define BOUNDS_MAX_SIZE ((size_t)0x7fffffffUL)

errno_t memcpy_s(void *dest, size_t destMax, const void *src, size_t count);
errno_t memmove_s(void *dest, size_t destMax, const void *src, size_t count);
errno_t memset_s(void *dest, size_t destMax, int c, size_t count);

errno_t strcpy_s(char *dest, size_t destMax, const char *src);
errno_t strncpy_s(char *dest, size_t destMax, const char *src, size_t count);
errno_t strcat_s(char *dest, size_t destMax, const char *src);

/* Return the number of characters written, or -1 when the output does not fit
 * (the destination is then an empty string). */
int sprintf_s(char *dest, size_t destMax, const char *format, ...) __attribute__((format(printf, 3, 4)));
/* Write at most count characters (count < destMax); longer output is truncated
 * to count characters and -1 is returned. With count >= destMax the output must
 * fit into destMax - 1 characters, else the destination is emptied and -1 returned. */
int snprintf_s(char *dest, size_t destMax, size_t count, const char *format, ...)
    __attribute__((format(printf, 4, 5)));
int vsnprintf_s(char *dest, size_t destMax, size_t count, const char *format, va_list ap);

/* Like sscanf, but every "%s", "%c" and "%[" argument is followed by the size
 * (size_t) of its buffer. Input that does not fit its buffer stops the scan;
 * that buffer is left empty and the number of items assigned so far is returned.
 * Wide text conversions ("%ls", "%lc", "%l[") stop the scan the same way. */
int sscanf_s(const char *buffer, const char *format, ...);

errno_t fopen_s(FILE **file, const char *fileName, const char *mode);

#ifdef __cplusplus
}
#endif
