/*
 * Tests the coordinate transform stage by stage: single rays to cube points, the output grid to
 * cube points, mesh sampling, and finally the per-camera luma, chroma and weight maps with their
 * fetch count. Expected values are computed independently in double precision, from meshes that
 * are affine in column and row or from closed-form rays. The helpers build a setup, project its
 * grid and mix node values, so that a test can compare the maps with the nodes they were built
 * from. Failure tests check the status as well as what is left in the maps and the count.
 */
#include "ModelTestSupport.h"

#include "cube_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace stitchmodel;
using modeltest::ModelSetup;

namespace {

// The cube area is three faces wide and two high, one face every 256 units, with the centre of
// each face 128 units into its block.
constexpr float kB = 256.0f, kD = 128.0f;
constexpr double kPi = 3.141592653589793;

// A mesh whose source position is affine in the grid column and row (exact at 1/32 pixel on
// the grid points) and whose weight is 1000 left of column 384, 0 from there on.
struct AffineMesh {
    static double x(double col, double row) { return 0.5 * col + 0.25 * row + 3.0; }
    static double y(double col, double row) { return 0.125 * col - 0.5 * row + 300.0; }
    static std::uint32_t weight(int col) { return col < 384 ? 1000 : 0; }

    // Mesh positions are stored in steps of 1/8192. The coefficients are multiples of 1/8, so the
    // products are whole numbers and the casts lose nothing.
    static void fill(stitch_mesh &mesh)
    {
        for (int row = 0; row < kMeshRows; ++row)
            for (int col = 0; col < kMeshColumns; ++col)
                mesh.entries[mesh_index(row, col)] = mesh_word(std::int64_t(x(col, row) * 8192),
                                                               std::int64_t(y(col, row) * 8192), weight(col));
    }
};

std::unique_ptr<ModelSetup> equirect_setup(int cameras, std::uint16_t cube_focal, int width = 512, int height = 256)
{
    auto setup = modeltest::model_setup(cameras);
    // EXPECT and not ASSERT, since ASSERT needs a function returning void; a failed projection is
    // reported but the setup is still returned.
    EXPECT_TRUE(setup->project(modeltest::output_request(0, std::uint32_t(width), std::uint32_t(height), 36000, 18000),
                               cube_focal));
    return setup;
}

// Nodes are stored row by row, so node (row j, column i) is at j x grid_width + i.
std::vector<cube_point> grid_of(const stitch_model_params &params, const map_geometry &g)
{
    std::vector<cube_point> nodes(std::size_t(g.grid_width()) * std::size_t(g.grid_height()));
    EXPECT_TRUE(project_grid_to_cube(params, g.grid_width(), g.grid_height(), g.margin, nodes.data()));
    return nodes;
}

// The value of a node field mixed bilinearly over a cell, in double precision.
double mix(double n00, double n01, double n10, double n11, double fx, double fy)
{
    const double top = n00 + (n01 - n00) * fx, bottom = n10 + (n11 - n10) * fx;
    return top + (bottom - top) * fy;
}

} // namespace

TEST(CubeTransform, AxisRaysAndEdgesFollowTheTieRules)
{
    struct Case {
        float X, Y, Z;
        float u, v;
    };
    const float C = 126.0f;
    // Each expected value is the ratio to the largest component times C, plus the face centre. For
    // (2, 2, 1) the +Y face is chosen with ratios 1 and 0.5, giving u = 126 + 128 + 512 = 766 and
    // v = 63 + 128 = 191.
    const Case cases[] = {
        {1, 0, 0, kD, kD},               // +X
        {-1, 0, 0, kD + kB, kD},         // -X
        {0, 1, 0, kD + 2 * kB, kD},      // +Y
        {0, -1, 0, kD, kD + kB},         // -Y
        {0, 0, 1, kD + kB, kD + kB},     // +Z
        {0, 0, -1, kD + 2 * kB, kD + kB}, // -Z
        // |X| = |Y| with |Z| smaller: the Y face for Y >= 0, the X face for Y < 0.
        {2, 2, 1, 1.0f * C + kD + 2 * kB, 0.5f * C + kD},
        {2, -2, 1, -1.0f * C + kD, 0.5f * C + kD},
        {-2, 2, 1, -1.0f * C + kD + 2 * kB, 0.5f * C + kD},
        {-2, -2, 1, -1.0f * C + kD + kB, 0.5f * C + kD},
        // |Y| = |Z|: Z for Z >= 0 ... and the Y face wins ties when Z < 0.
        {0.5f, 2, 2, 0.25f * C + kD + kB, 1.0f * C + kD + kB},
        {0.5f, 2, -2, 0.25f * C + kD + 2 * kB, -1.0f * C + kD},
    };
    for (const Case &c : cases) {
        const cube_point p = ray_to_cube(c.X, c.Y, c.Z, kB, C, kD);
        EXPECT_FLOAT_EQ(p.u, c.u) << c.X << " " << c.Y << " " << c.Z;
        EXPECT_FLOAT_EQ(p.v, c.v) << c.X << " " << c.Y << " " << c.Z;
    }
}

TEST(CubeTransform, EveryNodeOfTheSphereLandsInsideTheCubeArea)
{
    for (std::uint16_t focal : {kCubeFocalHigh, kCubeFocalLow}) {
        SCOPED_TRACE(focal);
        const auto setup = equirect_setup(1, focal);
        const map_geometry g = make_map_geometry(6, 512, 256, true);
        // The 384 extra samples are the margin of 192 on both sides, so the grid also covers
        // positions outside the picture.
        EXPECT_EQ(g.width, 512 + 384);
        EXPECT_EQ(g.height, 256 + 384);
        float highest_u = 0, highest_v = 0;
        for (const cube_point &p : grid_of(setup->params, g)) {
            ASSERT_GE(p.u, 0.0f);
            ASSERT_GE(p.v, 0.0f);
            highest_u = std::max(highest_u, p.u);
            highest_v = std::max(highest_v, p.v);
        }
        // With 126 units from a face's centre to its edge, the last column reaches 512 + 128 + 126
        // = 766 and the lower row 256 + 128 + 126 = 510.
        EXPECT_LE(highest_u, 766.0f);
        EXPECT_LE(highest_v, 510.0f);
        EXPECT_GT(highest_u, 2 * kB + kD + 0.8f * focal); // the faces are covered near their edges
    }
}

// A rectilinear output whose node (16, 16) looks exactly along (1, -1, 0): the corner ray of
// the +X face, which lands at u = D - C (inside for C = 126, outside for C = 129).
std::unique_ptr<ModelSetup> corner_setup(float cube_focal)
{
    // The parameters are written by hand instead of through project, so each focal and its
    // inverse, scaled by 8192, must be kept in agreement here.
    auto setup = modeltest::model_setup(2);
    stitch_model_params &p = setup->params;
    p.mode = 1;
    p.width = 512;
    p.height = 256;
    p.focal_length_x = p.focal_length_y = 300;
    p.inverse_focal_x = p.inverse_focal_y = float(8192.0 / 300.0);
    // Node 16 lies at 16 x 16 = 256 grid samples, which less the margin of 192 is picture position
    // 64.
    p.centre_x = p.centre_y = 64.0f; // + the margin of 192: node 16 sits on the centre
    const float h = float(std::sqrt(0.5));
    // At the centre the view vector is (0, 0, -1), so the ray is the negated third column: (h, -h,
    // 0), along (1, -1, 0). Being a tie with Y < 0, it goes to the X face.
    const float rotation[9] = {h, 0, -h, h, 0, h, 0, 1, 0};
    std::copy(rotation, rotation + 9, p.rotation);
    p.cube_offset = kB;
    p.cube_focal = cube_focal;
    p.cube_centre = kD;
    return setup;
}

TEST(CubeTransform, AFocalBeyondTheFaceOrANonNumberFailsTheWholeTransform)
{
    const map_geometry g = make_map_geometry(6, 512, 256, true);
    std::vector<cube_point> nodes(std::size_t(g.grid_width() * g.grid_height()));
    auto inside = corner_setup(126.0f);
    // The accepted case comes first: with C = 126 the corner gives u = 128 - 126 = 2. This shows
    // that the failures below come from the changed parameter and not from the setup.
    ASSERT_TRUE(project_grid_to_cube(inside->params, g.grid_width(), g.grid_height(), g.margin, nodes.data()));
    const cube_point corner = nodes[std::size_t(16 * g.grid_width() + 16)];
    EXPECT_EQ(corner.u, 2.0f);
    EXPECT_EQ(corner.v, kD);

    // Variant 0 puts the corner at u = 128 - 129 = -1, outside the cube area; variant 1 places a
    // NaN in the rotation; variant 2 uses a mode other than the three projections 0 to 2.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        auto setup = corner_setup(variant == 0 ? 129.0f : 126.0f);
        if (variant == 1)
            setup->params.rotation[4] = std::numeric_limits<float>::quiet_NaN();
        if (variant == 2)
            setup->params.mode = 3;
        EXPECT_FALSE(project_grid_to_cube(setup->params, g.grid_width(), g.grid_height(), g.margin, nodes.data()));
        std::vector<camera_maps> maps = {make_camera_maps(g, weight_format::sixteen_bit),
                                         make_camera_maps(g, weight_format::one_bit)};
        // With a filled mesh a successful build would give non-zero positions, so the zeros
        // checked below show that the failure left no partial result.
        AffineMesh::fill(*setup->config.mesh[0]);
        const coordinate_maps_result result = build_coordinate_maps(setup->params, g, maps);
        EXPECT_EQ(result.status, model_status::transform_failed);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.fetch_count, std::numeric_limits<std::int64_t>::min());
        for (const camera_maps &m : maps) {
            for (const map_point &p : m.luma)
                ASSERT_TRUE(p.x == 0.0f && p.y == 0.0f);
            for (std::int16_t w : m.weight)
                ASSERT_EQ(w, 0);
            for (std::uint8_t w : m.weight_bit)
                ASSERT_EQ(w, 0);
        }
    }
}

TEST(CubeTransform, SizesThatDoNotAgreeAreAnInternalError)
{
    auto setup = equirect_setup(1, kCubeFocalHigh);
    map_geometry g = make_map_geometry(6, 512, 256, true);
    std::vector<camera_maps> maps = {make_camera_maps(g, weight_format::sixteen_bit)};
    map_geometry wrong = g;
    wrong.width += 16;
    coordinate_maps_result result;
    // The result is assigned inside the lambda so that both the printed text and the returned
    // status can be checked.
    const std::string console = modeltest::console_of([&] { result = build_coordinate_maps(setup->params, wrong, maps); });
    EXPECT_EQ(result.status, model_status::internal_error);
    EXPECT_EQ(result.fetch_count, kTransformFailed);
    // The message quotes the failed condition as it is written in the source, so rewording that
    // condition breaks this check.
    EXPECT_NE(console.find("g.width == 2 * g.margin"), std::string::npos) << console;

    maps[0].luma.pop_back(); // maps of another size
    EXPECT_EQ(build_coordinate_maps(setup->params, g, maps).status, model_status::internal_error);
    // Restores the map's size, so that the next failure can only come from the tile overlap.
    maps[0].luma.push_back({});
    // A tile starts at the end of the one before minus the overlap, so an overlap as large as the
    // tile would start it at the same place again.
    setup->params.horz_tile_overlap = 256; // tiles that never advance
    EXPECT_EQ(build_coordinate_maps(setup->params, g, maps).status, model_status::internal_error);
}

TEST(CubeTransform, MeshWeightsAreShiftedToTheBitDepthAndRoundedHalfAway)
{
    auto mesh = modeltest::zero_mesh();
    for (int col = 0; col < 8; ++col) {
        mesh->entries[mesh_index(0, col)] = mesh_word(0, 0, 1023);
        mesh->entries[mesh_index(1, col)] = mesh_word(0, 0, 1023);
    }
    // From 10 to 8 bits the weight is shifted, not rounded: 1023 / 4 is 255.75, and rounding would
    // give 256.
    EXPECT_EQ(sample_mesh(*mesh, {2.0f, 0.0f}, 8).weight, 255.0f);
    EXPECT_EQ(sample_mesh(*mesh, {2.0f, 0.0f}, 10).weight, 1023.0f);

    // Only column 11 is filled, so column 10 counts as position and weight 0. Both rows 5 and 6
    // are set to keep the values the same down the cell.
    auto ramp = modeltest::zero_mesh();
    ramp->entries[mesh_index(5, 11)] = mesh_word(8192 * 4, -8192 * 2, 1);
    ramp->entries[mesh_index(6, 11)] = mesh_word(8192 * 4, -8192 * 2, 1);
    // Halfway between the columns the weight 0.5 rounds up to 1, and the position is half of (4,
    // -2). At column 10.25 the weight 0.25 rounds to 0.
    const node_value half = sample_mesh(*ramp, {10.5f, 5.0f}, 10); // between weights 0 and 1
    EXPECT_EQ(half.weight, 1.0f);
    EXPECT_EQ(half.x, 2.0f);
    EXPECT_EQ(half.y, -1.0f);
    EXPECT_EQ(sample_mesh(*ramp, {10.25f, 5.0f}, 10).weight, 0.0f);
}

TEST(CubeTransform, AnAffineMeshGivesTheAnalyticMapsAtTheNodesAndTheirMixBetween)
{
    auto setup = equirect_setup(2, kCubeFocalHigh);
    AffineMesh::fill(*setup->config.mesh[0]);
    AffineMesh::fill(*setup->config.mesh[1]);
    const map_geometry g = make_map_geometry(6, 512, 256, true);
    std::vector<camera_maps> maps = {make_camera_maps(g, weight_format::sixteen_bit),
                                     make_camera_maps(g, weight_format::one_bit)};
    const coordinate_maps_result result = build_coordinate_maps(setup->params, g, maps);
    ASSERT_TRUE(result.ok());

    // Expected values are mixed from the node values and not evaluated at the pixel's own cube
    // point. The two differ in cells whose corners lie on different cube faces, where the cube
    // position jumps.
    const std::vector<cube_point> cube = grid_of(setup->params, g);
    const int gw = g.grid_width();
    struct Node {
        double x, y, weight;
    };
    std::vector<Node> nodes;
    for (const cube_point &p : cube) // positions analytic; the rounded weights as the sampling gives them
        nodes.push_back({AffineMesh::x(p.u, p.v), AffineMesh::y(p.u, p.v),
                         sample_mesh(*setup->config.mesh[0], p, 10).weight});
    int weighted = 0, unweighted = 0;
    // Steps of 3 and 5 have no factor in common with the cell size of 16, so all fractions within
    // a cell are visited without testing every pixel.
    for (int y = 0; y < g.height; y += 3)
        for (int x = 0; x < g.width; x += 5) {
            // Cells are 16 luma samples wide and high: x = 37 is in cell 2 with fraction 5/16.
            // Reading nodes i + 1 and j + 1 needs a grid that extends one node past the last cell.
            const int i = x / 16, j = y / 16;
            const Node &n00 = nodes[std::size_t(j * gw + i)], &n01 = nodes[std::size_t(j * gw + i + 1)];
            const Node &n10 = nodes[std::size_t((j + 1) * gw + i)], &n11 = nodes[std::size_t((j + 1) * gw + i + 1)];
            const double fx = (x % 16) / 16.0, fy = (y % 16) / 16.0;
            const map_point &luma = maps[0].luma[std::size_t(y) * std::size_t(g.width) + std::size_t(x)];
            ASSERT_NEAR(luma.x, mix(n00.x, n01.x, n10.x, n11.x, fx, fy), 2e-3) << x << " " << y;
            ASSERT_NEAR(luma.y, mix(n00.y, n01.y, n10.y, n11.y, fx, fy), 2e-3) << x << " " << y;
            if (x % 16 == 0 && y % 16 == 0) { // at a node: the mesh's own affine value
                const cube_point &at = cube[std::size_t(j * gw + i)];
                ASSERT_NEAR(luma.x, AffineMesh::x(at.u, at.v), 2e-3);
            }
        }
    for (int y = 0; y < g.height / 2; y += 2)
        for (int x = 0; x < g.width / 2; x += 3) {
            const int i = x / 8, j = y / 8;
            const Node &n00 = nodes[std::size_t(j * gw + i)], &n01 = nodes[std::size_t(j * gw + i + 1)];
            const Node &n10 = nodes[std::size_t((j + 1) * gw + i)], &n11 = nodes[std::size_t((j + 1) * gw + i + 1)];
            // Chroma sample x lies between luma samples 2x and 2x + 1, at 2x + 0.5. For x = 11
            // that is luma position 22.5, in cell 1 with fraction 6.5/16, the same as 3.25/8.
            const double fx = (x % 8 + 0.25) / 8.0, fy = (y % 8 + 0.25) / 8.0;
            const std::size_t at = std::size_t(y) * std::size_t(g.width / 2) + std::size_t(x);
            // Chroma positions are in units of the chroma plane, hence half of the luma position.
            ASSERT_NEAR(maps[1].chroma[at].x, 0.5 * mix(n00.x, n01.x, n10.x, n11.x, fx, fy), 1e-3) << x << " " << y;
            ASSERT_NEAR(maps[1].chroma[at].y, 0.5 * mix(n00.y, n01.y, n10.y, n11.y, fx, fy), 1e-3) << x << " " << y;
            const double weight = mix(n00.weight, n01.weight, n10.weight, n11.weight, fx, fy);
            if (std::fabs(weight - std::floor(weight) - 0.5) < 1e-3)
                continue; // a half that float rounding may tip either way
            const int expected = int(std::round(weight));
            ASSERT_EQ(maps[0].weight[at], expected) << x << " " << y;
            // The one-bit format keeps only whether the rounded weight is non-zero, so a mixed
            // weight of 0.4 gives 0 and one of 0.6 gives 1.
            ASSERT_EQ(maps[1].weight_bit[at], expected != 0 ? 1 : 0) << x << " " << y;
            (expected > 0 && expected < 1000 ? weighted : unweighted)++;
        }
    // Guards against a test that passes without meeting the ramp at column 384. The other counter
    // takes both the samples of weight 0 and those of full weight.
    EXPECT_GT(weighted, 10); // samples between a weight of 0 and one of 1000
    EXPECT_GT(unweighted, 1000);
    EXPECT_EQ(maps[0].chroma[5].x, maps[1].chroma[5].x); // the weight format changes only the weights
}

TEST(CubeTransform, FetchCountAddsTheGroupsTouchedInEveryTile)
{
    // A width of 1000 is rounded up to 1024, that is 16 blocks of 64 samples, so one block spans 4
    // grid cells.
    auto setup = equirect_setup(2, kCubeFocalHigh, 1000, 500);
    auto &mesh = *setup->config.mesh[0];
    for (std::uint64_t &word : mesh.entries)
        word = mesh_word(0, 0, 700);
    const map_geometry g = make_map_geometry(6, 1000, 500, true);
    EXPECT_EQ(g.block_width, 16);
    EXPECT_EQ(g.block_height, 8);
    EXPECT_EQ(g.width, 1024 + 384);

    struct Tiles {
        std::uint32_t width, height, overlap_x, overlap_y;
    };
    // The three cases are one tile over everything, overlapping tiles cut short at the right edge,
    // and strips one block high. The second gives 4 tiles across (0-5, 4-9, 8-13, 12-16) and 6
    // down.
    for (const Tiles t : {Tiles{256, 256, 0, 0}, Tiles{5, 3, 1, 2}, Tiles{16, 1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(t.width) + " x " + std::to_string(t.height));
        setup->params.max_tile_width = t.width;
        setup->params.max_tile_height = t.height;
        setup->params.horz_tile_overlap = t.overlap_x;
        setup->params.vert_tile_overlap = t.overlap_y;
        std::vector<camera_maps> maps = {make_camera_maps(g, weight_format::sixteen_bit),
                                         make_camera_maps(g, weight_format::sixteen_bit)};
        const coordinate_maps_result result = build_coordinate_maps(setup->params, g, maps);
        ASSERT_TRUE(result.ok());
        // Every node of camera 0 is weighted, camera 1 has none: the count of camera 0's tiles,
        // each (rows x 4 + 24) cell rows by ceil((columns x 4 + 24) / 4) groups of 256.
        std::int64_t expected = 0;
        for (int r0 = 0;;) {
            const int r1 = std::min<int>(r0 + int(t.height), 8);
            for (int c0 = 0;;) {
                const int c1 = std::min<int>(c0 + int(t.width), 16);
                // The 24 cells are the margin on both sides, 384 / 16. The single large tile has 8
                // x 4 + 24 = 56 cell rows and (64 + 24 + 3) / 4 = 22 groups, so it counts 256 x 56
                // x 22 = 315392.
                expected += 256LL * ((r1 - r0) * 4 + 24) * (((c1 - c0) * 4 + 24 + 3) / 4);
                // The loop must end when a tile reaches the last column: with an overlap of 1 the
                // next start would be 15, still below 16, and the loop would go on for ever.
                if (c1 == 16)
                    break;
                c0 = c1 - int(t.overlap_x);
            }
            if (r1 == 8)
                break;
            r0 = r1 - int(t.overlap_y);
        }
        EXPECT_EQ(result.fetch_count, expected);
    }
}

namespace {

// The direction a cube point stands for (face layout of the meshes), unnormalised.
std::array<double, 3> cube_direction(cube_point p, double C)
{
    const int block_u = int(p.u / kB), block_v = int(p.v / kB);
    const double a = (p.u - block_u * kB - kD) / C, b = (p.v - block_v * kB - kD) / C;
    switch (block_v * 3 + block_u) {
    case 0: return {1, a, b};
    case 1: return {-1, a, b};
    case 2: return {a, 1, b};
    case 3: return {a, -1, b};
    case 4: return {a, b, 1};
    default: return {a, b, -1};
    }
}

} // namespace

TEST(CubeTransform, NodesOfEveryProjectionLieAlongTheirClosedFormRays)
{
    struct Case {
        std::uint32_t mode, fovx, fovy;
    };
    for (const Case c : {Case{0, 36000, 18000}, Case{1, 10000, 7000}, Case{2, 27000, 11000}}) {
        SCOPED_TRACE(c.mode);
        auto setup = modeltest::model_setup(1);
        projection_request request = modeltest::output_request(c.mode, 1024, 512, c.fovx, c.fovy);
        // Two rotations and a centre away from 512 make the picture asymmetric, so that a swapped
        // axis, a wrong sign or a transposed matrix would show up.
        request.stRotation = {3000, -1500, 700};
        request.stORIRotation = {-800, 400, 0};
        request.s32CentreX = 600;
        ASSERT_TRUE(setup->project(request, kCubeFocalHigh));
        const stitch_model_params &p = setup->params;
        const map_geometry g = make_map_geometry(6, 1024, 512, true);
        const std::vector<cube_point> nodes = grid_of(p, g);
        // The plane axes hold x / 2^kx within +-2 and y / 2^ky within +-1.
        const auto far = [](double centre, double size, double focal) {
            return centre >= 2 * focal || size - centre >= 2 * focal;
        };
        // The limit is in units of the focal length and doubles when either picture edge is at
        // least two focal lengths from the centre. With centre 600 and focal 200 it is 4, since
        // 600 >= 400.
        const double x_limit = far(p.centre_x, p.width, p.focal_length_x) ? 4.0 : 2.0;
        const double y_limit = far(p.centre_y, p.height, p.focal_length_y) ? 4.0 : 2.0;
        double worst = 0;
        int clamped = 0;
        for (int j = 0; j < g.grid_height(); ++j)
            for (int i = 0; i < g.grid_width(); ++i) {
                // Node 0 lies one margin before the picture's first sample, so positions start
                // negative even before the centre is subtracted.
                const double x = 16.0 * i - g.margin - p.centre_x, y = 16.0 * j - g.margin - p.centre_y;
                // In modes 0 and 2 an offset of one focal length is half a turn; mode 1 uses the
                // plain ratio x / focal instead. At offset 0 all three modes look along (0, 0,
                // -1).
                const double theta = x * kPi / p.focal_length_x;
                double v[3];
                if (c.mode == 0) {
                    const double phi = y * kPi / (2.0 * p.focal_length_y);
                    v[0] = std::cos(phi) * std::sin(theta), v[1] = -std::sin(phi), v[2] = -std::cos(phi) * std::cos(theta);
                } else if (c.mode == 1) {
                    v[0] = std::clamp(x / p.focal_length_x, -x_limit, x_limit), v[1] = -std::clamp(y / p.focal_length_y, -y_limit, y_limit), v[2] = -1;
                } else {
                    v[0] = std::sin(theta), v[1] = -std::clamp(y / p.focal_length_y, -y_limit, y_limit), v[2] = -std::cos(theta);
                }
                // Counts the nodes whose row was limited; mode 0 uses an angle in y and has no
                // limit.
                clamped += c.mode != 0 && std::fabs(y / p.focal_length_y) > y_limit;
                double ray[3];
                for (int r = 0; r < 3; ++r)
                    ray[r] = p.rotation[r * 3] * v[0] + p.rotation[r * 3 + 1] * v[1] + p.rotation[r * 3 + 2] * v[2];
                const std::array<double, 3> d = cube_direction(nodes[std::size_t(j * g.grid_width() + i)], p.cube_focal);
                // Only the angle between the two directions is compared, so both lengths are
                // divided out.
                const double dot = ray[0] * d[0] + ray[1] * d[1] + ray[2] * d[2];
                const double n = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]) *
                                 std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // Rounding can push the ratio slightly above 1, where acos gives NaN; std::max
                // would then keep the old worst value and the node would go unchecked.
                worst = std::max(worst, std::acos(std::min(1.0, dot / n)));
            }
        EXPECT_LT(worst, 2e-5); // radians: single precision throughout
        if (c.mode == 2) {
            EXPECT_GT(clamped, 0); // the cylinder's rows beyond the limit stay on it
        }
    }
}
