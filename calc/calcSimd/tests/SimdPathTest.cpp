// The pick of a kernel's vector path: names, the setting, the processor and the ceiling.

#include "tb_simd.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

using tb_simd::Path;

// The first test of the executable: the setting is read at this first pick.
TEST(SimdPath, TheSettingForcesANarrowerPath)
{
    ASSERT_EQ(setenv("TUNEBENCH_SIMD", "scalar", 1), 0);
    EXPECT_EQ(tb_simd::Limit(), Path::Scalar);
    EXPECT_EQ(tb_simd::Pick({Path::Scalar, Path::Sse2, Path::Ssse3, Path::Avx2, Path::Avx512}), Path::Scalar);
    // Read once: a later change has no effect.
    ASSERT_EQ(setenv("TUNEBENCH_SIMD", "avx512", 1), 0);
    EXPECT_EQ(tb_simd::Limit(), Path::Scalar);
}

TEST(SimdPath, NamesAndSettings)
{
    for (Path path : tb_simd::kAllPaths) {
        Path parsed = Path::Scalar;
        ASSERT_TRUE(tb_simd::Parse(tb_simd::Name(path), &parsed)) << tb_simd::Name(path);
        EXPECT_EQ(parsed, path);
        EXPECT_EQ(tb_simd::LimitOf(tb_simd::Name(path)), path);
    }
    // Unset, empty, or a name of no path: no limit.
    for (const char *setting : {static_cast<const char *>(nullptr), "", "AVX2", "avx", "sse4", "scalar "}) {
        Path parsed = Path::Sse2;
        if (setting) {
            EXPECT_FALSE(tb_simd::Parse(setting, &parsed)) << setting;
        }
        EXPECT_EQ(parsed, Path::Sse2);
        EXPECT_EQ(tb_simd::LimitOf(setting), Path::Avx512) << (setting ? setting : "unset");
    }
}

TEST(SimdPath, PicksTheWidestOfferedPathTheProcessorHasUpToTheCeiling)
{
    EXPECT_TRUE(tb_simd::CpuHas(Path::Scalar));
    EXPECT_EQ(tb_simd::Pick({Path::Scalar}), Path::Scalar);
    const std::initializer_list<Path> offered = {Path::Scalar, Path::Sse2, Path::Avx2, Path::Avx512};
    for (Path ceiling : tb_simd::kAllPaths) {
        Path expected = Path::Scalar;
        for (Path path : offered)
            if (path <= ceiling && path <= tb_simd::Limit() && tb_simd::CpuHas(path))
                expected = path;
        EXPECT_EQ(tb_simd::Pick(offered, ceiling), expected) << "up to " << tb_simd::Name(ceiling);
    }
    // A processor with a path has the narrower ones.
    for (Path path : tb_simd::kAllPaths) {
        for (Path narrower : tb_simd::kAllPaths) {
            EXPECT_TRUE(!tb_simd::CpuHas(path) || narrower > path || tb_simd::CpuHas(narrower))
                << tb_simd::Name(narrower) << " below " << tb_simd::Name(path);
        }
    }
    const std::string missing = tb_simd::Missing({Path::Scalar, Path::Sse2, Path::Ssse3, Path::Avx2, Path::Avx512});
    if (!missing.empty())
        printf("this processor lacks: %s\n", missing.c_str());
    EXPECT_EQ(tb_simd::Missing({Path::Scalar}), "");
}

} // namespace
