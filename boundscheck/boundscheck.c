/*
 * Wraps standard memory, string, formatting, scanning and file-opening calls so that unusable
 * arguments give a status instead of an out-of-range write. The copy functions run bad_dest first,
 * because a destination without a usable size may not even be cleared, and reach the standard call
 * only after source and length have passed. strcpy_s and strncpy_s measure their source and leave
 * the rest to copy_string, while snprintf_s and sprintf_s forward to vsnprintf_s. sscanf_s splits
 * the format with next_directive, runs each conversion through sscanf as a small format of its
 * own, and advances through the input by what that step consumed.
 */
#include "boundscheck.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* A true result means dest must not be written at all, so callers return before any clearing. The
   upper limit also catches negative lengths turned into size_t, since -1 becomes a value far above
   BOUNDS_MAX_SIZE. */
static int bad_dest(const void *dest, size_t destMax)
{
    return dest == NULL || destMax == 0 || destMax > BOUNDS_MAX_SIZE;
}

/* Both ranges are half-open, so neighbours do not overlap: with a at 100 for 4 bytes and b at 104,
   the test 104 < 104 fails. Integers are compared because C leaves the ordering of pointers into
   different objects undefined. */
static int overlaps(const void *a, size_t aLen, const void *b, size_t bLen)
{
    uintptr_t pa = (uintptr_t)a;
    uintptr_t pb = (uintptr_t)b;
    return (pa < pb + bLen) && (pb < pa + aLen);
}

errno_t memcpy_s(void *dest, size_t destMax, const void *src, size_t count)
{
    if (bad_dest(dest, destMax))
        return EINVAL;
    /* Tested before count, so a null source is refused even when nothing would be copied. */
    if (src == NULL) {
        memset(dest, 0, destMax);
        return EINVAL;
    }
    if (count > destMax) {
        memset(dest, 0, destMax);
        return ERANGE;
    }
    if (count == 0)
        return EOK;
    if (overlaps(dest, count, src, count)) {
        /* Clearing covers all destMax bytes, so the part of src that lies inside dest is lost as
           well. */
        memset(dest, 0, destMax);
        return BOUNDS_EOVERLAP;
    }
    memcpy(dest, src, count);
    return EOK;
}

/* Overlap is accepted here, because memmove copies correctly between ranges that share bytes; the
   other checks match memcpy_s. */
errno_t memmove_s(void *dest, size_t destMax, const void *src, size_t count)
{
    if (bad_dest(dest, destMax))
        return EINVAL;
    if (src == NULL) {
        memset(dest, 0, destMax);
        return EINVAL;
    }
    if (count > destMax) {
        memset(dest, 0, destMax);
        return ERANGE;
    }
    memmove(dest, src, count);
    return EOK;
}

errno_t memset_s(void *dest, size_t destMax, int c, size_t count)
{
    if (bad_dest(dest, destMax))
        return EINVAL;
    /* A count above destMax still fills the whole destination with c, not with zero, before ERANGE
       is returned. */
    if (count > destMax) {
        memset(dest, c, destMax);
        return ERANGE;
    }
    memset(dest, c, count);
    return EOK;
}

/* Copies len characters of src and a terminating zero; dest was checked by the caller. */
static errno_t copy_string(char *dest, size_t destMax, const char *src, size_t len)
{
    /* Equality is refused too, because the terminator needs a byte: "abcd" has len 4 and does not
       fit 4 bytes, while "abc" does. */
    if (len >= destMax) {
        dest[0] = '\0';
        return ERANGE;
    }
    /* len + 1 cannot wrap, since len is below destMax at this point. */
    if (overlaps(dest, len + 1, src, len + 1)) {
        dest[0] = '\0';
        return BOUNDS_EOVERLAP;
    }
    memcpy(dest, src, len);
    dest[len] = '\0';
    return EOK;
}

errno_t strcpy_s(char *dest, size_t destMax, const char *src)
{
    if (bad_dest(dest, destMax))
        return EINVAL;
    if (src == NULL) {
        dest[0] = '\0';
        return EINVAL;
    }
    /* Limiting the search to destMax stops it early on a long source; a result equal to destMax
       then makes copy_string return ERANGE. */
    return copy_string(dest, destMax, src, strnlen(src, destMax));
}

errno_t strncpy_s(char *dest, size_t destMax, const char *src, size_t count)
{
    if (bad_dest(dest, destMax))
        return EINVAL;
    if (src == NULL) {
        dest[0] = '\0';
        return EINVAL;
    }
    /* src needs no terminator within the first count characters. Count 3 with destMax 6 takes
       "123" from "123456789", whereas a count of destMax or more can still end in ERANGE. */
    size_t limit = count < destMax ? count : destMax;
    return copy_string(dest, destMax, src, strnlen(src, limit));
}

errno_t strcat_s(char *dest, size_t destMax, const char *src)
{
    if (bad_dest(dest, destMax))
        return EINVAL;
    size_t used = strnlen(dest, destMax);
    if (used == destMax) {
        /* dest is not terminated within its size */
        dest[0] = '\0';
        return EINVAL;
    }
    if (src == NULL) {
        dest[0] = '\0';
        return EINVAL;
    }
    /* room includes the terminator: "abc" in 6 bytes gives used 3 and room 3, so "de" fits and its
       terminator lands at index 5. */
    size_t room = destMax - used;
    size_t len = strnlen(src, room);
    if (len >= room) {
        dest[0] = '\0';
        return ERANGE;
    }
    /* The whole destination is compared, not just the free tail, so a source inside the existing
       text is refused too. */
    if (overlaps(dest, destMax, src, len + 1)) {
        dest[0] = '\0';
        return BOUNDS_EOVERLAP;
    }
    memcpy(dest + used, src, len);
    dest[used + len] = '\0';
    return EOK;
}

/* Works in two modes. A count below destMax permits truncation and keeps the shortened text; any
   other count demands that the full output fits, or dest is emptied. ap is consumed here, and the
   caller still has to end it. */
int vsnprintf_s(char *dest, size_t destMax, size_t count, const char *format, va_list ap)
{
    if (bad_dest(dest, destMax))
        return -1;
    if (format == NULL) {
        dest[0] = '\0';
        return -1;
    }
    int truncating = count < destMax;
    size_t room = truncating ? count + 1 : destMax;
    int written = vsnprintf(dest, room, format, ap);
    if (written < 0) {
        dest[0] = '\0';
        return -1;
    }
    /* vsnprintf returns the length the full output needs. For 12345 with count 3, room is 4 and
       written is 5, so "123" stays in dest and -1 is returned. */
    if ((size_t)written >= room) {
        if (!truncating)
            dest[0] = '\0';
        return -1;
    }
    return written;
}

int snprintf_s(char *dest, size_t destMax, size_t count, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int result = vsnprintf_s(dest, destMax, count, format, ap);
    va_end(ap);
    return result;
}

int sprintf_s(char *dest, size_t destMax, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    /* Passing destMax as count selects the mode without truncation. */
    int result = vsnprintf_s(dest, destMax, destMax, format, ap);
    va_end(ap);
    return result;
}

/* One conversion of a scanf format, split off the format text. */
typedef struct {
    const char *start;    /* the literal text before the conversion, then the conversion */
    size_t length;        /* characters from start up to and including the conversion */
    int suppressed;       /* "%*..." */
    long width;           /* -1 when none is given */
    int wide;             /* an "l" length modifier ("%ls", "%lc", "%l[" store wchar_t) */
    char conversion;      /* 's', 'c', '[', 'n', 'd', ... or 0 at the end of the format */
} ScanDirective;

/* Finds the next conversion at or after fmt; literal text ("%%" included) stays in front of it. */
static const char *next_directive(const char *fmt, ScanDirective *d)
{
    d->start = fmt;
    d->suppressed = 0;
    d->width = -1;
    d->wide = 0;
    d->conversion = 0;
    const char *p = fmt;
    for (;;) {
        while (*p && *p != '%')
            ++p;
        if (*p == '\0') {
            d->length = (size_t)(p - fmt);
            return p;
        }
        if (p[1] == '%') {
            p += 2;
            continue;
        }
        break;
    }
    ++p; /* past '%' */
    if (*p == '*') {
        d->suppressed = 1;
        ++p;
    }
    if (*p >= '0' && *p <= '9') {
        d->width = strtol(p, (char **)&p, 10);
    }
    /* "%ld" sets wide as well; this is harmless because sscanf_s looks at wide only for text
       conversions. */
    while (*p && strchr("hljztLq", *p)) {
        if (*p == 'l')
            d->wide = 1;
        ++p;
    }
    d->conversion = *p;
    if (*p == '[') {
        ++p;
        if (*p == '^')
            ++p;
        /* A ']' directly after '[' or '[^' belongs to the set and does not close it. */
        if (*p == ']')
            ++p;
        while (*p && *p != ']')
            ++p;
        if (*p != ']')
            return NULL; /* unterminated set */
    }
    if (*p == '\0')
        return NULL;
    ++p;
    d->length = (size_t)(p - fmt);
    return p;
}

/* Builds "<literal>%<flags><width><conversion>%n" for one directive, with the width replaced when asked. */
/* The '%' that opens the directive's conversion: the first one that is not part of "%%". */
static const char *conversion_open(const ScanDirective *d)
{
    const char *end = d->start + d->length;
    const char *p = d->start;
    while (p < end) {
        if (*p == '%') {
            if (p + 1 < end && p[1] == '%') {
                p += 2;
                continue;
            }
            return p;
        }
        ++p;
    }
    return end;
}

/* Appends "%n" so that the caller learns how much input the step used. With width 8, "%[^=]"
   becomes "%8[^=]%n"; a negative width copies the directive unchanged. Returns -1 when there is no
   conversion or out is too small. */
static int build_step_format(char *out, size_t outSize, const ScanDirective *d, long width)
{
    const char *percent = d->start + d->length;
    const char *open = conversion_open(d);
    if (open == percent)
        return -1;
    const char *spec = open + 1;
    if (*spec == '*')
        ++spec;
    while (*spec >= '0' && *spec <= '9')
        ++spec;
    int n;
    if (width >= 0)
        n = snprintf(out, outSize, "%.*s%%%s%ld%.*s%%n", (int)(open - d->start), d->start,
                     d->suppressed ? "*" : "", width, (int)(percent - spec), spec);
    else
        n = snprintf(out, outSize, "%.*s%%n", (int)d->length, d->start);
    return (n < 0 || (size_t)n >= outSize) ? -1 : 0;
}

int sscanf_s(const char *buffer, const char *format, ...)
{
    if (buffer == NULL || format == NULL)
        return -1;
    va_list ap;
    va_start(ap, format);
    const char *pos = buffer;
    const char *fmt = format;
    int assigned = 0;
    int result = -2; /* set when the scan stops early */
    /* The spare 64 bytes hold the inserted width and "%n". */
    char *stepFormat = malloc(strlen(format) + 64);
    if (stepFormat == NULL) {
        va_end(ap);
        return -1;
    }
    for (;;) {
        ScanDirective d;
        const char *rest = next_directive(fmt, &d);
        if (rest == NULL || d.conversion == 0)
            break; /* malformed tail or only literal text left */
        if (d.conversion == 'n') {
            /* match the literal text in front of "%n" first */
            int consumed = -1;
            const char *open = conversion_open(&d);
            snprintf(stepFormat, strlen(format) + 64, "%.*s%%n", (int)(open - d.start), d.start);
            sscanf(pos, stepFormat, &consumed);
            /* sscanf reaches "%n" only after the literal text has matched, so a remaining -1 means
               a mismatch. */
            if (consumed < 0) {
                result = assigned;
                break;
            }
            pos += consumed;
            if (!d.suppressed)
                *va_arg(ap, int *) = (int)(pos - buffer);
            fmt = rest;
            continue;
        }
        int isText = d.conversion == 's' || d.conversion == '[' || d.conversion == 'c';
        if (isText && d.wide) {
            /* wide texts would not fit the byte buffers sized here */
            result = assigned;
            break;
        }
        /* The argument order is fixed: target first, then its size for text. Suppressed
           conversions take neither, and reading one too many would shift all later arguments. */
        void *target = d.suppressed ? NULL : va_arg(ap, void *);
        size_t size = (isText && !d.suppressed) ? va_arg(ap, size_t) : 0;
        if (isText && !d.suppressed && (target == NULL || size == 0)) {
            result = assigned;
            break;
        }
        int consumed = -1;
        int got;
        if (isText && !d.suppressed) {
            long width = d.width;
            if (d.conversion == 'c') {
                if (width < 0)
                    width = 1;
                if ((size_t)width > size) {
                    result = assigned;
                    break;
                }
            } else if (width < 0 || (size_t)width > size) {
                width = (long)size; /* one more than fits, to detect input that is too long */
            }
            char *temp = malloc((size_t)width + 1);
            if (temp == NULL || build_step_format(stepFormat, strlen(format) + 64, &d, width) != 0) {
                free(temp);
                result = assigned;
                break;
            }
            /* Text goes to temp first, so its length is known before target is written. For a
               4-byte buffer and "%s", up to 4 characters are read, and finding all 4 means the
               input is too long. */
            got = sscanf(pos, stepFormat, temp, &consumed);
            if (got == 1) {
                size_t len = d.conversion == 'c' ? (size_t)width : strlen(temp);
                if (d.conversion != 'c' && len >= size) {
                    ((char *)target)[0] = '\0';
                    free(temp);
                    result = assigned;
                    break;
                }
                memcpy(target, temp, len);
                if (d.conversion != 'c')
                    ((char *)target)[len] = '\0';
            }
            free(temp);
        } else {
            if (build_step_format(stepFormat, strlen(format) + 64, &d, -1) != 0) {
                result = assigned;
                break;
            }
            if (d.suppressed)
                got = sscanf(pos, stepFormat, &consumed);
            else
                got = sscanf(pos, stepFormat, target, &consumed);
        }
        /* Running out of input gives -1 only if nothing was assigned earlier; otherwise the count
           so far is returned. */
        if (got == EOF) {
            result = assigned == 0 ? -1 : assigned;
            break;
        }
        /* got cannot decide this, because a suppressed conversion returns 0 on success too. */
        if (consumed < 0) {
            result = assigned;
            break; /* matching failure */
        }
        if (!d.suppressed)
            ++assigned;
        pos += consumed;
        fmt = rest;
    }
    free(stepFormat);
    va_end(ap);
    return result == -2 ? assigned : result;
}

errno_t fopen_s(FILE **file, const char *fileName, const char *mode)
{
    if (file == NULL)
        return EINVAL;
    *file = NULL;
    if (fileName == NULL || mode == NULL)
        return EINVAL;
    *file = fopen(fileName, mode);
    /* The fallback keeps a failed open from returning 0, which equals EOK. */
    if (*file == NULL)
        return errno != 0 ? errno : EINVAL;
    return EOK;
}
