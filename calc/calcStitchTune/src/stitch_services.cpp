// The small exported services: version, last-error text, LUT row stride.

#include "stitch_tune.h"

#include "last_error.h"

#include <cstdint>
#include <cstdio>

extern "C" {

CALC_STITCH_TUNE_EXPORT int stitch_version(char *buffer)
{
    if (!buffer)
        return -1;
    return std::snprintf(buffer, stitchcommon::kLastErrorSize, "%s", "V1.0.5") < 0 ? -1 : 0;
}

CALC_STITCH_TUNE_EXPORT int mpi_stitch_get_debug_info(char *buffer)
{
    return stitchcommon::copy_last_error(buffer) ? 0 : -1;
}

CALC_STITCH_TUNE_EXPORT uint32_t kz_gdc_get_lut_buf_stride(uint32_t width, int32_t cell_size_index)
{
    if (cell_size_index < 0 || cell_size_index > 4)
        return 0;
    // In 64 bits: a width near its top would overflow the sums; a stride beyond 32 bits is 0.
    const std::uint64_t cell = 16u << cell_size_index;
    const std::uint64_t points = (std::uint64_t(width) + cell - 1) / cell;
    const std::uint64_t stride = (points * 8 + 8 + 15) / 16 * 16;
    return stride > UINT32_MAX ? 0 : static_cast<uint32_t>(stride);
}

} // extern "C"
