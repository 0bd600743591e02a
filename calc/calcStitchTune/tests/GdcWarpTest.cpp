/*
 * Checks the mesh warp and the operations on meshes against results worked out separately from
 * simple maps. TestMesh and GlobalMesh sample a map at the mesh points and store it in 1/16 pixel,
 * and the tests then compare warped samples or changed points with what the map itself gives. The
 * first tests cover the filter tables, since the expected values of the half-pixel warp are built
 * from them. Tolerances of 1/16 pixel allow for the rounding of stored positions.
 */
#include "gdc_mesh_ops.h"
#include "gdc_warp.h"

#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace stitchtune;
using stitchtest::fill_frame;
using stitchtest::sample;

namespace {

// A mesh over an output of width x height whose point (i, j) is the source position that
// position(x, y) gives for its output pixel, in 1/16 pixel.
struct TestMesh {
    // Owns the memory that mesh.data points to, so the mesh is usable only while this object
    // lives, and a copied TestMesh would still point to the first one's points.
    std::vector<std::int32_t> points;
    camera_mesh mesh;

    TestMesh(int src_width, int src_height, int width, int height, const std::function<void(int, int, double &, double &)> &position)
    {
        mesh.src_width = src_width;
        mesh.src_height = src_height;
        mesh.width = width;
        mesh.height = height;
        mesh.points_per_row = mesh_points(width, 16);
        mesh.rows = mesh_points(height, 16);
        for (int i = 0; i < mesh.rows; ++i)
            for (int j = 0; j < mesh.points_per_row; ++j) {
                // The last point sits on the last pixel, not on the next multiple of 16. For 1920
                // columns the points are 0, 16 and so on to 1904, then 1919, which leaves a last
                // cell of 15 pixels.
                const int x = j + 1 == mesh.points_per_row ? width - 1 : 16 * j;
                const int y = i + 1 == mesh.rows ? height - 1 : 16 * i;
                double sx = 0, sy = 0;
                position(x, y, sx, sy);
                // A source position of 20.5 is stored as 328. lround rounds to the nearest unit
                // for negative positions as well, which maps reaching left of the source need.
                points.push_back(std::int32_t(std::lround(sx * 16)));
                points.push_back(std::int32_t(std::lround(sy * 16)));
            }
        // Taken after the loop, because push_back can move the points while they are being added.
        mesh.data = points.data();
    }

    // Returns void because the ASSERT macros need it. A failed one leaves this function but not
    // the calling test, which goes on to its own checks.
    void warp(const yuv_frame &source, yuv_frame &output)
    {
        gdc_config config;
        ASSERT_TRUE(gdc_config_from_mesh(&config, &mesh, mesh.points_per_row * 8));
        ASSERT_EQ(lut_hw_warp_frame(source.get(), output.get(), &config, 0), 0);
    }
};

// Every value 0..255 in each plane.
void fill_all_values(yuv_frame &f)
{
    // A 64 x 32 frame has 2048 luma samples, so each value occurs eight times, and twice in the
    // 512 samples of a chroma plane. V runs the opposite way to U, so swapped chroma planes would
    // show.
    fill_frame(f, [&](int c, int r) { return (c + r * f.width()) % 256; },
               [&](int c, int r) { return (c + r * f.chroma_width()) % 256; },
               [&](int c, int r) { return 255 - (c + r * f.chroma_width()) % 256; });
}

} // namespace

TEST(GdcFilterTables, MirroredRowsAndTheirSums)
{
    const horizontal_filter &h = gdc_hfilter_table();
    const vertical_filter &v = gdc_vfilter_table();
    for (int p = 0; p < kFilterPhases; ++p) {
        int hsum = 0, vsum = 0;
        for (int t = 0; t < kHorizontalTaps; ++t) {
            hsum += h[p][t];
            // Shifting by p/32 from one side equals shifting by (32 - p)/32 from the other, so the
            // two rows hold the same taps in reverse. Phase 16 is its own mirror.
            EXPECT_EQ(h[p][t], h[32 - p][kHorizontalTaps - 1 - t]) << p << ", " << t;
        }
        for (int t = 0; t < kVerticalTaps; ++t) {
            vsum += v[p][t];
            EXPECT_EQ(v[p][t], v[32 - p][kVerticalTaps - 1 - t]) << p << ", " << t;
        }
        // The filters divide by 512 with a shift of 9. The whole-pixel phases add up to 511, one
        // less than the divisor, and the rounding makes up for it.
        EXPECT_EQ(hsum, p == 0 || p == 32 ? 511 : 512) << p;
        EXPECT_EQ(vsum, p == 0 || p == 32 ? 511 : 512) << p;
    }
    // Mirroring and sums would hold for other tables too, so a few single entries pin the actual
    // values.
    EXPECT_EQ(h[17][0], -3);
    EXPECT_EQ(h[17][4], 329);
    EXPECT_EQ(v[20][3], 386);
}

// Whole-pixel positions use the phase with sum 511, yet no value may change. With rounding, (v *
// 511 + 256) >> 9 gives v back for each 8-bit v: for 255 it is 130561 >> 9 = 255.
TEST(GdcWarp, IdentityMeshGivesBackEveryValue)
{
    yuv_frame source, output;
    ASSERT_TRUE(source.init(64, 32));
    ASSERT_TRUE(output.init(64, 32));
    fill_all_values(source);
    TestMesh mesh(64, 32, 64, 32, [](int x, int y, double &sx, double &sy) { sx = x; sy = y; });
    mesh.warp(source, output);
    for (int p = 0; p < 3; ++p) {
        // Chroma planes have half the luma size in both directions.
        const int w = p == 0 ? 64 : 32, h = p == 0 ? 32 : 16;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                ASSERT_EQ(sample(output, p, c, r), sample(source, p, c, r)) << p << ": " << c << ", " << r;
    }
}

TEST(GdcWarp, HalfPixelShiftUsesTheMiddlePhase)
{
    yuv_frame source, output;
    ASSERT_TRUE(source.init(64, 32));
    ASSERT_TRUE(output.init(64, 32));
    fill_frame(source, [](int c, int r) { return (c * 37 + r * 11) % 256; }, stitchtest::constant(90),
               stitchtest::constant(160));
    TestMesh mesh(64, 32, 64, 32, [](int x, int y, double &sx, double &sy) { sx = x + 0.5; sy = y; });
    mesh.warp(source, output);
    // Half a pixel is phase 16 of 32.
    const std::int16_t *h = gdc_hfilter_table()[16];
    // These columns and rows stay far enough from the borders that the horizontal taps read real
    // samples: c runs from 4 to 53, so the taps span columns 1 to 57 of 64.
    for (int r = 3; r < 29; r += 5)
        for (int c = 4; c < 58; c += 7) {
            long sum = 0;
            // The eight taps cover columns c - 3 to c + 4, with the wanted position c + 0.5 midway
            // between the fourth and the fifth.
            for (int t = 0; t < 8; ++t)
                sum += long(sample(source, 0, c - 3 + t, r)) * h[t];
            // Rounded to a whole value after the horizontal pass, then filtered vertically at a
            // whole-pixel phase, whose factor is 511. Rounding just once at the end could give
            // another result.
            const long row = (sum + 256) >> 9;
            // Negative taps can push a sum below 0 or above 255 at strong contrasts, hence the
            // clamp.
            const long expected = std::clamp((row * 511 + 256) >> 9, 0l, 255l);
            EXPECT_EQ(sample(output, 0, c, r), expected) << c << ", " << r;
        }
    // Constant chroma stays constant through the half-pixel shift.
    EXPECT_EQ(sample(output, 1, 10, 5), 90);
    EXPECT_EQ(sample(output, 2, 10, 5), 160);
}

TEST(GdcWarp, PixelsOutsideTheSourceTakeTheFillValues)
{
    yuv_frame source, output;
    ASSERT_TRUE(source.init(64, 32));
    ASSERT_TRUE(output.init(64, 32));
    fill_frame(source, stitchtest::constant(200), stitchtest::constant(30), stitchtest::constant(220));
    // Output x maps to source x - 20: the first 20 columns lie left of the source.
    TestMesh mesh(64, 32, 64, 32, [](int x, int y, double &sx, double &sy) { sx = x - 20; sy = y + 0.25; });
    mesh.warp(source, output);
    // Row 31 is left out: with the shift of 0.25 it maps to 31.25, beyond the last source row.
    for (int r = 0; r < 31; ++r) {
        EXPECT_EQ(sample(output, 0, 10, r), 0);
        EXPECT_EQ(sample(output, 0, 30, r), 200);
    }
    // Chroma column 4 stands for output column 8, which maps to source column -12 and takes the
    // neutral 128. Column 20 stands for output column 40, which maps to 20, inside the source.
    EXPECT_EQ(sample(output, 1, 4, 3), 128);
    EXPECT_EQ(sample(output, 2, 4, 3), 128);
    EXPECT_EQ(sample(output, 1, 20, 3), 30);
    EXPECT_EQ(sample(output, 2, 20, 3), 220);
    // Beyond the right edge.
    TestMesh beyond(64, 32, 64, 32, [](int x, int y, double &sx, double &sy) { sx = x + 40; sy = y; });
    beyond.warp(source, output);
    // Output column 20 maps to source column 60, still inside, and column 30 to 70, past the last
    // column 63.
    EXPECT_EQ(sample(output, 0, 20, 5), 200);
    EXPECT_EQ(sample(output, 0, 30, 5), 0);
}

TEST(GdcWarp, CellsOfAWideMesh)
{
    mesh_geometry g;
    ASSERT_TRUE(make_mesh_geometry(1920, 1080, 16, 16, g));
    EXPECT_EQ(g.columns, 121);
    EXPECT_EQ(g.rows, 69);
    EXPECT_EQ(g.last_cell_width, 15);
    EXPECT_EQ(g.last_cell_height, 7);
    // The reciprocals are 2^30 divided by the cell's area, rounded down: 1073741824 / 256 =
    // 4194304 for a full cell and 1073741824 / 240 = 4473924 for one 15 pixels wide.
    EXPECT_EQ(g.reciprocal_area[kFullCell], 4194304u);
    EXPECT_EQ(g.reciprocal_area[kLastColumnCell], 4473924u);
    EXPECT_EQ(g.reciprocal_area[kLastRowCell], 1073741824u / (16 * 7));
    // The last column of cells starts at 1904 and the last row at 1072, so 1905 lies in the first
    // and (1919, 1079) in both. Column 1888 starts the last full cell.
    EXPECT_EQ(cell_edge_info(g, 1905, 100).kind, kLastColumnCell);
    EXPECT_EQ(cell_edge_info(g, 1919, 1079).kind, kLastCornerCell);
    EXPECT_EQ(cell_edge_info(g, 1888, 100).kind, kFullCell);
    EXPECT_FALSE(make_mesh_geometry(1920, 1080, 24, 16, g));
    EXPECT_FALSE(make_mesh_geometry(0, 1080, 16, 16, g));

    // The last column of cells interpolates over its 15 pixels: an affine mesh stays exact.
    TestMesh mesh(1920, 1080, 1920, 64, [](int x, int y, double &sx, double &sy) { sx = 0.5 * x + 3; sy = y; });
    gdc_config config;
    ASSERT_TRUE(gdc_config_from_mesh(&config, &mesh.mesh, mesh.mesh.points_per_row * 8));
    // 1900 falls in the last full cell and the other three in the narrow one, so both divisors are
    // used.
    for (int x : {1900, 1905, 1912, 1919}) {
        const mesh_position p = interpolate_mesh_point(config.geometry, mesh.points.data(), mesh.mesh.points_per_row * 8, x, 20, x, 20, 0);
        EXPECT_NEAR(p.x / 16.0, 0.5 * x + 3, 1.0 / 16) << x;
        // Exact, unlike x: whole source rows need no rounding when stored, so row 20 must come out
        // as 320.
        EXPECT_EQ(p.y, 20 * 16);
    }
}

TEST(GdcWarp, RefusesWhatItCannotWarp)
{
    yuv_frame source, output;
    ASSERT_TRUE(source.init(64, 32));
    // Half as wide as the area the mesh describes, which the second call below must refuse.
    ASSERT_TRUE(output.init(32, 32));
    TestMesh mesh(64, 32, 64, 32, [](int x, int y, double &sx, double &sy) { sx = x; sy = y; });
    gdc_config config;
    ASSERT_TRUE(gdc_config_from_mesh(&config, &mesh.mesh, mesh.mesh.points_per_row * 8));
    testing::internal::CaptureStdout();
    EXPECT_EQ(lut_hw_warp_frame(nullptr, output.get(), &config, 0), -1);
    EXPECT_EQ(lut_hw_warp_frame(source.get(), output.get(), &config, 0), -1); // output of another size
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Empty lut_hw_warp_frame parameter.\n"), std::string::npos);
    // Rows shorter than the points the output needs.
    EXPECT_FALSE(gdc_config_from_mesh(&config, &mesh.mesh, mesh.mesh.points_per_row * 8 - 8));
}

namespace {

// An affine map in 1/16 pixel.
struct Affine {
    double a, b, c, d, e, f;
    void apply(double x, double y, double &u, double &v) const
    {
        u = a * x + b * y + c;
        v = d * x + e * y + f;
    }
};

// Counterpart of TestMesh for the mesh operations. It owns the points, and its mesh record merely
// points to them.
struct GlobalMesh {
    std::vector<std::int32_t> points;
    gdc_global_mesh mesh;
    GlobalMesh(int width, int height, const Affine &map)
    {
        mesh.out_width = width;
        mesh.out_height = height;
        mesh.stMeshSize = {std::uint32_t(mesh_points(width, 16)), std::uint32_t(mesh_points(height, 16))};
        for (std::uint32_t i = 0; i < mesh.stMeshSize.u32Height; ++i)
            for (std::uint32_t j = 0; j < mesh.stMeshSize.u32Width; ++j) {
                const int x = j + 1 == mesh.stMeshSize.u32Width ? width - 1 : 16 * int(j);
                const int y = i + 1 == mesh.stMeshSize.u32Height ? height - 1 : 16 * int(i);
                double u, v;
                map.apply(x, y, u, v);
                // The map works in whole pixels here, and the factor 16 brings its result to the
                // unit of the mesh.
                points.push_back(std::int32_t(std::lround(u * 16)));
                points.push_back(std::int32_t(std::lround(v * 16)));
            }
        mesh.points = points.data();
    }
};

} // namespace

TEST(GdcMeshOperations, ConnectComposesTwoAffineWarps)
{
    const Affine first{0.9, 0.05, 4.0, -0.03, 1.1, 2.5};  // output of mesh 1's source -> source
    // Over 256 x 160 pixels this gives x from 4.1 to 224 and y from 10 to 147.1, well within 320 x
    // 200, so no point has to be looked up outside mesh 0.
    const Affine second{0.8, -0.1, 20.0, 0.07, 0.75, 10.0}; // stays inside the first's output
    GlobalMesh a(320, 200, first), b(256, 160, second);
    // Kept because lut_connect replaces the points of mesh 1 in place.
    const std::vector<std::int32_t> before = b.points;
    gdc_mesh_lut lut;
    // The records are copied but their pointers still lead to a.points and b.points, so the
    // results can be read there.
    lut.GlblMesh[0] = a.mesh;
    lut.GlblMesh[1] = b.mesh;
    ASSERT_EQ(lut_connect(&lut), 0);
    double worst = 0;
    for (std::uint32_t i = 0; i < b.mesh.stMeshSize.u32Height; ++i)
        for (std::uint32_t j = 0; j < b.mesh.stMeshSize.u32Width; ++j) {
            // The first warp at mesh 1's stored point.
            const std::size_t at = 2 * (i * b.mesh.stMeshSize.u32Width + j);
            double p, q;
            // Starts from the stored, already rounded point rather than from the second map, so
            // the rounding made when the mesh was built does not count as an error of lut_connect.
            first.apply(before[at] / 16.0, before[at + 1] / 16.0, p, q);
            worst = std::max({worst, std::fabs(b.points[at] / 16.0 - p), std::fabs(b.points[at + 1] / 16.0 - q)});
        }
    EXPECT_LE(worst, 1.0 / 16);
    testing::internal::CaptureStdout();
    EXPECT_EQ(lut_connect(nullptr), -1);
    EXPECT_EQ(lut_fusion(nullptr), -1);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("Empty lut_connect parameter.\n"), std::string::npos);
    EXPECT_NE(console.find("Empty lut_fusion parameter.\n"), std::string::npos);
}

TEST(GdcMeshOperations, FusionWeighsTheTwoMeshes)
{
    // The first map is the identity, so mesh 0 holds the output positions themselves and the
    // expected mix starts from x and y.
    const Affine first{1.0, 0.0, 0.0, 0.0, 1.0, 0.0}, second{1.2, 0.1, -6.0, -0.05, 0.9, 8.0};
    GlobalMesh a(256, 128, first), b(256, 128, second);
    gdc_mesh_lut lut;
    lut.GlblMesh[0] = a.mesh;
    lut.GlblMesh[1] = b.mesh;
    lut.fusion_weight = 8192; // a quarter of the way from mesh 0 to mesh 1
    testing::internal::CaptureStdout();
    ASSERT_EQ(lut_fusion(&lut), 0);
    // Meshes of equal size must not print the assertion checked further down.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (std::uint32_t k = 0; k < b.points.size(); k += 2) {
        const std::uint32_t j = (k / 2) % b.mesh.stMeshSize.u32Width, i = (k / 2) / b.mesh.stMeshSize.u32Width;
        const int x = j + 1 == b.mesh.stMeshSize.u32Width ? 255 : 16 * int(j);
        const int y = i + 1 == b.mesh.stMeshSize.u32Height ? 127 : 16 * int(i);
        double u, v;
        second.apply(x, y, u, v);
        // The weight 8192 counts against 32768. At x = 160, y = 0 the second map gives 186, so the
        // mixed point is 160 + 0.25 * 26 = 166.5.
        EXPECT_NEAR(b.points[k] / 16.0, x + 0.25 * (u - x), 1.0 / 16);
        EXPECT_NEAR(b.points[k + 1] / 16.0, y + 0.25 * (v - y), 1.0 / 16);
    }

    // Meshes of unequal sizes print the assertion and mix the points both hold.
    GlobalMesh narrow(128, 64, second), wide(256, 128, first);
    lut.GlblMesh[0] = wide.mesh;
    lut.GlblMesh[1] = narrow.mesh;
    testing::internal::CaptureStdout();
    // The assertion is text on the console and does not stop the call, which still returns 0.
    EXPECT_EQ(lut_fusion(&lut), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("\nASSERT failed at:\n  >File name: ../src/gdc/gdc_localwarping.cpp\n  >Function : lut_fusion\n"
                           "  >Line No. : 541\n  >Condition: pstGdcMeshLUT->GlblMesh[0].stMeshSize.u32Width == "
                           "pstGdcMeshLUT->GlblMesh[1].stMeshSize.u32Width\n"),
              std::string::npos);
    // Both dimensions differ, 256 x 128 against 128 x 64, so a second assertion follows the one
    // for the width.
    EXPECT_NE(console.find("  >Line No. : 542\n"), std::string::npos);
}
