/*
 * Reports a violated invariant on stdout, flushed at once, and returns its status.
 */
#include "model_status.h"

#include <cstdio>

namespace stitchmodel {

model_status internal_error(const char *expression)
{
    std::printf("Stitching model internal error: %s\n", expression);
    std::fflush(stdout);
    return model_status::internal_error;
}

} // namespace stitchmodel
