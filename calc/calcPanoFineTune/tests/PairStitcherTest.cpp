/*
 * Runs stitch_single_camera on one rendered camera and checks the picture, the coverage mask, the
 * content rectangle and the refusals with their console text. Rendering and LUT generation happen
 * once for the whole suite, and the tests share the results through static pointers. Each test
 * alters only its own copy of the stitch configuration, so the order of the tests does not matter.
 */
#include "pair_stitcher.h"

#include "FineTuneTestSupport.h"
#include "ModelTestSupport.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

using panofinetune::pair_image;
using panofinetune::stitch_single_camera;

namespace {

// Camera 0 of the three-camera rig rendered as "<folder>/camera0.jpg", with its LUT.
class PairStitcher : public testing::Test
{
protected:
    // The order is fixed: the folder must exist before the images are rendered into it, and the
    // LUT is generated from the setup's input, which points into the setup's own buffers.
    static void SetUpTestSuite()
    {
        folder_ = new modeltest::TempFolder();
        const rigrender::Rig rig = rigrender::Rig::fisheye3();
        finetunetest::render_rig(rig, folder_->file("camera"), ".jpg");
        setup_ = new finetunetest::FineTuningSetup(rig, folder_->file("camera"), 1000, 500);
        lut_ = new std::vector<std::uint64_t>(finetunetest::generate_lut(setup_->config.stLutInput, 0, rig.size()));
    }

    static void TearDownTestSuite()
    {
        delete lut_;
        delete setup_;
        delete folder_;
    }

    // Returns a copy for one camera; the shared setup itself describes all three.
    avs_stitch_config config() const
    {
        avs_stitch_config c = setup_->config.stAvsStitchConfig;
        c.u32Camera = 1;
        return c;
    }

    // The path goes in without its extension, which the stitch adds according to the type. As a
    // std::string it can never be null, so the null checks call the function directly.
    static int stitch(const avs_stitch_config &c, std::uint32_t type, const std::string &path, const void *lut,
                      pair_image &image, std::string *console = nullptr, std::uint32_t camera = 0)
    {
        int result = 0;
        const std::string printed = modeltest::console_of(
            [&] { result = stitch_single_camera(c, type, 0, path.c_str(), lut, camera, &image); });
        if (console)
            *console = printed;
        return result;
    }

    static modeltest::TempFolder *folder_;
    static finetunetest::FineTuningSetup *setup_;
    static std::vector<std::uint64_t> *lut_;
};

modeltest::TempFolder *PairStitcher::folder_ = nullptr;
finetunetest::FineTuningSetup *PairStitcher::setup_ = nullptr;
std::vector<std::uint64_t> *PairStitcher::lut_ = nullptr;

} // namespace

TEST_F(PairStitcher, RendersTheCameraWithItsContentColumns)
{
    // generate_lut returns an empty vector on failure; stopping here keeps the stitch from reading
    // through it.
    ASSERT_EQ(lut_->size(), std::size_t(AVS_LUT_BUFFER_BYTES / 8));
    pair_image image;
    ASSERT_EQ(stitch(config(), AVS_IMAGE_TYPE_JPG, folder_->file("camera0"), lut_->data(), image), 0);
    // The canvas is larger than the 1000 x 500 asked for; the content rectangle stays within the
    // requested size.
    ASSERT_EQ(image.bgr.cols, 1024);
    ASSERT_EQ(image.bgr.rows, 512);
    ASSERT_EQ(image.bgr.type(), CV_8UC3);
    // A 190-degree camera covers more than half of the columns (all of them near the poles).
    EXPECT_GT(image.rect.w, 520);
    // 190 of 360 degrees is about 528 of the 1000 columns, slightly above the lower limit of 520.
    EXPECT_LE(image.rect.w, 1000);
    EXPECT_EQ(image.rect.y, 0);
    EXPECT_EQ(image.rect.h, 500);
    EXPECT_EQ(image.rect.x % 2, 0);
    // The rectangle spans exactly the columns where the camera is present.
    cv::Mat columns;
    // Collapses the mask into one row that is non-zero wherever at least one row of that column is
    // present.
    cv::reduce(image.present, columns, 0, cv::REDUCE_MAX);
    int first = -1, last = -1;
    for (int x = 0; x < columns.cols; ++x)
        if (columns.at<std::uint8_t>(0, x)) {
            first = first < 0 ? x : first;
            last = x;
        }
    // The mask has half the picture's resolution, so its columns count double. With first = 100
    // and last = 363 the rectangle starts at 200 and is 726 - 200 + 1 = 527 wide.
    EXPECT_EQ(image.rect.x, 2 * first);
    EXPECT_EQ(image.rect.w, 2 * last - 2 * first + 1);
}

TEST_F(PairStitcher, ChecksAndInputErrors)
{
    pair_image image;
    std::string console;
    const std::string path = folder_->file("camera0");
    EXPECT_EQ(stitch_single_camera(config(), AVS_IMAGE_TYPE_JPG, 0, nullptr, lut_->data(), 0, &image), 4);
    EXPECT_EQ(stitch_single_camera(config(), AVS_IMAGE_TYPE_JPG, 0, path.c_str(), nullptr, 0, &image), 4);
    EXPECT_EQ(stitch_single_camera(config(), AVS_IMAGE_TYPE_JPG, 0, path.c_str(), lut_->data(), 0, nullptr), 4);

    EXPECT_EQ(stitch(config(), AVS_IMAGE_TYPE_PNG, path, lut_->data(), image, &console), 4);
    EXPECT_EQ(console, "enImageType should be AVS_IMAGE_TYPE_BMP or AVS_IMAGE_TYPE_JPG, which enImageType=3\n "
                       "Input config ERROR! \n");

    avs_stitch_config rectilinear = config();
    rectilinear.enPrjMode = AVS_PROJECTION_RECTILINEAR;
    // In hundredths of a degree: 112.00 is the widest view still accepted, and 11201 is the first
    // value refused.
    rectilinear.stFOV = {11200, 9000};
    EXPECT_EQ(stitch(rectilinear, AVS_IMAGE_TYPE_JPG, path, lut_->data(), image), 0);
    rectilinear.stFOV.u32FOVX = 11201;
    EXPECT_EQ(stitch(rectilinear, AVS_IMAGE_TYPE_JPG, path, lut_->data(), image, &console), 4);
    EXPECT_EQ(console, "In AVS_PROJECTION_RECTILINEAR mode \n stFOV.u32FOVX should be [0,112*100], "
                       "stFOV.u32FOVX=11201\n Input config ERROR! \n");

    // Only the first failing range is reported.
    avs_stitch_config both = config();
    // Seven cameras exceed the limit of 6 that applies here, although the fine-tuning
    // configuration allows 8.
    both.u32Camera = 7;
    both.stRotation.s32Yaw = 18001;
    EXPECT_EQ(stitch(both, AVS_IMAGE_TYPE_JPG, path, lut_->data(), image, &console), 4);
    EXPECT_EQ(console, "stAvsStitchConfig.u32Camera should be [1, 6], which stAvsStitchConfig.u32Camera=7 \n "
                       "Input config ERROR! \n");

    // A missing image, and a JPEG of another size: the messages name the camera and the file.
    EXPECT_EQ(stitch(config(), AVS_IMAGE_TYPE_BMP, path, lut_->data(), image, &console), 8);
    // Only camera0.jpg exists; asking for a BMP makes the stitch look for camera0.bmp.
    EXPECT_EQ(console, "Error opening input image 0, exit: " + path + ".bmp\n");
    const std::string camera1 = folder_->file("missing1");
    EXPECT_EQ(stitch(config(), AVS_IMAGE_TYPE_JPG, camera1, lut_->data(), image, &console, 1), 8);
    EXPECT_EQ(console, "Error opening input image 1, exit: " + camera1 + ".jpg\n");
    // This file decodes without trouble, so the refusal can only come from its 400 x 300 size,
    // which differs from stSrcSize.
    ASSERT_TRUE(cv::imwrite(folder_->file("small1.jpg"), cv::Mat(300, 400, CV_8UC3, cv::Scalar(10, 20, 30))));
    EXPECT_EQ(stitch(config(), AVS_IMAGE_TYPE_JPG, folder_->file("small1"), lut_->data(), image, &console, 1), 8);
    EXPECT_EQ(console, "Input image 1 (" + folder_->file("small1") + ".jpg) is not an 8-bit colour image of " +
                           std::to_string(config().stSrcSize.u32Width) + " x " +
                           std::to_string(config().stSrcSize.u32Height) + "\nERROR Return, Exit Codes= 8  \n");
}

// A table of zeros maps no pixel. The stitch still succeeds, and a rectangle of width 0 is how
// callers learn that the camera is absent.
TEST_F(PairStitcher, ACameraThatCoversNothingHasNoWidth)
{
    const std::vector<std::uint64_t> zero(AVS_LUT_BUFFER_BYTES / 8, 0);
    pair_image image;
    ASSERT_EQ(stitch(config(), AVS_IMAGE_TYPE_JPG, folder_->file("camera0"), zero.data(), image), 0);
    EXPECT_EQ(image.rect.w, 0);
    EXPECT_EQ(cv::countNonZero(image.present), 0);
    // Mid grey everywhere.
    cv::Mat grey;
    cv::absdiff(image.bgr, cv::Scalar(128, 128, 128), grey);
    // The infinity norm is the largest difference in any channel of any pixel, so no single pixel
    // may be more than one level off.
    EXPECT_LE(cv::norm(grey, cv::NORM_INF), 1.0);
}
