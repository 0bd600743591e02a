/*
 * Runs AVS_Stitch end to end on small files in a temporary folder and checks its return code,
 * console text, output image and frame rate. The fixture writes matching images, raw frames and
 * meshes, and valid_attr supplies a configuration that passes. Most tests then change one thing
 * and look for the effect. Expected codes are 0 for success, 4 for a refused configuration, 8 for
 * unusable input, 9 for an unwritable output and 10 for null arguments.
 */
#include "avs_stitch.h"

#include "ModelTestSupport.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The smallest source side the configuration check accepts, which keeps the files small.
constexpr int kSource = 256;

// The baseline that the cases alter. Attr is zeroed first, so both rotations are 0. The centre is
// the middle of the 512 x 256 output, and the field of view sits exactly on the equirectangular
// limits.
avs_stitch_attr valid_attr(std::uint32_t cameras)
{
    avs_stitch_attr attr{};
    avs_stitch_config &c = attr.stConfig;
    c.u32Camera = cameras;
    c.stSrcSize = {kSource, kSource};
    c.stDstSize = {512, 256};
    c.enPrjMode = AVS_PROJECTION_EQUIRECTANGULAR;
    c.stCenter = {256, 128};
    c.stFOV = {36000, 18000};
    return attr;
}

// A folder with camera images (PNG and raw 10-bit frames) of 256 x 256 and their meshes.
class StitchFiles : public testing::Test
{
protected:
    // Also called by hand inside the looping tests, where it rewrites every input under the same
    // name and restores output_, undoing the damage of the case before. It does not delete an
    // existing output image.
    void SetUp() override
    {
        image_ = cv::Mat(kSource, kSource, CV_8UC3);
        // Blue follows the column, green the row, and red runs from 65 to 191 along the diagonal,
        // so the picture varies everywhere and is never fully black.
        for (int r = 0; r < kSource; ++r)
            for (int c = 0; c < kSource; ++c)
                image_.at<cv::Vec3b>(r, c) = cv::Vec3b(std::uint8_t(c), std::uint8_t(r), std::uint8_t(128 + (r - c) / 4));
        auto mesh = modeltest::zero_mesh();
        modeltest::fill_smooth_mesh(*mesh, 1023);
        const std::string mesh_bytes(reinterpret_cast<const char *>(mesh->entries), stitchmodel::kMeshBytes);
        // One 4:2:0 frame: 256 x 256 x 3 / 2 = 98304 samples of two bytes, 196608 bytes in all.
        std::string raw(std::size_t(kSource * kSource * 3 / 2) * 2, '\0');
        // Low byte first, with a high byte of 0 to 3, so no sample exceeds 3 x 256 + 250 = 1018
        // and all fit 10 bits. Sample 1000 gets 247 and 2, which is 759.
        for (std::size_t k = 0; k < raw.size() / 2; ++k)
            raw[2 * k] = char(k % 251), raw[2 * k + 1] = char((k / 7) % 4);
        // Three cameras are enough for the largest run here. All of them share one picture and one
        // mesh.
        for (int k = 0; k < 3; ++k) {
            const std::string i = std::to_string(k);
            ASSERT_TRUE(cv::imwrite(folder_.file("cam" + i + ".png"), image_));
            modeltest::write_bytes(folder_.file("cam" + i + ".yuv"), raw);
            modeltest::write_bytes(folder_.file("mesh" + i + ".bin"), mesh_bytes);
        }
        // Prefixes only: the camera number and the extension are not part of what the run is
        // given.
        input_ = folder_.file("cam");
        mesh_prefix_ = folder_.file("mesh");
        output_ = folder_.file("out.png");
    }

    // The result holds pointers into the fixture's strings. Call it after any change to input_,
    // mesh_prefix_ or output_, since assigning to them can leave the pointers dangling.
    avs_stitch_io io(std::uint32_t type = AVS_IMAGE_TYPE_PNG) const
    {
        return {type, AVS_LUT_ACCURACY_HIGH, input_.c_str(), mesh_prefix_.c_str(), output_.c_str()};
    }

    int stitch(const avs_stitch_attr &attr, const avs_stitch_io &files, std::string *console = nullptr)
    {
        // Starts at -1, which no test expects from a stitch, so a call that never happened cannot
        // pass for a success.
        int result = -1;
        const std::string text = modeltest::console_of([&] { result = AVS_Stitch(&attr, &files, &fps_); });
        if (console)
            *console = text;
        return result;
    }

public: // the damage of the broken-input cases reaches the files
    // Public because the damage functions take a StitchFiles reference. A test body is a derived
    // class and may not reach protected members through a reference to its base.
    modeltest::TempFolder folder_;
    cv::Mat image_;
    std::string input_, mesh_prefix_, output_;
    double fps_ = 0.0;
};

} // namespace

TEST(AvsStitchVersion, WritesItsVersionText)
{
    char version[128];
    // Filling the buffer with 'x' leaves no stray zero byte, so the comparison passes only if the
    // call writes its own terminator.
    std::memset(version, 'x', sizeof version);
    EXPECT_EQ(AVS_StitchVersion(version), 0);
    EXPECT_STREQ(version, "V1.2.1");
    EXPECT_EQ(AVS_StitchVersion(nullptr), -1);
}

TEST_F(StitchFiles, TheConfigurationCheckAcceptsAndRefusesAtItsBounds)
{
    struct Case {
        const char *name;
        std::function<void(avs_stitch_config &, avs_stitch_io &)> change;
        int result;
        const char *message;
    };
    // Many cases sit one step past a limit, such as -513 for a width of 512 or 513 for a height of
    // 256. The rectilinear case also lowers FOVY to 9000, because the baseline 18000 would break
    // that mode's own limit. Centre 16383 lies within 2 x 8192 = 16384, so its expected text does
    // not come from the centre range check.
    const Case cases[] = {
        {"no camera", [](avs_stitch_config &c, avs_stitch_io &) { c.u32Camera = 0; }, 4, "avs_config.u32Camera should be [1, 6], which avs_config.u32Camera=0"},
        {"seven cameras", [](avs_stitch_config &c, avs_stitch_io &) { c.u32Camera = 7; }, 4, "avs_config.u32Camera=7"},
        {"width 100", [](avs_stitch_config &c, avs_stitch_io &) { c.stDstSize.u32Width = 100; }, 4, "stDstSize.u32Width=100,  stDstSize.u32Height=256"},
        {"odd output width", [](avs_stitch_config &c, avs_stitch_io &) { c.stDstSize.u32Width = 513; }, 4, "stSrcSize and stDstSize must be even, which stSrcSize.u32Width=256,  stSrcSize.u32Height=256,  stDstSize.u32Width=513,  stDstSize.u32Height=256"},
        {"odd source height", [](avs_stitch_config &c, avs_stitch_io &) { c.stSrcSize.u32Height = 257; }, 4, "stSrcSize.u32Height=257,  stDstSize.u32Width=512"},
        {"source 8193", [](avs_stitch_config &c, avs_stitch_io &) { c.stSrcSize.u32Height = 8193; }, 4, "stSrcSize Range should be [256, 8192]"},
        {"projection 3", [](avs_stitch_config &c, avs_stitch_io &) { c.enPrjMode = 3; }, 4, "avs_config.enPrjMode should be"},
        {"centre -W - 1", [](avs_stitch_config &c, avs_stitch_io &) { c.stCenter.s32X = -513; }, 4, "avs_config.stCenter.s32X=-513"},
        {"centre 2H + 1", [](avs_stitch_config &c, avs_stitch_io &) { c.stCenter.s32Y = 513; }, 4, "avs_config.stCenter.s32Y=513"},
        {"rectilinear FOVX 11201", [](avs_stitch_config &c, avs_stitch_io &) { c.enPrjMode = 1; c.stFOV = {11201, 9000}; }, 4, "In AVS_PROJECTION_RECTILINEAR mode \n stFOV.u32FOVX should be [0,112*100], stFOV.u32FOVX=11201"},
        {"equirectangular FOVY 18001", [](avs_stitch_config &c, avs_stitch_io &) { c.stFOV.u32FOVY = 18001; }, 4, "stFOV.u32FOVY=18001"},
        {"cylindrical FOVY 11201", [](avs_stitch_config &c, avs_stitch_io &) { c.enPrjMode = 2; c.stFOV.u32FOVY = 11201; }, 4, "AVS_PROJECTION_RECTILINEAR or AVS_PROJECTION_RECTILINEAR mode"},
        {"yaw 18001", [](avs_stitch_config &c, avs_stitch_io &) { c.stRotation.s32Yaw = 18001; }, 4, "avs_config.stRotation.s32Yaw=18001"},
        {"ORI roll -18001", [](avs_stitch_config &c, avs_stitch_io &) { c.stORIRotation.s32Roll = -18001; }, 4, "avs_config.stORIRotation.s32Roll=-18001"},
        {"image type 4", [](avs_stitch_config &, avs_stitch_io &io) { io.enImageType = 4; }, 4, "enImageType=4"},
        {"no output path", [](avs_stitch_config &, avs_stitch_io &io) { io.pcOutFile = nullptr; }, 10, nullptr},
        {"no input prefix", [](avs_stitch_config &, avs_stitch_io &io) { io.pcFilePrefix = nullptr; }, 10, nullptr},
        {"LUT accuracy 2", [](avs_stitch_config &, avs_stitch_io &io) { io.enLutAccuracy = 2; }, 4, "enLutAccuracy=2"},
        {"centre 16383", [](avs_stitch_config &c, avs_stitch_io &) { c.stDstSize = {8192, 256}; c.stCenter.s32X = 16383; }, 4, "s32CentreX(16383)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, so one case's change cannot leak into the next.
        avs_stitch_attr attr = valid_attr(1);
        avs_stitch_io files = io();
        c.change(attr.stConfig, files);
        std::string console;
        EXPECT_EQ(stitch(attr, files, &console), c.result);
        // Position 0 means the version line comes before everything else, even when a path is
        // null.
        EXPECT_EQ(console.find("OpenCV version: " CV_VERSION " \n"), 0u) << console;
        // Searched anywhere in the text, because one change can fail several checks: with width
        // 100 the centre 256 also exceeds 2 x 100.
        if (c.message) {
            EXPECT_NE(console.find(c.message), std::string::npos) << console;
        }
        if (c.result == 4) {
            EXPECT_NE(console.find("Input config ERROR! \n"), std::string::npos) << console;
        }
        EXPECT_EQ(console.find("config->bit_depth"), std::string::npos); // refused before the configuration
    }
    // Checked once after the loop: no refused case may have created the output file.
    EXPECT_FALSE(std::ifstream(output_).good());
    EXPECT_EQ(AVS_Stitch(nullptr, nullptr, &fps_), 10);
}

TEST_F(StitchFiles, BoundaryValuesThatPassTheCheckStitch)
{
    struct Case {
        const char *name;
        std::function<void(avs_stitch_config &)> change;
    };
    // The accepted side of limits refused above: -512 against -513, 11200 against 11201 and 18000
    // against 18001.
    const Case cases[] = {
        {"centre -W", [](avs_stitch_config &c) { c.stCenter.s32X = -512; }},
        {"rectilinear FOVX 11200", [](avs_stitch_config &c) { c.enPrjMode = 1; c.stFOV = {11200, 6000}; }},
        {"equirectangular FOVY 18000", [](avs_stitch_config &c) { c.stFOV.u32FOVY = 18000; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's image, which would otherwise satisfy the read below even if
        // this run wrote nothing.
        std::remove(output_.c_str());
        avs_stitch_attr attr = valid_attr(1);
        c.change(attr.stConfig);
        std::string console;
        ASSERT_EQ(stitch(attr, io(), &console), 0) << console;
        EXPECT_FALSE(cv::imread(output_).empty());
    }
}

TEST_F(StitchFiles, ARunPrintsItsConfigurationWritesTheImageAndEstimatesTheFrameRate)
{
    const avs_stitch_attr attr = valid_attr(2);
    std::string console;
    ASSERT_EQ(stitch(attr, io(AVS_IMAGE_TYPE_PNG), &console), 0) << console;
    // The frame line shows the source width and the transform line the output width. Both cameras
    // have the same picture and mesh, so the expected gains are exactly 1.
    const char *lines[] = {
        "config->bit_depth                 =   10  \n",
        "config->num_cameras               =   2  \n",
        "config->frame[0]->width           =   256  \n",
        "config->transform_config.width    =   512  \n",
        "config->transform_config.cube.focal  =   126  \n",
        "config->working_set_byte_count =   2147483648.000000  \n",
        "config->max_tile_width         =   256  \n",
        "Optimal Gain Coefficient 0: 1.000000 [4000]\n",
        "Optimal Gain Coefficient 1: 1.000000 [4000]\n",
    };
    for (const char *line : lines)
        EXPECT_NE(console.find(line), std::string::npos) << line << console;
    const cv::Mat out = cv::imread(output_);
    // Fatal checks: an image that could not be read has 0 columns and must not reach the colour
    // conversion.
    ASSERT_EQ(out.cols, 512);
    ASSERT_EQ(out.rows, 256);
    EXPECT_GT(fps_, 0.0);
    // Infinity would pass the test for being above 0, so it is ruled out separately.
    EXPECT_TRUE(std::isfinite(fps_));
    // The camera's middle fills the panorama: no black left.
    cv::Mat grey;
    cv::cvtColor(out, grey, cv::COLOR_BGR2GRAY);
    // A picture that stayed largely black would pull the mean below this threshold.
    EXPECT_GT(cv::mean(grey)[0], 40.0);
}

TEST_F(StitchFiles, RawFramesAndMeshPathsFromAPipe)
{
    const avs_stitch_attr attr = valid_attr(3);
    avs_stitch_io files = io(AVS_IMAGE_TYPE_YUV420);
    // With "--" as prefix the mesh paths come from standard input, one on each line, in camera
    // order.
    files.pcMeshPrefix = "--";
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // The second line ends in \r\n. If the carriage return stayed in the path, mesh1.bin would not
    // be found.
    const std::string lines = mesh_prefix_ + "0.bin\n" + mesh_prefix_ + "1.bin\r\n" + mesh_prefix_ + "2.bin\n";
    // Written before anyone reads, which works because three short paths fit in the pipe's buffer.
    ASSERT_EQ(write(pipe_ends[1], lines.data(), lines.size()), ssize_t(lines.size()));
    // Closing the write end lets a reader that asks for more see end of file instead of waiting
    // forever.
    close(pipe_ends[1]);
    // Keeps the real standard input so that it can be put back after the run.
    const int saved = dup(0);
    dup2(pipe_ends[0], 0);
    close(pipe_ends[0]);
    // The stream's end-of-file flag survives a swap of the descriptor, so it is cleared here and
    // again after the restore.
    std::clearerr(stdin);
    std::string console;
    // The result is only stored here. A fatal assertion before the restore would leave later tests
    // reading from the pipe.
    const int result = stitch(attr, files, &console);
    dup2(saved, 0);
    close(saved);
    std::clearerr(stdin);
    ASSERT_EQ(result, 0) << console;
    EXPECT_EQ(console.find("Mesh file not found"), std::string::npos);
    EXPECT_FALSE(cv::imread(output_).empty());
}

TEST_F(StitchFiles, BrokenInputsEndTheRunWithTheirLine)
{
    struct Case {
        const char *name;
        std::uint32_t type;
        std::function<void(StitchFiles &)> damage;
        int result;
        const char *message;
    };
    // Most cases damage camera 1, the second of two, so a message must carry the right index. The
    // raw frame is 196606 bytes, one sample short. The oversized image shows that a larger picture
    // is refused, not cropped or scaled.
    const Case cases[] = {
        {"missing image", AVS_IMAGE_TYPE_PNG, [](StitchFiles &f) { std::remove(f.folder_.file("cam1.png").c_str()); }, 8, "Error opening input video 1, exit\n"},
        {"missing mesh", AVS_IMAGE_TYPE_PNG, [](StitchFiles &f) { std::remove(f.folder_.file("mesh1.bin").c_str()); }, 8, "Mesh file not found"},
        {"truncated mesh", AVS_IMAGE_TYPE_PNG, [](StitchFiles &f) { modeltest::write_bytes(f.folder_.file("mesh0.bin"), std::string(1000, 'a')); }, 8, "Error reading file"},
        {"short raw frame", AVS_IMAGE_TYPE_YUV420, [](StitchFiles &f) { modeltest::write_bytes(f.folder_.file("cam1.yuv"), std::string(kSource * kSource * 3 - 2, '\0')); }, 8, "Error reading input video 1"},
        {"undersized image", AVS_IMAGE_TYPE_PNG, [](StitchFiles &f) { cv::imwrite(f.folder_.file("cam0.png"), f.image_(cv::Rect(0, 0, 200, 256))); }, 8, "Input image 0 measures 200 x 256"},
        {"oversized image", AVS_IMAGE_TYPE_PNG, [](StitchFiles &f) { cv::Mat big; cv::resize(f.image_, big, cv::Size(300, 300)); cv::imwrite(f.folder_.file("cam1.png"), big); }, 8, "Input image 1 measures 300 x 300"},
        {"unwritable output", AVS_IMAGE_TYPE_PNG, [](StitchFiles &f) { f.output_ = f.folder_.file("missing/out.png"); }, 9, "Error writing output image"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Has to run before io() below, because the unwritable case replaces output_ and io()
        // takes its pointer.
        c.damage(*this);
        // A value no run would compute, so any write to the frame rate shows up in the last check.
        fps_ = -7.5;
        std::string console;
        EXPECT_EQ(stitch(valid_attr(2), io(c.type), &console), c.result) << console;
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
        EXPECT_FALSE(std::ifstream(output_).good());
        EXPECT_EQ(fps_, -7.5) << "a failed run leaves the frame rate as it was";
    }
}

// Meshes that cannot be a camera's mapping: the run stops before any input is read, and the
// output image of an earlier run stays as it was.
TEST_F(StitchFiles, MeshesThatCannotServeEndTheRunAndKeepTheOutput)
{
    // The fixed seed gives the same bytes on every run. They are copied in 8 at a time, which
    // requires kMeshBytes to be a multiple of 8.
    const auto noise = [] {
        std::mt19937_64 random(94);
        std::string bytes(stitchmodel::kMeshBytes, '\0');
        for (std::size_t k = 0; k < bytes.size(); k += 8) {
            const std::uint64_t word = random();
            std::memcpy(&bytes[k], &word, sizeof word);
        }
        return bytes;
    };
    // Every grid point on one source pixel, at weight 1023.
    const auto one_point = [] {
        auto mesh = modeltest::zero_mesh();
        for (std::uint64_t &entry : mesh->entries)
            entry = stitchmodel::mesh_word(100 * 8192, 100 * 8192, 1023);
        return std::string(reinterpret_cast<const char *>(mesh->entries), stitchmodel::kMeshBytes);
    };
    struct Case {
        const char *name;
        std::string mesh;
        const char *message;
    };
    // An all-zero mesh also sends every grid point to one place, so it expects the same count of 1
    // pixel as the one-point mesh. For the random bytes only the start of the message is compared,
    // leaving its figures open.
    const Case cases[] = {
        {"all zero", std::string(stitchmodel::kMeshBytes, '\0'), "cannot serve: it maps the 256x256 frame to only 1 pixels\n"},
        {"random bytes", noise(), "cannot serve: only "},
        {"one point", one_point(), "cannot serve: it maps the 256x256 frame to only 1 pixels\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        modeltest::write_bytes(folder_.file("mesh1.bin"), c.mesh);
        // Stands in for the image of an earlier run. Reading back the same text shows that the
        // file was neither truncated nor replaced.
        modeltest::write_bytes(output_, "earlier output");
        std::string console;
        EXPECT_EQ(stitch(valid_attr(2), io(AVS_IMAGE_TYPE_PNG), &console), 8) << console;
        // The message must name both the mesh's index and its full path.
        EXPECT_NE(console.find("Mesh 1 (" + folder_.file("mesh1.bin") + ") " + c.message), std::string::npos) << console;
        std::ifstream earlier(output_, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), std::istreambuf_iterator<char>()), "earlier output");
    }
}
