/*
 * Checks the lens model from both ends. The first test writes a renderer's rig out as calibration
 * text, parses it with the reader and projects points built from known pixels, so an error in
 * writing, parsing or projecting shows up as a pixel distance. The remaining tests call the
 * model's functions directly and compare them with values worked out by hand: the radius where
 * distortion stops growing, the closed forms for particular L, the 90-degree turns of the vectors,
 * and the rotation built from a rotation vector.
 */
#include "key_value_cal.h"
#include "lens_model.h"

#include "ReaderTestSupport.h"

#include <rigrender/RigRender.h>

#include <Eigen/Geometry>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace stitchcommon;

namespace {

constexpr double kPi = 3.141592653589793;

// The rig's camera lines and model lines at full precision.
std::string calibration_text(const rigrender::Rig &rig)
{
    // The text has two blocks in the same camera order: first a size line for each camera, then a
    // line of model parameters for each. Camera c of the reader can therefore be compared with
    // camera c of the rig.
    std::string text;
    char line[128];
    for (const rigrender::RigCamera &camera : rig.cameras) {
        std::snprintf(line, sizeof line, "Width:%d Height:%d Lens:%d Hfov:%g\r\n", camera.width(), camera.height(),
                      static_cast<int>(camera.spec.lens), camera.spec.hfovDeg);
        text += line;
    }
    for (const rigrender::RigCamera &camera : rig.cameras) {
        for (const auto &entry : camera.model.toMap()) {
            // Seventeen significant digits bring a double back exactly from text. With fewer,
            // rounding of the parameters would add to the pixel error measured below.
            std::snprintf(line, sizeof line, "%s:%.17g ", rigrender::parameterName(entry.first), entry.second);
            text += line;
        }
        text += "\r\n";
    }
    return text;
}

camera_parameters model_of(const rigrender::CameraModel &model)
{
    camera_parameters parameters;
    for (const auto &entry : model.toMap())
        parameters[parameter_name(entry.first)] = entry.second;
    return parameters;
}

} // namespace

// Pixels back-projected by the renderer, placed at 1000 x the stitch distance, come back.
TEST(LensModel, RecoversTheRenderersPixels)
{
    const float stitch_distance = 2.5f;
    for (const char *preset : {"pinhole2", "circular2", "fisheye3", "fisheye4"}) {
        SCOPED_TRACE(preset);
        const rigrender::Rig rig = rigrender::Rig::preset(preset);
        helix360_cal_file_for_mesh reader(stitch_distance);
        // The reader must be filled before its camera count or projections mean anything, so a
        // failed parse ends the test here.
        ASSERT_EQ(stitchtest::parse_text(reader, calibration_text(rig)).result, 0);
        ASSERT_EQ(reader.camera_count(), std::uint64_t(rig.size()));
        for (int c = 0; c < rig.size(); ++c) {
            const rigrender::RigCamera &camera = rig.cameras[c];
            EXPECT_EQ(reader.cam_width(c), camera.width());
            std::vector<rigrender::Vec2> pixels;
            point_set directions(0, 3);
            // With a stitch distance of 2.5 the points lie 2500 units along their rays.
            const double reach = 1000.0 * static_cast<double>(stitch_distance);
            for (int y = 0; y < camera.height(); y += 37)
                for (int x = 0; x < camera.width(); x += 41) {
                    rigrender::Vec3 origin, ray;
                    // Pixels for which the camera gives no ray are left out of both lists, so row
                    // k of the directions still belongs to pixels[k].
                    if (!camera.rayOf({double(x), double(y)}, &origin, &ray))
                        continue;
                    const rigrender::Vec3 world = origin + reach * ray;
                    directions.conservativeResize(directions.rows() + 1, 3);
                    // Dividing by reach leaves ray + origin / 2500. The camera's own offset stays
                    // in the direction as a small shift, and the model's centre has to account for
                    // it.
                    directions.row(directions.rows() - 1) << world.x / reach, world.y / reach, world.z / reach;
                    pixels.push_back({double(x), double(y)});
                }
            // Without a minimum count, a camera that gave almost no rays would leave worst at 0
            // and pass.
            ASSERT_GT(pixels.size(), 100u);
            std::vector<image_point_set> out;
            ASSERT_EQ(reader.project_point_sets({directions}, c, false, {}, out), 0);
            ASSERT_EQ(out.size(), 1u);
            double worst = 0.0;
            for (std::size_t k = 0; k < pixels.size(); ++k)
                worst = std::max({worst, std::fabs(out[0](k, 0) - pixels[k].x), std::fabs(out[0](k, 1) - pixels[k].y)});
            EXPECT_LT(worst, 1e-6) << "camera " << c;
        }
    }
}

TEST(LensModel, DistortionLimit)
{
    struct Case {
        double rho0, rho1, rho2, limit;
    };
    // The limit is the smallest positive root of 1 + 3 rho1 r^2 + 5 rho2 r^4, the slope of the
    // distorted radius, and 1e12 stands for no root. For rho1 = -0.6, rho2 = 0.05 and s = r^2 this
    // is 1 - 1.8 s + 0.25 s^2, so s = (1.8 - 1.4967) / 0.5 = 0.6067 and r = 0.779.
    const Case cases[] = {
        {0.0, 0.0, 0.0, 1e12},                          // no distortion
        {0.1, 0.0, 0.0, 1e12},
        {0.0, -1.0 / 3, 0.0, 1.0},                      // 1 - r^2 = 0: rho2 negligible
        {0.0, 1.0, 0.0, 1e12},                          // growing everywhere
        {0.0, -1.0 / 3, 1e-14, 1.0},                    // still negligible against rho1
        {0.0, 0.0, -0.2, 1.0},                          // 1 - chi^4 = 0
        {0.0, -0.6, 0.05, std::sqrt((1.8 - std::sqrt(2.24)) / 0.5)}, // both roots positive, the smaller
        {0.0, 0.0, 0.2, 1e12},                          // D below 0
    };
    // The tolerance grows with the limit: 1e-12 near 1, but 1.0 for the value 1e12.
    for (const Case &c : cases)
        EXPECT_NEAR(distortion_limit(c.rho0, c.rho1, c.rho2), c.limit, 1e-12 * std::max(1.0, c.limit))
            << c.rho0 << " " << c.rho1 << " " << c.rho2;
}

TEST(LensModel, ClosedFormsAndMissingParameters)
{
    // L = 1 and no distortion: x = H.D / A.D.
    camera_pose pose;
    // A_th = pi points the axis along -z. Parameters not in the map, such as H_1, count as 0. With
    // C_2 = 10 the first point gives D = (100, 50, -1000), so x = 500 * 100 / 1000 = 50 and y =
    // -25.
    pose.parameters = {{A_th, kPi}, {H_0, 500}, {V_1, -500}, {O_th, kPi}, {L, 1.0}, {C_2, 10}};
    point_set points(2, 3);
    points << 100, 50, -990, 0, 0, -500;
    Eigen::VectorXd x, y;
    project_world_points(points, pose, x, y);
    EXPECT_NEAR(x[0], 500.0 * 100 / 1000, 1e-9);
    EXPECT_NEAR(y[0], -500.0 * 50 / 1000, 1e-9);
    // On the axis the limit of r / chi applies: the centre.
    EXPECT_NEAR(x[1], 0.0, 1e-12);
    EXPECT_NEAR(y[1], 0.0, 1e-12);
    EXPECT_TRUE(std::isfinite(x[1]));

    // L = 0: the image radius is the angle itself.
    pose.parameters[L] = 0.0;
    point_set off(1, 3);
    // A direction 60 degrees off the axis. C_2 goes back to 0 before projecting, because an offset
    // centre would change that angle. The expected x is 500 * 1.0472 = 523.6.
    off << std::sin(kPi / 3), 0, -std::cos(kPi / 3);
    pose.parameters[C_2] = 0.0;
    project_world_points(off, pose, x, y);
    EXPECT_NEAR(x[0], 500.0 * (kPi / 3), 1e-9); // P = (r / theta) O + lambda
    // Beyond pi / (2 |L|) a point is taken at that angle (sine law, L = -2: 45 degrees).
    pose.parameters[L] = -2.0;
    point_set beyond(3, 3);
    // The three points lie 60, 81 and 45 degrees off the axis. The first two are past the
    // 45-degree limit, so they must land where the third does.
    beyond << std::sin(kPi / 3), 0, -std::cos(kPi / 3), std::sin(kPi * 0.45), 0, -std::cos(kPi * 0.45), 1, 0, -1;
    project_world_points(beyond, pose, x, y);
    EXPECT_NEAR(x[0], x[2], 1e-9);
    EXPECT_NEAR(x[1], x[2], 1e-9);
}

TEST(LensModel, TurnsAndAdjustments)
{
    const rigrender::Rig rig = rigrender::Rig::preset("fisheye3");
    const camera_parameters model = model_of(rig.cameras[1].model);
    // Zero turns keep the projection.
    point_set points(3, 3);
    points << 0.2, 0.1, -1, -0.5, 0.3, -0.8, 0.9, -0.2, 0.1;
    helix360_cal_file_for_mesh reader(1.0f);
    // The parameters are written with the reader's own key names, so this test also covers parsing
    // them back. The text describes a single camera.
    std::string text = "Width:800 Height:600\r\n";
    for (const auto &entry : model) {
        char token[64];
        std::snprintf(token, sizeof token, "%s:%.17g ", parameter_text(entry.first), entry.second);
        text += token;
    }
    ASSERT_EQ(stitchtest::parse_text(reader, text).result, 0);
    std::vector<image_point_set> plain, adjusted, shifted;
    ASSERT_EQ(reader.project_point_sets({points}, 0, false, {}, plain), 0);
    ASSERT_EQ(reader.project_point_sets({points}, 0, true, {0, 0, 0, 0, 0}, adjusted), 0);
    EXPECT_LT((plain[0] - adjusted[0]).cwiseAbs().maxCoeff(), 1e-9);
    // The last two adjustments are shifts in pixels, added to x and y after the projection: +2.5
    // and -1.5.
    ASSERT_EQ(reader.project_point_sets({points}, 0, true, {0, 0, 0, 2.5, -1.5}, shifted), 0);
    EXPECT_LT((shifted[0].col(0).array() - plain[0].col(0).array() - 2.5).abs().maxCoeff(), 1e-9);
    EXPECT_LT((shifted[0].col(1).array() - plain[0].col(1).array() + 1.5).abs().maxCoeff(), 1e-9);
    std::vector<image_point_set> none;
    testing::internal::CaptureStdout();
    // Two refusals, each returning -1 and leaving the output empty: a list of two adjustments
    // where five are expected, and camera 1 when the text holds just camera 0. Console output is
    // captured and dropped to keep it out of the test log.
    EXPECT_EQ(reader.project_point_sets({points}, 0, true, {1, 2}, none), -1);
    EXPECT_EQ(reader.project_point_sets({points}, 1, false, {}, none), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(none.empty());

    // 90-degree turns: roll keeps A and turns H into V's direction; pitch turns A towards V's
    // negative... each turn keeps the vectors' lengths and moves A as its axis says.
    auto axis = [](const camera_parameters &m) {
        // The axis is stored as two angles; this turns them into a unit vector that can be
        // compared with H and V.
        return Eigen::Vector3d(std::sin(m.at(A_th)) * std::cos(m.at(A_ph)), std::sin(m.at(A_th)) * std::sin(m.at(A_ph)),
                               std::cos(m.at(A_th)));
    };
    auto h_of = [](const camera_parameters &m) { return Eigen::Vector3d(m.at(H_0), m.at(H_1), m.at(H_2)); };
    auto v_of = [](const camera_parameters &m) { return Eigen::Vector3d(m.at(V_0), m.at(V_1), m.at(V_2)); };
    const Eigen::Vector3d a = axis(model);
    const Eigen::Vector3d h = h_of(model);
    const Eigen::Vector3d v = v_of(model);
    // H and V are not perpendicular to A in general. Removing their part along A gives the axes
    // that pitch and yaw turn about.
    const Eigen::Vector3d h_across = (h - a.dot(h) * a).normalized();
    const Eigen::Vector3d v_across = (v - a.dot(v) * a).normalized();

    const camera_parameters rolled = roll_camera_model(kPi / 2, model);
    EXPECT_LT((axis(rolled) - a).norm(), 1e-12);
    // Rodrigues' formula at 90 degrees: the cosine term vanishes, the part across A becomes a x h,
    // and the part along A stays.
    EXPECT_LT((h_of(rolled) - (a.cross(h) + a * a.dot(h))).norm(), 1e-9);
    const camera_parameters pitched = pitch_camera_model(kPi / 2, model);
    // The axis is perpendicular to h_across, so a quarter turn about it leaves just the cross
    // product.
    EXPECT_LT((axis(pitched) - h_across.cross(a)).norm(), 1e-12);
    EXPECT_NEAR(h_of(pitched).norm(), h.norm(), 1e-9);
    const camera_parameters yawed = yaw_camera_model(kPi / 2, model);
    EXPECT_LT((axis(yawed) - v_across.cross(a)).norm(), 1e-12);
    // Distortion and centre must come through a turn unchanged, hence the exact comparison.
    EXPECT_EQ(yawed.at(rho_1), model.at(rho_1));
    EXPECT_EQ(yawed.at(C_0), model.at(C_0));
}

TEST(LensModel, RodriguesRotation)
{
    // A zero vector has no axis to normalise, so it must give the identity and not NaN.
    EXPECT_TRUE(rodri_to_rot(Eigen::Vector3d::Zero()).isApprox(Eigen::Matrix3d::Identity()));
    const Eigen::Vector3d w(0.3, -0.2, 0.5);
    const Eigen::Matrix3d expected = Eigen::AngleAxisd(w.norm(), w.normalized()).toRotationMatrix();
    EXPECT_LT((rodri_to_rot(w) - expected).cwiseAbs().maxCoeff(), 1e-15);
    // A tiny vector takes the series values s = 1, c = 0.5.
    const Eigen::Vector3d tiny(1e-9, 0, 0);
    EXPECT_NEAR(rodri_to_rot(tiny)(2, 1), 1e-9, 1e-20);
}
