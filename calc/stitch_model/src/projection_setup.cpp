/*
 * Checks the projection centre, then passes the request with an identity matrix to the shared
 * geometry code.
 */
#include "projection_setup.h"

#include <cstdio>

namespace stitchmodel {

namespace {

bool centre_outside(std::int32_t value)
{
    return value < -kCentreLimit || value > kCentreLimit;
}

} // namespace

int projection_centre_check(const projection_request *request)
{
    if (!request)
        return -1;
    if (centre_outside(request->s32CentreX)) {
        // The accepted limits are inclusive while the message prints an open interval: 16382
        // passes, 16383 fails and is reported against (-16383,16383).
        std::printf("s32CentreX(%d) should between (%d,%d) \n", request->s32CentreX, -(kCentreLimit + 1),
                    kCentreLimit + 1);
        return -1;
    }
    if (centre_outside(request->s32CentreY)) {
        std::printf("s32CentreY(%d) should between (%d,%d) \n", request->s32CentreY, -(kCentreLimit + 1),
                    kCentreLimit + 1);
        return -1;
    }
    return 0;
}

int projection_setup(const projection_request *request, projection_transform *transform)
{
    if (!request || !transform)
        return -1;
    if (projection_centre_check(request) != 0)
        return -1;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // A nonzero result of the computation is reduced to -1, like the failures above.
    return stitchcommon::projection_transform_compute(identity, request, transform) == 0 ? 0 : -1;
}

} // namespace stitchmodel
