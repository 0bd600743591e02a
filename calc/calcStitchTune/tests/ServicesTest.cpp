/*
 * Checks the library's small services against fixed values: LUT row stride, version string,
 * last-error text and the conversions between cell index and cell length. debug_info reads the
 * text left by earlier calls, so a test that uses it depends on the failing call made before it.
 */
#include "lut_file.h"
#include "stitch_tune.h"

#include "last_error.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string debug_info()
{
    char buffer[256];
    // Filling with a non-zero byte makes a missing terminator visible: the returned string would
    // then run on into the 'x' bytes.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(mpi_stitch_get_debug_info(buffer), 0);
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

} // namespace

TEST(StitchServices, LutRowStride)
{
    struct Case {
        uint32_t width;
        int32_t index;
        uint32_t stride;
    };
    // The strides fit (ceil(width / cell) + 1) * 8 rounded up to a multiple of 16, with cell = 16
    // << index: 1920 at index 0 gives 121 * 8 = 968, hence 976. Indices -1 and 5 give 0.
    const Case cases[] = {{1920, 0, 976}, {1920, 1, 496}, {3840, 0, 1936}, {17, 0, 32}, {0, 0, 16},
                          {720, 4, 32},   {1000, 5, 0},   {1000, -1, 0},   {256, 2, 48}};
    for (const Case &c : cases)
        EXPECT_EQ(kz_gdc_get_lut_buf_stride(c.width, c.index), c.stride) << c.width << ", " << c.index;
}

TEST(StitchServices, Version)
{
    char buffer[256] = {};
    EXPECT_EQ(stitch_version(buffer), 0);
    EXPECT_STREQ(buffer, "V1.0.5");
    EXPECT_EQ(stitch_version(nullptr), -1);
}

TEST(StitchServices, LastErrorIsCutAt255AndKeptAfterSuccess)
{
    EXPECT_EQ(mpi_stitch_get_debug_info(nullptr), -1);

    const std::string long_text(300, 'a');
    stitchcommon::set_last_error("%s", long_text.c_str());
    EXPECT_EQ(debug_info(), std::string(255, 'a'));

    EXPECT_EQ(stitchtune::cell_size_from_index(7), 16);
    EXPECT_EQ(debug_info(), "configure error: cell_size\n");
    // Conversions that succeed and the services leave the text in place.
    EXPECT_EQ(stitchtune::cell_size_from_index(3), 128);
    char version[256];
    EXPECT_EQ(stitch_version(version), 0);
    EXPECT_EQ(debug_info(), "configure error: cell_size\n");
}

TEST(StitchServices, CellSizeConversions)
{
    for (int index = 0; index <= 4; ++index) {
        EXPECT_EQ(stitchtune::cell_size_from_index(index), 16 << index);
        EXPECT_EQ(stitchtune::cell_index_from_length(16 << index), index);
    }
    EXPECT_EQ(stitchtune::cell_size_from_index(-1), 16);
    // 48 is not 16 << index for any index, so the result falls back to 0 and the text is set.
    EXPECT_EQ(stitchtune::cell_index_from_length(48), 0);
    EXPECT_EQ(debug_info(), "configure error: cell_length\n");
}
