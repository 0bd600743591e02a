// Image points onto the fixture sphere through the grid of consistently turned node rays.

#include "FixtureViews.h"

#include "detection/sphere_grid.h"
#include "interface/geometry_utils.h"
#include "model/back_projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace matchtest {
namespace {

using namespace panocalib;

TEST(SphereGrid, NodesEveryThirtyTwoPixelsBelowTheImageSize)
{
    rigrender::CameraSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.linearity = 0.0;
    spec.hfovDeg = 160.0;
    const rigrender::Rig rig = rigrender::Rig::fromSpecs({spec});
    SphereGrid grid;
    grid_points_on_sphere(grid, model_of(rig.cameras[0]), 1920, 1080, 1000.0);
    ASSERT_EQ(grid.rows_per_column, 34);
    ASSERT_EQ(grid.points.rows(), 60 * 34);
    EXPECT_EQ(grid.columns(), 60);

    // Node (ix, iy) is row ix * 34 + iy and lies on the sphere where pixel (32 ix, 32 iy) looks.
    for (const auto &[ix, iy] : std::vector<std::pair<int, int>>{{0, 0}, {59, 33}, {30, 17}, {7, 25}}) {
        const Eigen::Vector3d p = grid.points.row(ix * 34 + iy).transpose();
        EXPECT_NEAR(p.norm(), 1000.0, 1e-9);
        rigrender::Vec2 pixel;
        ASSERT_TRUE(rig.cameras[0].model.project({p(0), p(1), p(2)}, &pixel));
        EXPECT_NEAR(pixel.x, 32.0 * ix, 1e-6);
        EXPECT_NEAR(pixel.y, 32.0 * iy, 1e-6);
    }

    SphereGrid none;
    grid_points_on_sphere(none, model_of(rig.cameras[0]), 0, 1080, 1000.0);
    EXPECT_EQ(none.points.rows(), 0);
    EXPECT_EQ(none.rows_per_column, 0);
}

TEST(SphereGrid, TheFloodFillFollowsTheFirstVisitor)
{
    // A 3 x 3 grid of rays along +z, centre (1, 1).
    const auto uniform = [] {
        Eigen::MatrixXd rays(9, 3);
        rays.rowwise() = Eigen::RowVector3d(0.0, 0.0, 1.0);
        return rays;
    };
    // A node pointing the other way is turned, wherever it lies.
    for (int node = 0; node < 9; ++node) {
        if (node == 4)
            continue;
        Eigen::MatrixXd rays = uniform();
        rays.row(node) << 0.1, 0.0, -1.0;
        orient_grid_rays(rays, 3, 3, 1, 1);
        EXPECT_EQ(rays.row(node), Eigen::RowVector3d(-0.1, 0.0, 1.0)) << node;
    }
    // The centre is never compared: all the others follow it.
    Eigen::MatrixXd rays = uniform();
    rays.row(4) << 0.0, 0.0, -1.0;
    orient_grid_rays(rays, 3, 3, 1, 1);
    for (int node = 0; node < 9; ++node)
        EXPECT_EQ(rays(node, 2), -1.0) << node;

    // A node follows its first visitor even against its other neighbours: node (0, 0) is
    // reached first from node (1, 0), with which it disagrees, and only then from (0, 1), with
    // which it agrees.
    rays = uniform();
    rays.row(1 * 3 + 0) << 1.0, 0.0, 0.2;
    rays.row(0 * 3 + 0) << -1.0, 0.0, 0.3;
    orient_grid_rays(rays, 3, 3, 1, 1);
    EXPECT_EQ(rays.row(3), Eigen::RowVector3d(1.0, 0.0, 0.2));
    EXPECT_EQ(rays.row(0), Eigen::RowVector3d(1.0, 0.0, -0.3));
    EXPECT_EQ(rays.row(1), Eigen::RowVector3d(0.0, 0.0, 1.0));
}

// A camera 30 mm off the sphere's centre and a grid of two cells side by side (nodes at
// x = 0 and x = 32) with the given reference points.
struct TwoCellGrid {
    CameraParameters model = model_of(rigrender::Rig::fisheye3().cameras[0]);
    SphereGrid grid;

    // Forward and backward meeting points of the ray of image point (x, 300).
    std::pair<Eigen::RowVector3d, Eigen::RowVector3d> meeting_points(double x) const
    {
        const Eigen::MatrixXd ray = back_project_points(Eigen::RowVector2d(x, 300.0), model);
        return {ray_sphere_intersect(camera_centre(model), ray, 1000.0, false).row(0),
                ray_sphere_intersect(camera_centre(model), ray, 1000.0, true).row(0)};
    }
    Eigen::RowVector3d projected(double x, const Eigen::RowVector3d &cell0, const Eigen::RowVector3d &cell1)
    {
        grid.rows_per_column = 1;
        grid.points.resize(2, 3);
        grid.points << cell0, cell1;
        Eigen::MatrixXd sphere;
        project_to_sphere(sphere, model, Eigen::RowVector2d(x, 300.0), grid, 1000.0);
        return sphere.row(0);
    }
};

TEST(ProjectToSphere, TheCellOfAPointDecidesTheMeetingPoint)
{
    TwoCellGrid g;
    // x = 32 lies in cell 1, x = 31.999 still in cell 0.
    const auto [f32, k32] = g.meeting_points(32.0);
    EXPECT_LT((g.projected(32.0, k32, f32) - f32).norm(), 1e-9);
    EXPECT_LT((g.projected(31.999, k32, f32) - g.meeting_points(31.999).second).norm(), 1e-9);
    // Points left of the image read cell 0, points beyond the last node the last cell.
    for (const double x : {-40.0, 700.0}) {
        const auto [f, k] = g.meeting_points(x);
        const bool first = x < 0.0;
        EXPECT_LT((g.projected(x, first ? f : k, first ? k : f) - f).norm(), 1e-9) << x;
        EXPECT_LT((g.projected(x, first ? k : f, first ? f : k) - k).norm(), 1e-9) << x;
    }
    // A point that is not a number reads cell 0 and gives no number.
    EXPECT_TRUE(g.projected(std::nan(""), k32, f32).hasNaN());
}

TEST(ProjectToSphere, WithoutAReferenceOrOnEqualDistancesTheBackwardPointWins)
{
    TwoCellGrid g;
    const Eigen::MatrixXd point = Eigen::RowVector2d(400.0, 300.0);
    Eigen::MatrixXd sphere;
    project_to_sphere(sphere, g.model, point, SphereGrid(), 1000.0);
    EXPECT_LT((sphere.row(0) - g.meeting_points(400.0).second).norm(), 1e-9);
    // A camera centred on the sphere's centre, with the centre as the reference: both meeting
    // points lie at the radius from it.
    g.model[C_0] = g.model[C_1] = g.model[C_2] = 0.0;
    const Eigen::MatrixXd ray = back_project_points(point, g.model);
    EXPECT_EQ(g.projected(400.0, Eigen::RowVector3d::Zero(), Eigen::RowVector3d::Zero()), -1000.0 * ray.row(0));
}

TEST(ProjectToSphere, TrueImagePositionsLandOnTheirWorldPositions)
{
    const double radius = 1000.0;
    for (const std::string name : {"fisheye3", "fisheye4", "pinhole2", "circular2"}) {
        const rigrender::Rig rig = rigrender::Rig::preset(name);
        const std::vector<CameraView> views = fixture_views(rig, radius);
        for (std::size_t k = 0; k < views.size(); ++k) {
            const CameraView &view = views[k];
            ASSERT_GT(view.image_points.rows(), 50) << name << " " << k;
            SphereGrid grid;
            grid_points_on_sphere(grid, view.model, view.width, view.height, radius);
            Eigen::MatrixXd sphere;
            project_to_sphere(sphere, view.model, view.image_points, grid, radius);
            ASSERT_EQ(sphere.rows(), view.world_points.rows());
            const double worst = (sphere - view.world_points).rowwise().norm().maxCoeff();
            EXPECT_LT(worst, 1e-6 * radius) << name << " camera " << k;
        }
    }
}

} // namespace
} // namespace matchtest
