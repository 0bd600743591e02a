/*
 * Compares the meshes that the calibration library writes for a synthetic rig with the exact
 * projection of the rig's own cameras. The fixture writes the calibration, masks and meshes once
 * and keeps them in static members that both tests share. The first test decodes the mesh words
 * one by one and projects the matching cube directions; the second puts the meshes through the
 * model's coordinate maps and compares the luma positions with a closed-form panorama direction.
 * Both stay with weighted parts of the mesh and check that enough samples were compared.
 */
#include "ModelTestSupport.h"

#include "cube_transform.h"
#include "model_files.h"

#include "interface/mesh_luts.h"

#include <rigrender/RigRender.h>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace stitchmodel;

namespace {

constexpr float kStitchDistance = 2.0f; // metres
constexpr double kCubeHalfSize = 2000.0; // millimetres: the writer projects distance x 1000 x direction
constexpr int kFaceSize = 253;           // the high accuracy, cube focal 126
constexpr double kPi = 3.141592653589793;

// The arctangent of cross and dot product keeps its precision at tiny angles, where an arccosine
// loses it, and needs no unit vectors.
double angle_between(rigrender::Vec3 a, rigrender::Vec3 b)
{
    return std::atan2(rigrender::norm(rigrender::cross(a, b)), rigrender::dot(a, b));
}

// A two-camera rig, its calibration and masks, and the meshes the panorama calibration library
// writes for it, read back through the model.
class RigMeshes : public testing::Test
{
protected:
    // The order matters: the calibration file and the masks must be on disk before the writer is
    // called, and the masks are listed in camera order. A failed ASSERT returns from here at once,
    // leaving the later members unset.
    static void SetUpTestSuite()
    {
        folder_ = new modeltest::TempFolder();
        rig_ = new rigrender::Rig(rigrender::Rig::circular2());
        const std::string calibration = folder_->file("rig.cal");
        ASSERT_TRUE(rigrender::writeCalibrationFile(calibration, *rig_));
        std::vector<std::string> masks;
        for (int k = 0; k < rig_->size(); ++k) {
            masks.push_back(folder_->file("mask_" + std::to_string(k) + ".png"));
            ASSERT_TRUE(cv::imwrite(masks.back(), rigrender::validityMask(rig_->cameras[std::size_t(k)])));
        }
        // These pointers refer into the strings of masks, so they are collected only when that
        // vector has stopped growing.
        std::vector<const char *> mask_paths;
        for (const std::string &mask : masks)
            mask_paths.push_back(mask.c_str());
        const std::string prefix = folder_->file("mesh");
        ASSERT_EQ(panocalib::write_mesh_luts(calibration.c_str(), mask_paths, prefix.c_str(), kStitchDistance,
                                             kFaceSize, 1),
                  0);
        // Built with the face size given to the writer, so that a row and column here mean the
        // same direction as in the mesh.
        directions_ = new panocalib::PointBlocks(panocalib::cube_face_directions(kFaceSize));
        for (int k = 0; k < rig_->size(); ++k) {
            // The vector takes over ownership from the smart pointer; TearDownTestSuite deletes
            // the meshes.
            meshes_.push_back(modeltest::zero_mesh().release());
            const std::string name = prefix + "_" + std::to_string(k) + ".bin";
            ASSERT_EQ(mesh_read(name.c_str(), meshes_.back()), model_status::ok);
        }
    }

    static void TearDownTestSuite()
    {
        for (stitch_mesh *mesh : meshes_)
            delete mesh;
        meshes_.clear();
        delete rig_;
        delete folder_;
        delete directions_;
    }

    static const rigrender::RigCamera &camera(int k) { return rig_->cameras[std::size_t(k)]; }
    // The direction of sample (row, column) of a cube face, as the writer samples the cube.
    static rigrender::Vec3 face_direction(int face, int row, int column)
    {
        const auto point = (*directions_)[std::size_t(face)][std::size_t(row)].row(column);
        return {point(0), point(1), point(2)};
    }

    static modeltest::TempFolder *folder_;
    static rigrender::Rig *rig_;
    static std::vector<stitch_mesh *> meshes_;
    static panocalib::PointBlocks *directions_;
};

modeltest::TempFolder *RigMeshes::folder_ = nullptr;
rigrender::Rig *RigMeshes::rig_ = nullptr;
std::vector<stitch_mesh *> RigMeshes::meshes_;
panocalib::PointBlocks *RigMeshes::directions_ = nullptr;

} // namespace

TEST_F(RigMeshes, EveryWeightedEntryDecodesToTheImageOfItsCubeDirection)
{
    // The hardware reads positions down to 1/32 pixel: the decoded position lies at most 1/32
    // pixel before the exact image of the direction (and the writer's rounding, 1/16384, after it).
    constexpr double kThirtySecond = 1.0 / 32, kRounding = 0.5 / 8192 + 1e-9;
    for (int k = 0; k < rig_->size(); ++k) {
        SCOPED_TRACE("camera " + std::to_string(k));
        const rigrender::RigCamera &cam = camera(k);
        const rigrender::CameraProjector projector(cam.model);
        int decoded = 0;
        double worst = 0;
        for (int face = 0; face < 6; ++face)
            for (int row = 0; row < 256; ++row)
                for (int column = 0; column < 256; ++column) {
                    // The six faces lie three across and two down in the grid, 256 entries apart:
                    // face 4 starts at row 256, column 256.
                    const int grid_row = (face / 3) * 256 + row, grid_column = (face % 3) * 256 + column;
                    const std::uint64_t word = meshes_[std::size_t(k)]->entries[mesh_index(grid_row, grid_column)];
                    if (mesh_word_weight(word) == 0)
                        continue;
                    // Scaled to the writer's cube in millimetres, because a camera away from the
                    // rig's origin sees a near point in another direction than a far one.
                    const rigrender::Vec3 point = kCubeHalfSize * face_direction(face, row, column);
                    rigrender::Vec2 exact;
                    ASSERT_TRUE(projector.project(point, &exact)) << face << " " << row << " " << column;
                    const double dx = exact.x - mesh_word_x(word), dy = exact.y - mesh_word_y(word);
                    // The bounds are lopsided because decoding rounds down: the exact position
                    // minus the decoded one runs from about 0 to 1/32 pixel.
                    ASSERT_TRUE(dx >= -kRounding && dx < kThirtySecond + kRounding) << face << " " << row << " " << column;
                    ASSERT_TRUE(dy >= -kRounding && dy < kThirtySecond + kRounding) << face << " " << row << " " << column;
                    worst = std::max({worst, dx, dy});

                    // Back-projected, the decoded pixel's ray runs along the cube direction (to the
                    // precision of the renderer's inverse lens).
                    rigrender::Vec3 ray;
                    ASSERT_TRUE(projector.backProject({mesh_word_x(word), mesh_word_y(word)}, &ray));
                    // The ray starts at the camera's centre, so it is compared with the cube point
                    // seen from there, not from the origin. The limit is in radians, about 0.034
                    // degrees.
                    ASSERT_LT(angle_between(ray, point - projector.centre()), 6e-4) << face << " " << row << " " << column;
                    ++decoded;
                }
        // Requires more than 98304 of the 393216 face samples, so a mesh with hardly any weights
        // cannot pass by skipping.
        EXPECT_GT(decoded, 6 * 256 * 256 / 4); // a 200 degree fisheye sees more than half the cube
        // At least one offset must exceed about 0.023 pixel.
        EXPECT_GT(worst, 0.75 * kThirtySecond); // the 1/32 pixel reading shows
    }
}

TEST_F(RigMeshes, TheLumaMapProjectsEveryOutputPixelsDirectionIntoTheCamera)
{
    auto setup = modeltest::model_setup(rig_->size());
    ASSERT_TRUE(setup->project(modeltest::output_request(0, 2048, 1024, 36000, 18000), kCubeFocalHigh));
    // The projected setup gets the rig's meshes in place of its own before the maps are built from
    // its parameters.
    for (int k = 0; k < rig_->size(); ++k)
        std::copy(meshes_[std::size_t(k)]->entries, meshes_[std::size_t(k)]->entries + kMeshEntries,
                  setup->config.mesh[k]->entries);
    const map_geometry g = make_map_geometry(6, 2048, 1024, true);
    std::vector<camera_maps> maps;
    for (int k = 0; k < rig_->size(); ++k)
        maps.push_back(make_camera_maps(g, weight_format::sixteen_bit));
    const coordinate_maps_result result = build_coordinate_maps(setup->params, g, maps);
    ASSERT_TRUE(result.ok());
    EXPECT_GT(result.fetch_count, 0);

    // Nodes whose four corners are all weighted lie well inside the camera's image.
    std::vector<cube_point> cube(std::size_t(g.grid_width()) * std::size_t(g.grid_height()));
    // Gives the cube point of each grid node, from which the node's mesh weight is sampled below.
    ASSERT_TRUE(project_grid_to_cube(setup->params, g.grid_width(), g.grid_height(), g.margin, cube.data()));
    const stitch_model_params &p = setup->params;
    const double cx = p.centre_x, cy = p.centre_y;
    for (int k = 0; k < rig_->size(); ++k) {
        SCOPED_TRACE("camera " + std::to_string(k));
        const rigrender::CameraProjector projector(camera(k).model);
        std::vector<float> node_weight;
        for (const cube_point &point : cube)
            node_weight.push_back(sample_mesh(*setup->params.mesh[k], point, 10).weight);
        int compared = 0;
        double worst = 0;
        // A step of 7 shares no factor with the node spacing of 16, so the samples fall on every
        // offset inside a grid cell. It visits 147 rows of 293 pixels, 43071 per camera.
        for (int y = 0; y < 1024; y += 7)
            for (int x = 0; x < 2048; x += 7) {
                const int px = x + g.margin, py = y + g.margin;
                // Nodes are 16 map pixels apart, counted with the margin included: px = 100 lies
                // between node columns 6 and 7.
                const std::size_t node = std::size_t(py / 16) * std::size_t(g.grid_width()) + std::size_t(px / 16);
                if (node_weight[node] == 0 || node_weight[node + 1] == 0 ||
                    node_weight[node + std::size_t(g.grid_width())] == 0 ||
                    node_weight[node + std::size_t(g.grid_width()) + 1] == 0)
                    continue;
                // The output pixel's direction in closed form, to the cube around the rig.
                const double theta = (x - cx) * kPi / p.focal_length_x;
                const double phi = (y - cy) * kPi / (2.0 * p.focal_length_y);
                // The panorama's centre looks along -z; theta turns towards +x, and a positive
                // phi, below the centre row, tilts towards -y.
                const rigrender::Vec3 d{std::cos(phi) * std::sin(theta), -std::sin(phi), -std::cos(phi) * std::cos(theta)};
                const double largest = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
                rigrender::Vec2 expected;
                // Dividing by the largest component puts the point on the cube's surface: (0.6, 0,
                // -0.8) becomes (1500, 0, -2000).
                ASSERT_TRUE(projector.project((kCubeHalfSize / largest) * d, &expected)) << x << " " << y;
                // The map includes the margin, so it is indexed by px and py, while the direction
                // above uses x and y without it.
                const map_point &mapped = maps[std::size_t(k)].luma[std::size_t(py) * std::size_t(g.width) + std::size_t(px)];
                const double error = std::hypot(mapped.x - expected.x, mapped.y - expected.y);
                ASSERT_LE(error, 0.5) << x << " " << y << " at " << expected.x << ", " << expected.y;
                worst = std::max(worst, error);
                ++compared;
            }
        // Keeps the test from passing when nearly every pixel was skipped for want of weight.
        EXPECT_GT(compared, 10000);
        // Stored as a property in the test report, so the real error can be read even when it is
        // within the limit.
        RecordProperty("camera" + std::to_string(k) + "_worst_px", std::to_string(worst));
    }
}
