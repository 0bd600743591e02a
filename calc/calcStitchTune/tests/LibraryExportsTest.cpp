/*
 * Checks the built library from outside: which symbols it exports, and whether its functions still
 * give the right results when another library with clashing names is loaded first. Both tests take
 * the library paths from macros set by the build.
 */
#include "ExportedSymbols.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>

#include <dlfcn.h>

TEST(CalcStitchTuneLibrary, ExportsItsEntryPointsAndNothingElse)
{
    const QStringList entry_points = ExportedEntryPoints(QStringLiteral(STITCH_TUNE_LIBRARY));
    EXPECT_EQ(entry_points.join(QLatin1Char(' ')).toStdString(),
              "kz_gdc_get_lut_buf_stride mpi_stitch_get_debug_info stitch_image stitch_lut_generate stitch_tuning "
              "stitch_version");
}

// Loaded after the panorama calibration library with its symbols global, the library still
// binds its own code: the shared names (cal, pt_cal, rodri_to_rot ...) stay apart.
TEST(CalcStitchTuneLibrary, WorksBesideThePanoramaCalibrationLibrary)
{
    // RTLD_GLOBAL offers these symbols to libraries loaded later, so the load order is what
    // creates the possible clash.
    void *pano = dlopen(PANO_CALIB_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(pano, nullptr) << dlerror();
    void *stitch = dlopen(STITCH_TUNE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(stitch, nullptr) << dlerror();
    auto version = reinterpret_cast<int (*)(char *)>(dlsym(stitch, "stitch_version"));
    auto stride = reinterpret_cast<uint32_t (*)(uint32_t, int32_t)>(dlsym(stitch, "kz_gdc_get_lut_buf_stride"));
    auto debug_info = reinterpret_cast<int (*)(char *)>(dlsym(stitch, "mpi_stitch_get_debug_info"));
    // A failed lookup gives null, so the pointers are checked before being called.
    ASSERT_TRUE(version && stride && debug_info);
    char text[256] = {};
    EXPECT_EQ(version(text), 0);
    EXPECT_STREQ(text, "V1.0.5");
    // 1920 columns need 121 points of 8 bytes, 968 bytes a row, rounded up to 976, a multiple of
    // 16.
    EXPECT_EQ(stride(1920, 0), 976u);
    EXPECT_EQ(debug_info(text), 0);
    EXPECT_STREQ(text, "");
    dlclose(stitch);
    dlclose(pano);
}
