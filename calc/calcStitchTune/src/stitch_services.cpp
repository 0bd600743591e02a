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
    const std::int32_t cell = 16 << cell_size_index;
    const std::int32_t points = (static_cast<std::int32_t>(width) + cell - 1) / cell;
    const std::int32_t bytes = points * 8 + 8;
    return static_cast<uint32_t>((bytes + 15) / 16 * 16);
}

} // extern "C"
