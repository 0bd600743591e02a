/*
 * Checks the calibration and image readers against the renderer, which knows the true cameras and
 * pixels. The first test writes each preset rig to a calibration file, loads it and compares
 * sizes, lens data and both mapping directions with the renderer's own rays, then compares the
 * saved text. The second renders one small frame, writes it in raw formats 1 to 8 and compares the
 * grey and colour images read back with the source.
 */
#include "InterfaceTestSupport.h"

#include "interface/cal.h"
#include "interface/helix360_cal_file.h"
#include "interface/image_input.h"

#include <rigrender/RigRender.h>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using panotest::TestFolder;

namespace {

// Must be the same length as kDistanceMm: the loader gets it in metres, while the renderer's
// centres and the points built from them are in millimetres.
constexpr float kConvergenceDistance = 2.0f; // metres
constexpr double kDistanceMm = 2000.0;

struct Views {
    Eigen::MatrixXd pixels;     // valid pixels of the camera, N x 2
    Eigen::MatrixXd directions; // the renderer's unit rays of them, N x 3
};

// A grid of the camera's valid pixels and the renderer's rays through them.
Views views_of(const rigrender::RigCamera &camera, int steps = 24)
{
    const rigrender::CameraProjector projector(camera.model);
    // Collected in a list first, because the number of valid pixels is not known until the grid
    // has been walked; the matrices are sized from it afterwards.
    std::vector<std::array<double, 5>> rows;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j) {
            // The grid runs from 2 to 98 percent of the image, so it stays off the border. The
            // product with 0.96 comes before the division by steps, which keeps the arithmetic in
            // double; i / steps on its own would be an integer division.
            const rigrender::Vec2 pixel{(camera.width() - 1) * (0.02 + 0.96 * i / steps),
                                        (camera.height() - 1) * (0.02 + 0.96 * j / steps)};
            rigrender::Vec3 ray;
            // The ray is read only after backProject has succeeded, so pixels outside the lens's
            // valid area or without a ray leave no row.
            if (camera.isValidPixel(pixel) && projector.backProject(pixel, &ray))
                rows.push_back({pixel.x, pixel.y, ray.x, ray.y, ray.z});
        }
    Views views{Eigen::MatrixXd(rows.size(), 2), Eigen::MatrixXd(rows.size(), 3)};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        views.pixels.row(k) << rows[k][0], rows[k][1];
        views.directions.row(k) << rows[k][2], rows[k][3], rows[k][4];
    }
    return views;
}

Eigen::RowVector3d centre_of(const rigrender::RigCamera &camera)
{
    const rigrender::Vec3 c = camera.model.centre();
    return {c.x, c.y, c.z};
}

} // namespace

TEST(RigRenderFiles, TruthCalibrationFilesMapAsTheRendererDoes)
{
    TestFolder folder;
    for (const std::string &preset : rigrender::Rig::presetNames()) {
        SCOPED_TRACE(preset);
        const rigrender::Rig rig = rigrender::Rig::preset(preset);
        const std::string path = folder.file(preset + ".cal");
        ASSERT_TRUE(rigrender::writeCalibrationFile(path, rig));

        std::unique_ptr<panocalib::cal> calibration;
        ASSERT_EQ(panocalib::load_cal_file(calibration, path.c_str(), true, kConvergenceDistance), 0);
        ASSERT_EQ(calibration->cam_count(), std::uint64_t(rig.size()));
        for (int k = 0; k < rig.size(); ++k) {
            SCOPED_TRACE("camera " + std::to_string(k));
            const rigrender::RigCamera &camera = rig.cameras[std::size_t(k)];
            EXPECT_EQ(calibration->cam_width(k), camera.width());
            EXPECT_EQ(calibration->cam_height(k), camera.height());
            EXPECT_EQ(calibration->cam_lens(k), int(camera.spec.lens));
            EXPECT_EQ(calibration->cam_hfov(k), int(camera.spec.hfovDeg));

            // The points 2 m along the rays, given in units of the convergence distance.
            const Views views = views_of(camera);
            // Makes sure the comparisons below rest on a real sample, out of at most 625 grid
            // points, and that maxCoeff is not called on an empty matrix.
            ASSERT_GT(views.pixels.rows(), 100);
            // Starting from the camera's own centre brings its offset in the rig into the test.
            // With a centre of (100, 0, 0) mm and the ray (0, 0, -1) the point is (100, 0, -2000)
            // mm, passed on as (0.05, 0, -1).
            Eigen::MatrixXd world = (views.directions * kDistanceMm).rowwise() + centre_of(camera);
            panocalib::PointBlocks blocks(1), image;
            blocks[0][0] = world / kDistanceMm;
            ASSERT_EQ(calibration->world_to_image(blocks, std::uint64_t(k), image), 0);
            EXPECT_LT((image[0][0] - views.pixels).cwiseAbs().maxCoeff(), 1e-6);

            Eigen::MatrixXd back;
            ASSERT_EQ(calibration->image_to_world(back, views.pixels, std::uint64_t(k)), 0);
            // The two directions use different units: world_to_image takes multiples of the
            // convergence distance, but image_to_world returns points in millimetres at that
            // distance. Subtracting the centre and dividing by 2000 recovers the unit ray.
            const Eigen::MatrixXd rays = (back.rowwise() - centre_of(camera)) / kDistanceMm;
            EXPECT_LT((rays - views.directions).cwiseAbs().maxCoeff(), 1e-9);
        }

        // Saved again, the file reads back to the same text.
        auto *file = dynamic_cast<panocalib::helix360_cal_file *>(calibration.get());
        // Has to be an assertion, as the next line dereferences the pointer.
        ASSERT_NE(file, nullptr);
        // The comparison is of whole texts, so loading with a convergence distance must not leak
        // its scaling into what is saved.
        EXPECT_EQ(file->text(), rigrender::calibrationFileText(rig));
    }
}

TEST(RigRenderFiles, RenderedFramesInEveryRawFormat)
{
    // A small fisheye of the environment, blurred so that its colours change smoothly from
    // pixel to pixel (4:2:0 keeps one colour per 2 x 2 pixels).
    rigrender::CameraSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.hfovDeg = 150.0;
    const rigrender::Rig rig = rigrender::Rig::fromSpecs({spec});
    rigrender::RenderSettings settings;
    settings.samples = 2;
    settings.edgeSamples = 2;
    settings.blurSigma = 4.0;
    // No noise, so neighbouring pixels differ only by the blurred scene and the chroma shared by a
    // block stays close to each pixel's own.
    settings.noiseSigma = 0.0;
    const cv::Mat bgr = rigrender::renderImage(rig, 0, rigrender::Scene::withEnvironment(), settings);
    const cv::Mat luma = rigrender::lumaPlane(bgr);

    TestFolder folder;
    for (int format = 1; format <= 8; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        const std::string path = folder.file("frame.yuv");
        ASSERT_TRUE(rigrender::writeYuvFile(path, bgr, format));

        cv::Mat grey, colour;
        ASSERT_EQ(panocalib::read_image_grey(grey, path.c_str(), std::uint32_t(format), spec.width, spec.height), 0);
        // Luma is stored at full resolution in these formats, so grey has to match exactly; the
        // tolerances below are for colour.
        EXPECT_EQ(cv::norm(grey, luma, cv::NORM_INF), 0.0);
        ASSERT_EQ(panocalib::read_image_colour(colour, path.c_str(), std::uint32_t(format), spec.width, spec.height), 0);
        ASSERT_EQ(colour.size(), bgr.size());
        // Rounding Y, U and V to 8 bits and back costs up to 2 levels, now and then 3 in blue
        // (1.77 levels per chroma level); no bias.
        cv::Mat difference, signed_difference;
        cv::absdiff(colour, bgr, difference);
        // The signed 16-bit result is needed for the bias check: in 8 bits negative differences
        // would saturate to 0 and the mean could not cancel.
        cv::subtract(colour, bgr, signed_difference, cv::noArray(), CV_16SC3);
        EXPECT_LE(cv::norm(difference, cv::NORM_INF), 3.0);
        // Reshaping to one channel counts single colour values, 160 * 120 * 3 = 57600, while
        // total() counts the 19200 pixels. The bound is therefore 288 values, half a percent.
        EXPECT_LT(cv::countNonZero(difference.reshape(1) > 2), int(difference.total() * 3 / 200));
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_LT(cv::mean(difference)[channel], 0.75);
            EXPECT_LT(std::abs(cv::mean(signed_difference)[channel]), 0.1);
        }
    }
}
