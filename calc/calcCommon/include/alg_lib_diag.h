#pragma once

/* Diagnostics of the picture-buffer functions: failed preconditions and quoted messages,
 * both on standard output with the source location. Header-only, so every library that
 * includes it keeps its own hidden copy. */

#include <stdio.h>

namespace alglib {

inline void ReportAssert(const char *file, const char *func, int line, const char *cond)
{
    printf("\nASSERT failed at:\n  >File name: %s\n  >Function : %s\n  >Line No. : %d\n  >Condition: %s\n",
           file, func, line, cond);
    fflush(stdout);
}

inline void ReportQuoted(const char *file, const char *func, int line, const char *msg)
{
    printf("\"%s\"\n  >File name: %s\n  >Function : %s\n  >Line No. : %d\n", msg, file, func, line);
    fflush(stdout);
}

} // namespace alglib

#define ALG_NULL ((void *)0)
#define ALG_STRINGIFY_(x) #x
#define ALG_STRINGIFY(x) ALG_STRINGIFY_(x)

/* Returns ret from the calling function when cond does not hold. */
#define ALG_CHECK(cond, ret)                                                                  \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            ::alglib::ReportAssert(__FILE__, __func__, __LINE__, ALG_STRINGIFY(cond));        \
            return ret;                                                                       \
        }                                                                                     \
    } while (0)

/* Reports cond as failed (for conditions tested by the caller). */
#define ALG_REPORT(condText) ::alglib::ReportAssert(__FILE__, __func__, __LINE__, condText)

#define ALG_MSG(msg) ::alglib::ReportQuoted(__FILE__, __func__, __LINE__, msg)
