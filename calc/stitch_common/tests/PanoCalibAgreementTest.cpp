// One PTGui project read by both panorama libraries: every pixel maps to the same ray.

#include "pt_cal.h"

#include "interface/pt_cal.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

// The two libraries are run in opposite directions: one turns pixels into rays, the other projects
// those rays back. A difference in angles, lens, shift or shear shows up as a pixel error.
TEST(PanoCalibAgreement, PtProjectsShareTheRotationConvention)
{
    // Camera 0 is a fisheye with distortion, shift and shear, and camera 1 a rectilinear one with
    // large opposite angles, so sign errors cannot cancel.
    const std::string text = "p f2 w4000 h2000 v360\n"
                             "#-imgfile 1600 1200 cam0.jpg\n"
                             "o f3 v190 y30 p20 r10 b0.01 c-0.02 d8 e-6 g12 t-9\n"
                             "#-imgfile 1600 1200 cam1.jpg\n"
                             "o f0 v100 y-60 p-5 r3 g4 t7\n";
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/rig.pto").toStdString();
    // The unnamed stream closes at the end of this statement, so the file is complete before load
    // opens it.
    std::ofstream(path) << text;

    panocalib::pt_cal theirs;
    testing::internal::CaptureStdout();
    ASSERT_EQ(theirs.load(path.c_str()), 0);
    stitchcommon::pt_cal ours;
    ASSERT_EQ(ours.parse(text.data(), static_cast<std::int32_t>(text.size())), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ours.camera_count(), theirs.cam_count());

    for (std::uint64_t camera = 0; camera < ours.camera_count(); ++camera) {
        SCOPED_TRACE(camera);
        // A grid of 15 x 11 = 165 pixels, starting 100 pixels inside the frame.
        Eigen::MatrixXd pixels(0, 2);
        for (int y = 100; y < 1200; y += 100)
            for (int x = 100; x < 1600; x += 100) {
                pixels.conservativeResize(pixels.rows() + 1, 2);
                pixels.row(pixels.rows() - 1) << x, y;
            }
        Eigen::MatrixXd rays;
        ASSERT_EQ(theirs.image_to_world(rays, pixels, camera), 0);
        std::vector<stitchcommon::image_point_set> back;
        ASSERT_EQ(ours.project_point_sets({stitchcommon::point_set(rays)}, camera, false, {}, back), 0);
        // The rectilinear camera's tangent is taken in single precision.
        const double tolerance = camera == 0 ? 1e-6 : 2e-4;
        EXPECT_LT((back[0] - pixels).cwiseAbs().maxCoeff(), tolerance);
    }
}
