// Camera outlines on the sphere and the arc crossing test.

#include "FixtureViews.h"

#include "detection/sphere_hull.h"

#include <rigrender/RigRender.h>

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>

namespace panotest {
namespace {

using namespace panocalib;
using matchtest::model_of;

TEST(SphereHullBorder, FramePointsOfAFullHdImage)
{
    const Eigen::MatrixXd p = hull_border_points(1920, 1080, false);
    ASSERT_EQ(p.rows(), 32);
    for (int k = 0; k < 8; ++k) {
        EXPECT_DOUBLE_EQ(p(k, 0), 240.0 * k);
        EXPECT_DOUBLE_EQ(p(k, 1), 0.0);
        EXPECT_DOUBLE_EQ(p(8 + k, 0), 1920.0);
        EXPECT_DOUBLE_EQ(p(8 + k, 1), 135.0 * k);
        EXPECT_DOUBLE_EQ(p(16 + k, 0), 1920.0 - 240.0 * k);
        EXPECT_DOUBLE_EQ(p(16 + k, 1), 1080.0);
        EXPECT_DOUBLE_EQ(p(24 + k, 0), 0.0);
        EXPECT_DOUBLE_EQ(p(24 + k, 1), 1080.0 - 135.0 * k);
    }
}

TEST(SphereHullBorder, AWidthNotDivisibleByEightEndsShortOfTheCorner)
{
    const Eigen::MatrixXd p = hull_border_points(1001, 600, false);
    EXPECT_DOUBLE_EQ(p(1, 0) - p(0, 0), (1001.0 - 125.0) / 7.0);
    EXPECT_DOUBLE_EQ(p(7, 0), 876.0);
    EXPECT_DOUBLE_EQ(p(8, 0), 1001.0);
}

TEST(SphereHullBorder, TheCircularBorderRunsFromTheBottomCentreToSevenEighths)
{
    const Eigen::MatrixXd p = hull_border_points(800, 600, true);
    EXPECT_DOUBLE_EQ(p(0, 0), 400.0);
    EXPECT_DOUBLE_EQ(p(0, 1), 600.0);
    EXPECT_NEAR(p(31, 0), (1.0 - std::sin(M_PI / 4)) * 400.0, 1e-9);
    EXPECT_NEAR(p(31, 1), (1.0 + std::cos(M_PI / 4)) * 300.0, 1e-9);
}

SphereHull hull_of(const std::vector<std::pair<Eigen::Vector3d, Eigen::Vector3d>> &arcs)
{
    Eigen::MatrixX3d starts(arcs.size(), 3), ends(arcs.size(), 3);
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        starts.row(i) = arcs[i].first.normalized().transpose();
        ends.row(i) = arcs[i].second.normalized().transpose();
    }
    SphereHull hull;
    EXPECT_TRUE(hull.build(starts, ends));
    return hull;
}

bool crosses(const Eigen::Vector3d &from, const Eigen::Vector3d &to, const SphereHull &hull)
{
    const Eigen::Vector3d s = from.normalized(), e = to.normalized();
    return arcs_do_intersect(s, s.cross(e), std::acos(std::clamp(s.dot(e), -1.0, 1.0)), hull);
}

TEST(ArcCrossing, CrossingArcsAndTheCasesThatAreNot)
{
    const Eigen::Vector3d x = Eigen::Vector3d::UnitX(), y = Eigen::Vector3d::UnitY(), z = Eigen::Vector3d::UnitZ();
    // An arc across the equator from (x - z) to (x + z), and the equator arc from -y to +y via x.
    const SphereHull meridian = hull_of({{x - z, x + z}});
    EXPECT_TRUE(crosses(x - y, x + y, meridian));
    // On the same great circle, even overlapping: no crossing.
    EXPECT_FALSE(crosses(x - 0.5 * z, x + 2.0 * z, meridian));
    // Meeting exactly at an end point of the other arc: no crossing.
    EXPECT_FALSE(crosses(x + z - y, x + z + y, meridian));
    // Arcs that would meet beyond an end: none.
    EXPECT_FALSE(crosses(-y + 0.2 * x, -0.5 * y + x, meridian));
}

TEST(ArcCrossing, AMeetingPointBehindTheStartCounts)
{
    // A star arc from +x 60 degrees towards +y; a border arc across its great circle 30 degrees
    // on the other side of its start. Only angular distances from the starts count, so the
    // meeting point, 30 degrees from the start and halfway along the border arc, is a crossing.
    const Eigen::Vector3d x = Eigen::Vector3d::UnitX(), y = Eigen::Vector3d::UnitY(), z = Eigen::Vector3d::UnitZ();
    const Eigen::Vector3d behind = std::cos(M_PI / 6) * x - std::sin(M_PI / 6) * y;
    const SphereHull border = hull_of({{behind - 0.3 * z, behind + 0.3 * z}});
    const Eigen::Vector3d end = std::cos(M_PI / 3) * x + std::sin(M_PI / 3) * y;
    EXPECT_TRUE(crosses(x, end, border));
    // Beyond the arc's length behind the start: none.
    const Eigen::Vector3d far_behind = std::cos(1.2) * x - std::sin(1.2) * y;
    EXPECT_FALSE(crosses(x, end, hull_of({{far_behind - 0.3 * z, far_behind + 0.3 * z}})));
}

TEST(ArcCrossing, CoincidingCirclesAndZeroArcsGiveNotANumber)
{
    const Eigen::Vector3d x = Eigen::Vector3d::UnitX(), z = Eigen::Vector3d::UnitZ();
    const SphereHull meridian = hull_of({{x - z, x + z}});
    Eigen::VectorXd a_1, b_1, a_2, b_2;
    const Eigen::Vector3d s = (x - 0.3 * z).normalized(), e = (x + 0.3 * z).normalized();
    arc_crossing_parameters(a_1, b_1, a_2, b_2, s, s.cross(e), std::acos(s.dot(e)), meridian);
    EXPECT_TRUE(std::isnan(a_1(0)) && std::isnan(b_1(0)) && std::isnan(a_2(0)) && std::isnan(b_2(0)));
    EXPECT_FALSE(arcs_do_intersect(s, Eigen::Vector3d::Zero(), 0.0, meridian));

    SphereHull unequal;
    EXPECT_FALSE(unequal.build(Eigen::MatrixX3d::Zero(2, 3), Eigen::MatrixX3d::Zero(3, 3)));
    EXPECT_EQ(unequal.size(), 0);
}

bool cameras_overlap(const rigrender::Rig &rig, int a, int b)
{
    SphereHull border, star;
    const rigrender::RigCamera &ca = rig.cameras[a], &cb = rig.cameras[b];
    const bool circular_a = ca.spec.lens == rigrender::LensType::CircularFisheye;
    const bool circular_b = cb.spec.lens == rigrender::LensType::CircularFisheye;
    make_sphere_hull_edges(border, model_of(ca), ca.width(), ca.height(), circular_a);
    make_sphere_hull(star, model_of(cb), cb.width(), cb.height(), circular_b);
    EXPECT_EQ(border.size(), 32);
    EXPECT_EQ(star.size(), 32);
    return sphere_hulls_cross(border, star);
}

TEST(SphereHullRig, NeighbouringCamerasCrossAndOppositeNarrowOnesDoNot)
{
    const rigrender::Rig rig = rigrender::Rig::fisheye4();
    for (int a = 0; a < 4; ++a) {
        EXPECT_TRUE(cameras_overlap(rig, a, (a + 1) % 4)) << a;
        EXPECT_TRUE(cameras_overlap(rig, (a + 1) % 4, a)) << a;
    }
    rigrender::CameraSpec narrow;
    narrow.lens = rigrender::LensType::Rectilinear;
    narrow.linearity = 1.0;
    narrow.hfovDeg = 90.0;
    rigrender::CameraSpec back = narrow;
    back.yaw = M_PI;
    const rigrender::Rig opposite = rigrender::Rig::fromSpecs({narrow, back});
    EXPECT_FALSE(cameras_overlap(opposite, 0, 1));
    EXPECT_FALSE(cameras_overlap(opposite, 1, 0));
    // The circular back-to-back pair of 200 degrees overlaps at its rims.
    EXPECT_TRUE(cameras_overlap(rigrender::Rig::circular2(), 0, 1));
}

TEST(SphereHullRig, TheStarRunsFromTheCentralRayAndTheBorderCloses)
{
    const rigrender::Rig rig = rigrender::Rig::pinhole2();
    SphereHull border, star;
    const CameraParameters model = model_of(rig.cameras[0]);
    make_sphere_hull_edges(border, model, 800, 600, false);
    make_sphere_hull(star, model, 800, 600, false);
    for (int i = 1; i < 32; ++i)
        EXPECT_EQ(star.arc_starts.row(i), star.arc_starts.row(0));
    // Arc 31 of the border ends where arc 0 starts.
    const Eigen::Vector3d last_start = border.arc_starts.row(31).transpose();
    const Eigen::Vector3d first = border.arc_starts.row(0).transpose();
    EXPECT_LT((last_start.cross(first) - Eigen::Vector3d(border.arc_normals.row(31).transpose())).norm(), 1e-12);
    EXPECT_NEAR(border.arc_lengths(31), std::acos(last_start.dot(first)), 1e-12);
}

} // namespace
} // namespace panotest
