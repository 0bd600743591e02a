// The rendered rigs through the three entry points: LUTs that decode to the output pixels'
// rays, stitched and averaged panoramas against the texture the cameras see, and the warped
// frames against each other where they overlap.

#include "RigStitchSupport.h"

#include "camera_mesh.h"
#include "gdc_warp.h"
#include "input_frames.h"
#include "yuv_frame.h"

#include "WorkFolder.h"
#include "last_error.h"

#include <opencv2/imgcodecs.hpp>

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace stitchtest;

namespace {

constexpr int kWidth = 2048, kHeight = 1024;
constexpr int kOverlap = 96;
// Rows skipped at top and bottom when warped frames are compared, and the border given to
// panorama_psnr.
constexpr int kBorder = 16;
constexpr int kMargin = 6; // pixels of a camera image's edge left out of the comparisons

// Rendering happens once per suite and the tests read the rigs through const references, while
// each test has its own work folder. check_rig drives the rest: LUTs are generated and read back,
// checked point by point, used to warp and compare neighbouring frames, and then handed to the
// stitcher.
class RigStitch : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        two = std::make_unique<RenderedRig>(back_to_back_rig());
        four = std::make_unique<RenderedRig>(ring4_rig());
    }
    // Releasing the rigs here removes their temporary folders at the end of the suite instead of
    // during static destruction.
    static void TearDownTestSuite()
    {
        two.reset();
        four.reset();
    }
    // check_rig looks for the intermediate images and tuning LUTs in this subfolder.
    void SetUp() override { ASSERT_TRUE(QDir(work.Path()).mkdir("tmp")); }

    // stitch_lut_generate into the work folder; the LUT files read back.
    std::vector<LutFile> generate(const RenderedRig &rig, const stitch_lut_cfg &cfg, const Regions &regions)
    {
        // The call takes a non-const pointer, so it gets a copy and the caller's configuration
        // stays as it was.
        stitch_lut_cfg c = cfg;
        const stitch_lut_points points = regions.points();
        stitch_lut_output out{};
        // Sized for a mesh over the full output, two values per point, which is more than a single
        // region needs. These buffers end with this method; the returned LUTs own the data read
        // from the files.
        const std::size_t capacity = std::size_t(stitchtune::mesh_points(kWidth, 16)) * stitchtune::mesh_points(kHeight, 16) * 2;
        std::vector<std::vector<std::int32_t>> buffers(std::size_t(rig.cameras()), std::vector<std::int32_t>(capacity));
        for (int k = 0; k < rig.cameras(); ++k)
            out.lut[k].data = buffers[std::size_t(k)].data();
        EXPECT_EQ(stitch_lut_generate(&c, &points, &out, work.Path().toUtf8().constData()), 0)
            << stitchcommon::last_error();
        for (int k = 0; k < rig.cameras(); ++k) {
            // Overlap positions count from the camera's own left column. Camera 1 of four covers
            // 464-1072: its left overlap ends at 560 - 464 = 96 and its right one starts at 976 -
            // 464 = 512. The outer cameras get 0 and their full width instead.
            EXPECT_EQ(out.overlap[k][0].x, k == 0 ? 0 : regions.right[k - 1] - regions.left[k]);
            EXPECT_EQ(out.overlap[k][1].x, k + 1 < rig.cameras() ? regions.left[k + 1] - regions.left[k]
                                                                : regions.right[k] - regions.left[k]);
        }
        std::vector<LutFile> luts(std::size_t(rig.cameras()));
        for (int k = 0; k < rig.cameras(); ++k) {
            EXPECT_TRUE(luts[std::size_t(k)].read(work.FilePath(QString("stitch_lut%1.bin").arg(k)).toStdString()));
            // LutFile::read leaves the source size at 0, and both the warp and stitch_image's
            // configuration take it from here.
            luts[std::size_t(k)].info.src_width = std::uint32_t(rig.rig.cameras[0].width());
            luts[std::size_t(k)].info.src_height = std::uint32_t(rig.rig.cameras[0].height());
        }
        return luts;
    }

    // Every valid LUT point, in source pixels, against the renderer's image of its output
    // pixel's direction on the sphere.
    static void expect_luts_decode_to_rays(const RenderedRig &rig, const stitch_projection_cfg &cfg,
                                           const Regions &regions, const std::vector<LutFile> &luts)
    {
        for (int k = 0; k < rig.cameras(); ++k) {
            const LutFile &lut = luts[std::size_t(k)];
            const rigrender::RigCamera &camera = rig.rig.cameras[std::size_t(k)];
            const int left = regions.left[std::size_t(k)], right = regions.right[std::size_t(k)];
            EXPECT_EQ(lut.header[0], std::uint32_t(stitchtune::mesh_points(right - left, 16)));
            EXPECT_EQ(lut.header[4], std::uint32_t(right - left));
            double worst = 0;
            long valid = 0;
            for (std::uint32_t i = 0; i < lut.header[1]; ++i)
                for (std::uint32_t j = 0; j < lut.header[0]; ++j) {
                    // Region ends are exclusive, so the last mesh point sits on the final pixel
                    // and not on a multiple of 16. For region 464-1072, j = 38 would give 1072,
                    // and the point is at 1071. Rows do the same at 1023.
                    const int x = j + 1 == lut.header[0] ? right - 1 : left + 16 * int(j);
                    const int y = i + 1 == lut.header[1] ? cfg.DstHeight - 1 : 16 * int(i);
                    rigrender::Vec2 pixel;
                    if (!camera.imageOf(kStitchDistance * 1000.0 * output_direction(cfg, x, y), &pixel))
                        continue;
                    // LUT values are in sixteenths, so 1608 means pixel 100.5. One step is 0.0625
                    // pixel, which makes the 0.1 limit below less than two steps.
                    worst = std::max({worst, std::fabs(lut.x(i, j) / 16.0 - pixel.x), std::fabs(lut.y(i, j) / 16.0 - pixel.y)});
                    ++valid;
                }
            // Without this count the worst error would stay 0 and pass if the camera saw none of
            // the directions.
            EXPECT_GT(valid, long(lut.header[0] * lut.header[1] / 2)) << "camera " << k;
            EXPECT_LT(worst, 0.1) << "camera " << k;
        }
    }

    // Ranges are in the camera's own columns: camera 1 of four gets start_x 96 and end_x 512. The
    // first start_x and the last end_x stay 0. The copied info still points into luts, which must
    // outlive the result.
    static stitch_image_cfg image_cfg(const std::vector<LutFile> &luts, const Regions &regions, int mode)
    {
        stitch_image_cfg cfg{};
        cfg.reserved0 = 1;
        cfg.image_num = int(luts.size());
        cfg.stitch_mode = mode;
        for (std::size_t k = 0; k < luts.size(); ++k) {
            cfg.image[k].lut = luts[k].info;
            if (k + 1 < luts.size())
                cfg.range[k].end_x = regions.left[k + 1] - regions.left[k];
            if (k > 0)
                cfg.range[k].start_x = regions.right[k - 1] - regions.left[k];
        }
        return cfg;
    }

    // The mean Y difference of neighbouring warped frames over the columns they share, where
    // both cameras see the pixel away from their image edges.
    static void expect_overlaps_agree(const RenderedRig &rig, const stitch_projection_cfg &cfg, const Regions &regions,
                                      const std::vector<LutFile> &luts)
    {
        // The ASSERTs here leave just this method; check_rig carries on with the panoramas after a
        // failure.
        std::vector<stitchtune::yuv_frame> inputs(std::size_t(rig.cameras())), warped(std::size_t(rig.cameras()));
        for (int k = 0; k < rig.cameras(); ++k) {
            ASSERT_TRUE(inputs[std::size_t(k)].init(cfg.SrcWidth, cfg.SrcHeight));
            ASSERT_TRUE(warped[std::size_t(k)].init(int(luts[std::size_t(k)].info.width), cfg.DstHeight));
        }
        ASSERT_EQ(stitchtune::read_input_frames(rig.prefix().c_str(), 3, rig.cameras(), inputs.data()), 0);
        for (int k = 0; k < rig.cameras(); ++k) {
            const stitch_lut_info &info = luts[std::size_t(k)].info;
            stitchtune::camera_mesh mesh;
            // The two 16s are the mesh steps in pixels and must match the spacing the LUTs were
            // generated with.
            mesh = {int(info.src_width), int(info.src_height), int(info.width), int(info.height), 16, 16,
                    int(info.points_per_row), int(info.rows), info.data, 1};
            stitchtune::gdc_config config;
            ASSERT_TRUE(stitchtune::gdc_config_from_mesh(&config, &mesh, int(luts[std::size_t(k)].stride)));
            ASSERT_EQ(stitchtune::lut_hw_warp_frame(inputs[std::size_t(k)].get(), warped[std::size_t(k)].get(), &config, 0), 0);
        }
        const double radius = kStitchDistance * 1000.0;
        for (int k = 0; k + 1 < rig.cameras(); ++k) {
            const rigrender::RigCamera &a = rig.rig.cameras[std::size_t(k)], &b = rig.rig.cameras[std::size_t(k + 1)];
            const auto inside = [](const rigrender::RigCamera &camera, const rigrender::Vec3 &world) {
                rigrender::Vec2 p;
                return camera.imageOf(world, &p) && p.x >= kMargin && p.y >= kMargin
                       && p.x <= camera.width() - 1 - kMargin && p.y <= camera.height() - 1 - kMargin;
            };
            double sum = 0;
            long count = 0;
            // Columns both regions hold: 464 to 559 for the first pair of four cameras. Last and
            // first camera are not paired.
            for (int x = regions.left[std::size_t(k + 1)]; x < regions.right[std::size_t(k)]; ++x)
                for (int y = kBorder; y < cfg.DstHeight - kBorder; ++y) {
                    const rigrender::Vec3 world = radius * output_direction(cfg, x, y);
                    if (!inside(a, world) || !inside(b, world))
                        continue;
                    const stitchtune::yuv_frame &fa = warped[std::size_t(k)], &fb = warped[std::size_t(k + 1)];
                    // Each warped frame starts at its region's left column, so output column 500
                    // is column 500 in frame 0 but 36 in frame 1.
                    const int ya = fa.plane(0)[std::size_t(y) * fa.stride(0) + std::size_t(x - regions.left[std::size_t(k)])];
                    const int yb = fb.plane(0)[std::size_t(y) * fb.stride(0) + std::size_t(x - regions.left[std::size_t(k + 1)])];
                    sum += std::abs(ya - yb);
                    ++count;
                }
            // Ensures a meaningful sample and keeps the division below away from zero; 96 columns
            // by 992 rows allow at most 95232 pixels.
            ASSERT_GT(count, 5000) << "seam " << k;
            std::printf("seam %d: %ld pixels, mean difference %.3f\n", k, count, sum / double(count));
            EXPECT_LE(sum / double(count), 2.0) << "seam " << k;
        }
    }

    void check_rig(const RenderedRig &rig)
    {
        const stitch_lut_cfg cfg = panorama_cfg(rig.rig, rig.calibration(), kWidth, kHeight);
        const stitch_projection_cfg &prj = cfg.stitch_projection_cfg;
        const Regions regions = equal_regions(rig.cameras(), kWidth, kOverlap);
        // Must stay alive through the stitch_image calls, whose configuration points into this
        // data.
        const std::vector<LutFile> luts = generate(rig, cfg, regions);
        expect_luts_decode_to_rays(rig, prj, regions, luts);
        expect_overlaps_agree(rig, prj, regions, luts);

        // One mask serves the stitched and the averaged panoramas, so their PSNRs are taken over
        // the same pixels.
        const cv::Mat covered = coverage(rig.rig, prj, regions, kMargin);
        stitch_blend_param blend{};
        for (int k = 0; k + 1 < rig.cameras(); ++k)
            blend.seam[k] = {16, 64};
        // Both passes use one prefix, under which the rig has PNG and YUV frames, and the second
        // overwrites the first panorama. The trace names the input type in a failure.
        for (int input_type : {0, 3}) {
            SCOPED_TRACE(input_type);
            stitch_image_cfg image = image_cfg(luts, regions, STITCH_BLEND);
            const std::string output = work.FilePath("pano.png").toStdString();
            ASSERT_EQ(stitch_image(&image, &blend, input_type, rig.prefix().c_str(), output.c_str()), 0)
                << stitchcommon::last_error();
            // imread returns an empty image when the file cannot be read, which the size checks
            // then catch before the comparison.
            const cv::Mat panorama = cv::imread(output);
            ASSERT_EQ(panorama.cols, kWidth);
            ASSERT_EQ(panorama.rows, kHeight);
            EXPECT_GE(panorama_psnr(panorama, covered, rig.texture, prj, kBorder), 30.0);
        }
        for (int k = 0; k < rig.cameras(); ++k)
            EXPECT_TRUE(QFile::exists(work.FilePath(QString("tmp/stitch%1_transform.jpg").arg(k))));

        // Tuning receives neither the LUTs nor the regions from above, just the configuration with
        // its calibration path, and leaves its own LUT files in tmp.
        stitch_lut_cfg tuning = cfg;
        const std::string average = work.FilePath("average.png").toStdString();
        ASSERT_EQ(stitch_tuning(&tuning, 3, rig.prefix().c_str(), average.c_str()), 0) << stitchcommon::last_error();
        EXPECT_GE(panorama_psnr(cv::imread(average), covered, rig.texture, prj, kBorder), 30.0);
        for (int k = 0; k < rig.cameras(); ++k) {
            EXPECT_TRUE(QFile::exists(work.FilePath(QString("tmp/camera%1_transform.jpg").arg(k))));
            EXPECT_TRUE(QFile::exists(work.FilePath(QString("tmp/stitch_tuning_lut_%1.bin").arg(k))));
        }
    }

    WorkFolder work;
    static std::unique_ptr<RenderedRig> two;
    static std::unique_ptr<RenderedRig> four;
};

// Empty until SetUpTestSuite fills them.
std::unique_ptr<RenderedRig> RigStitch::two;
std::unique_ptr<RenderedRig> RigStitch::four;

} // namespace

// One seam at column 1024, between regions 0-1072 and 976-2048.
TEST_F(RigStitch, TwoBackToBackFisheyes)
{
    check_rig(*two);
}

// Three seams, at columns 512, 1024 and 1536. Unlike in the two-camera rig, the middle cameras
// have an overlap on both sides, so both range ends are set for them.
TEST_F(RigStitch, FourCameraRing)
{
    check_rig(*four);
}
