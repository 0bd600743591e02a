// Rows of calcStitchTune: its small services (version, last-error text, LUT row stride).
#include "sweep.h"

#include "stitch_tune.h"

#include <cstring>
#include <string>

SWEEP_ROW(calcStitchTune, "stitch_version")
{
    row.noUserData = "writes its fixed version text into a caller's buffer of 256 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char version[256];
        std::memset(version, 'x', sizeof version);
        if (stitch_version(version) != 0)
            return c.refused("version");
        c.expect(std::string(version) == "V1.0.5", "the version text V1.0.5");
        return c.accepted();
    };
}

SWEEP_ROW(calcStitchTune, "mpi_stitch_get_debug_info")
{
    row.noUserData = "copies the library's last-error text (empty in a fresh process) into a buffer of 256 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char text[256];
        std::memset(text, 'x', sizeof text);
        if (mpi_stitch_get_debug_info(text) != 0)
            return c.refused("text");
        c.expect(std::memchr(text, '\0', sizeof text) != nullptr, "a terminated text");
        return c.accepted();
    };
}

SWEEP_ROW(calcStitchTune, "kz_gdc_get_lut_buf_stride")
{
    row.whole("width", sweep::Kind::Whole, 1920).width(32);
    row.whole("cell_size_index", sweep::Kind::Choice, 2).upTo(4);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::uint32_t stride =
            kz_gdc_get_lut_buf_stride(std::uint32_t(a.whole("width")), std::int32_t(a.whole("cell_size_index")));
        if (stride == 0)
            return c.refused("width or cell_size_index gives no stride");
        // Each row of points: one int32 pair per point of the cells over the width.
        c.expect(stride % 8 == 0, "a stride of whole points");
        return c.accepted();
    };
}
