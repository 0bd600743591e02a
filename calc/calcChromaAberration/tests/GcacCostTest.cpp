// The fit's cost against the plain per-pixel loop, on one thread and on many.

#include "gcac_internal.h"

#include "CheckerScene.h"
#include "GcacReferenceCost.h"
#include "GcacTestConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Owns the arrays that allocate_buffer hangs in b, and the destructor returns them on every way
// out of a test. It is filled through a pointer and must not be copied, since both copies would
// clear the same arrays.
struct Prepared {
    gcac_buffer b = {};
    int width = 0;
    int height = 0;
    ~Prepared() { clear_buffer(&b); }
};

// A rendered checker with aberration and noise, or uniform noise for other sizes.
std::vector<uint16_t> Frame(int width, int height, unsigned seed)
{
    // Of the sizes used below, 200 x 152 and 512 x 384 take the checker, where the seed plays no
    // part. The others, such as 97 x 130, take the noise.
    if (width % 8 == 0 && height % 8 == 0 && width >= 96 && height >= 96) {
        gcactest::CheckerScene scene;
        scene.width = width;
        scene.height = height;
        return scene.Render().frames[0];
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sample(0, 4095);
    std::vector<uint16_t> frame(static_cast<size_t>(width) * height);
    for (uint16_t &v : frame)
        v = static_cast<uint16_t>(sample(random));
    return frame;
}

// Hands its result out through a pointer because the ASSERT macros only compile in a function
// returning void.
void Prepare(int width, int height, int horOffset, int verOffset, Prepared *out)
{
    // The seed depends on the size alone (10 x 10 gives 320), so a failure repeats with the same
    // samples.
    const std::vector<uint16_t> frame = Frame(width, height, static_cast<unsigned>(width * 31 + height));
    gcac_calib_cfg cfg = gcactest::DefaultConfig(width, height, 0, 64, 1);
    cfg.hor_offset = horOffset;
    cfg.ver_offset = verOffset;
    out->width = width;
    out->height = height;
    ASSERT_EQ(allocate_buffer(&out->b, width, height, width + 2, height + 2), 0);
    ASSERT_EQ(gcac_interp(frame.data(), &out->b, width, height, &cfg), 0);
}

struct Size {
    int width;
    int height;
    int horOffset;
    int verOffset;
};

TEST(GcacCost, MatchesThePlainLoopBitForBit)
{
    // 10 x 10 is the smallest frame the reference evaluates, and its margin of 5 leaves no pixel
    // to cost. 11 x 13 leaves three: column 5 in rows 5 to 7.
    const Size sizes[] = {{10, 10, 0, 0}, {11, 13, 0, 0}, {13, 11, 2, -1}, {67, 41, -5, 3},
                          {97, 130, 0, 0}, {301, 203, 7, -9}, {200, 152, 3, -2}, {512, 384, 0, 0}};
    // Start values, small and large steps, displacements past the frame and the model's limits.
    const double params[][3] = {{0, 0, 0},        {-29, 0, 0},      {7, 0, 0},          {7.3, -40.2, 12.5},
                                {0.5, 1e-3, -1e-3}, {255, 255, 255}, {-256, -256, -256}, {-3000, 0, 0},
                                {1e6, -1e6, 1e6}, {-0.00025, 3.1, -17.75}};
    const tb_simd::Path paths[] = {tb_simd::Path::Avx512, tb_simd::Path::Avx2, tb_simd::Path::Scalar};
    const std::string missing = tb_simd::Missing({tb_simd::Path::Avx2, tb_simd::Path::Avx512});
    if (!missing.empty())
        printf("paths not run, the processor lacks them: %s\n", missing.c_str());
    for (const Size &size : sizes) {
        Prepared prepared;
        Prepare(size.width, size.height, size.horOffset, size.verOffset, &prepared);
        const gcac_buffer &b = prepared.b;
        for (const uint16_t *plane : {b.plane_r, b.plane_b}) {
            for (bool weighted : {true, false}) {
                gcactest::ReferenceCost reference(b, plane, size.width, size.height, 1.0, weighted);
                // The reference runs once per plane and weighting, on one thread, and its results
                // keep the order of params, so index i below names the same parameters in both.
                std::vector<double> expected;
                for (const double *v : params)
                    expected.push_back(reference(v));
                // 16 threads outnumber the rows of the first three frames, which have 10, 13 and
                // 11.
                for (int threads : {1, 16}) {
                    tb_parallel::Pool workers(threads);
                    gcac::Cost cost(b, plane, size.width, size.height, 1.0, weighted, workers);
                    for (tb_simd::Path limit : paths) {
                        const tb_simd::Path path = gcac::LimitCostPath(limit);
                        // The path must equal the requested one only where the processor has it
                        // and the general limit admits it. Elsewhere the costs are still compared,
                        // on whichever path was returned.
                        if (tb_simd::CpuHas(limit) && limit <= tb_simd::Limit()) {
                            ASSERT_EQ(path, limit);
                        }
                        for (size_t i = 0; i < expected.size(); ++i) {
                            const double got = cost(params[i]);
                            // Comparing bytes is stricter than comparing values: 0.0 and -0.0
                            // would differ here, though == calls them equal.
                            EXPECT_EQ(std::memcmp(&expected[i], &got, sizeof(double)), 0)
                                << size.width << " x " << size.height << ", " << threads << " threads, path "
                                << static_cast<int>(path) << ", weighted " << weighted << ", parameters " << i << ": "
                                << got << " against " << expected[i];
                        }
                    }
                    // The loop ends with the limit at Scalar, so it is raised again for whatever
                    // runs next.
                    gcac::LimitCostPath(tb_simd::Path::Avx512);
                }
            }
        }
    }
}

// Exact equality is a fair demand because rows are summed separately and then added in row order,
// whichever thread computed them.
TEST(GcacCost, ReferenceOnThreadsAgreesWithItselfOnOne)
{
    // The reference as the benchmark runs it, on threads, is the one-thread reference.
    Prepared prepared;
    Prepare(301, 203, 0, 0, &prepared);
    const double v[3] = {7.3, -40.2, 12.5};
    gcactest::ReferenceCost one(prepared.b, prepared.b.plane_r, 301, 203, 1.0, true, 1);
    gcactest::ReferenceCost many(prepared.b, prepared.b.plane_r, 301, 203, 1.0, true, 8);
    EXPECT_EQ(one(v), many(v));
}

} // namespace
