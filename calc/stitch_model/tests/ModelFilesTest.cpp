/*
 * Checks the model's disk and image side: mesh words and raw planes read from files, frames
 * converted to and from BGR images, and the debug table whose weighted frames are dumped as JPEG
 * files. The disk tests build their input as byte strings, write it to a temporary folder that
 * goes away with the test, and compare the returned status with what reached the caller's buffers.
 * Console text is captured where the message, or its absence, is part of the contract. Buffers are
 * filled beforehand with recognisable values, so that a sample or word the call left alone can be
 * told from one it wrote.
 */
#include "ModelTestSupport.h"

#include "model_files.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace stitchmodel;
using modeltest::console_of;
using modeltest::CurrentFolder;
using modeltest::TempFolder;

namespace {

// Planted in mesh entries before a read. The short-file test writes small numbers from 100
// upwards, so an entry that still holds this pattern was not touched.
constexpr std::uint64_t kUnread = 0xDEADBEEFCAFEF00Dull;

// Builds count consecutive 64-bit values, least significant byte first whatever the host's byte
// order: word_bytes(1, 2) is 01 and seven zero bytes, then 02 and seven zero bytes.
std::string word_bytes(std::uint64_t first, std::size_t count)
{
    std::string bytes;
    for (std::size_t k = 0; k < count; ++k)
        for (int b = 0; b < 8; ++b)
            bytes.push_back(static_cast<char>(((first + k) >> (8 * b)) & 0xFF));
    return bytes;
}

// A smooth colour image: gentle ramps in every channel.
cv::Mat smooth_image(int width, int height)
{
    // At 64 x 48 the channels run 60 to 91, 90 to 112 and 200 down to 177, so nothing saturates
    // and neighbouring pixels differ little. The round-trip test depends on that, because chroma
    // is stored at a quarter of the luma samples.
    cv::Mat image(height, width, CV_8UC3);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image.at<cv::Vec3b>(r, c) = cv::Vec3b(cv::saturate_cast<uchar>(60 + c / 2),
                                                  cv::saturate_cast<uchar>(90 + r / 3 + c / 8),
                                                  cv::saturate_cast<uchar>(200 - r / 2));
    return image;
}

// Lays out the Y, U and V planes back to back with no header, two bytes per sample and the low
// byte first.
std::string raw_frame_bytes(int width, int height)
{
    std::string bytes;
    // For 8 x 6 this is 48 + 2 * 12 = 72 samples, hence 144 bytes.
    const std::size_t count = luma_samples(width, height) + 2 * chroma_samples(width, height);
    for (std::size_t k = 0; k < count; ++k) {
        // 37 shares no factor with 1024, so a value does not repeat within 1024 consecutive
        // samples. A shifted or swapped plane therefore shows up as a wrong number.
        const std::uint16_t sample = std::uint16_t((k * 37) % 1024);
        bytes.push_back(static_cast<char>(sample & 0xFF));
        bytes.push_back(static_cast<char>(sample >> 8));
    }
    return bytes;
}

} // namespace

// Looks at both ends of the mesh: the first word is 1 and the last equals the entry count, which
// fails if the read starts late or stops early. A complete read must also print nothing.
TEST(MeshRead, AWholeFileFillsTheMesh)
{
    TempFolder folder;
    const std::string name = folder.file("mesh_0.bin");
    modeltest::write_bytes(name, word_bytes(1, kMeshEntries));
    auto mesh = modeltest::zero_mesh();
    EXPECT_EQ(console_of([&] { EXPECT_EQ(mesh_read(name.c_str(), mesh.get()), model_status::ok); }), "");
    EXPECT_EQ(mesh->entries[0], 1u);
    EXPECT_EQ(mesh->entries[kMeshEntries - 1], kMeshEntries);
}

TEST(MeshRead, AShortFileKeepsItsCompleteWordsAndReportsIt)
{
    TempFolder folder;
    const std::string name = folder.file("short.bin");
    modeltest::write_bytes(name, word_bytes(100, 13).substr(0, 100)); // 12 words and 4 bytes
    auto mesh = modeltest::zero_mesh();
    // The four spare bytes belong to entry 12. With the pattern in place beforehand, the test
    // shows that an incomplete word is dropped whole and not stored in part.
    std::fill(mesh->entries, mesh->entries + kMeshEntries, kUnread);
    model_status status = model_status::ok;
    EXPECT_EQ(console_of([&] { status = mesh_read(name.c_str(), mesh.get()); }), "Error reading file " + name + "\n");
    EXPECT_EQ(status, model_status::file_short);
    for (std::size_t k = 0; k < 12; ++k)
        EXPECT_EQ(mesh->entries[k], 100 + k) << k;
    // ASSERT stops at the first bad entry, where EXPECT could print a failure for each entry of a
    // large mesh.
    for (std::size_t k = 12; k < kMeshEntries; ++k)
        ASSERT_EQ(mesh->entries[k], kUnread) << k;
}

TEST(MeshRead, AMissingFileLeavesTheMeshAlone)
{
    TempFolder folder;
    const std::string name = folder.file("absent.bin");
    auto mesh = modeltest::zero_mesh();
    mesh->entries[3] = kUnread;
    model_status status = model_status::ok;
    EXPECT_EQ(console_of([&] { status = mesh_read(name.c_str(), mesh.get()); }), "Mesh file not found (" + name + ")\n");
    EXPECT_EQ(status, model_status::file_missing);
    EXPECT_EQ(mesh->entries[3], kUnread);
    // A null name gets a status of its own, distinct from a name that leads to no file.
    EXPECT_EQ(mesh_read(nullptr, mesh.get()), model_status::invalid_argument);
}

TEST(FrameReadPlanes, ReadsAWholeFrameAndRefusesHalfOfOne)
{
    TempFolder folder;
    const std::string bytes = raw_frame_bytes(8, 6);
    const std::string whole = folder.file("whole.yuv"), half = folder.file("half.yuv");
    modeltest::write_bytes(whole, bytes);
    // Half of the 144 bytes is 36 samples, so this file ends inside the luma plane of 48.
    modeltest::write_bytes(half, bytes.substr(0, bytes.size() / 2));

    stitch_frame frame;
    // frame_alloc takes the height first, while luma_samples and raw_frame_bytes take the width
    // first. This frame is 8 wide and 6 high.
    frame_alloc(6, 8, &frame);
    std::FILE *stream = std::fopen(whole.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(frame_read_planes(stream, &frame), 0);
    std::fclose(stream);
    EXPECT_EQ(frame.y[1], 37);
    // The U plane starts at sample 48: 48 * 37 = 1776, which leaves 752. The last V sample is
    // number 71: 71 * 37 = 2627, which leaves 579. Together they fix the plane order and both
    // plane sizes.
    EXPECT_EQ(frame.u[0], (48 * 37) % 1024);
    EXPECT_EQ(frame.v[11], ((48 + 12 + 11) * 37) % 1024);

    stream = std::fopen(half.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(frame_read_planes(stream, &frame), -1);
    std::fclose(stream);

    // A frame that has its dimensions but no plane memory must be refused, although the stream
    // holds enough data.
    stitch_frame no_planes;
    no_planes.width = 8;
    no_planes.height = 6;
    stream = std::fopen(whole.c_str(), "rb");
    EXPECT_EQ(frame_read_planes(stream, &no_planes), -1);
    std::fclose(stream);
    EXPECT_EQ(frame_read_planes(nullptr, &frame), -1);
}

TEST(FrameImages, ASmoothImageComesBackWithinTwoLevels)
{
    const cv::Mat image = smooth_image(64, 48);
    stitch_frame frame;
    frame_alloc(48, 64, &frame);
    ASSERT_EQ(frame_from_bgr(image, &frame), model_status::ok);

    cv::Mat yuv;
    cv::cvtColor(image, yuv, cv::COLOR_BGR2YUV);
    // OpenCV's 8-bit luma is scaled by 4 to 10 bits, so 200 becomes 800. The first and last pixels
    // are compared to catch row or stride mistakes.
    EXPECT_EQ(frame.y[0], 4 * yuv.at<cv::Vec3b>(0, 0)[0]);
    EXPECT_EQ(frame.y[47 * 64 + 63], 4 * yuv.at<cv::Vec3b>(47, 63)[0]);
    EXPECT_EQ(frame.u[0] % 4, 0);

    cv::Mat back;
    ASSERT_EQ(frame_to_bgr(frame, back), model_status::ok);
    ASSERT_EQ(back.size(), image.size());
    ASSERT_EQ(back.type(), CV_8UC3);
    cv::Mat difference;
    cv::absdiff(back, image, difference);
    double worst = 0;
    // minMaxLoc takes single-channel input, so the three channels are laid side by side to find
    // the worst error over all of them.
    cv::minMaxLoc(difference.reshape(1), nullptr, &worst);
    EXPECT_LE(worst, 2.0);

    stitch_weighted_frame weighted;
    wframe_alloc(48, 64, &weighted);
    // The weighted frame receives the very same samples, so its conversion has to match the plain
    // frame's bit for bit, not just within the two levels allowed above.
    std::copy(frame.y.get(), frame.y.get() + luma_samples(64, 48), weighted.y.get());
    std::copy(frame.u.get(), frame.u.get() + chroma_samples(64, 48), weighted.u.get());
    std::copy(frame.v.get(), frame.v.get() + chroma_samples(64, 48), weighted.v.get());
    cv::Mat weighted_back;
    ASSERT_EQ(wframe_to_bgr(weighted, weighted_back), model_status::ok);
    EXPECT_EQ(cv::norm(weighted_back, back, cv::NORM_INF), 0.0);
}

TEST(FrameImages, AnImageSmallerThanTheFrameIsRefused)
{
    stitch_frame frame;
    frame_alloc(48, 64, &frame);
    // A marker that has to survive each refusal, which shows that the size check comes before the
    // first luma sample is written.
    frame.y[0] = 77;
    // One image is too narrow, one too short, and the third has the right size but a single
    // channel. The last gets the same status and message as the other two.
    for (const cv::Mat &image : {smooth_image(62, 48), smooth_image(64, 46), cv::Mat(48, 64, CV_8UC1, cv::Scalar(9))}) {
        model_status status = model_status::ok;
        const std::string console = console_of([&] { status = frame_from_bgr(image, &frame); });
        EXPECT_EQ(status, model_status::image_too_small);
        EXPECT_NE(console.find("smaller than the frame of 64 x 48"), std::string::npos) << console;
        EXPECT_EQ(frame.y[0], 77);
    }
    EXPECT_EQ(frame_from_bgr(smooth_image(70, 50), &frame), model_status::ok); // larger: its top left part

    // Height 5 is odd, which does not fit chroma planes of half the height, and the conversion
    // refuses the frame.
    stitch_frame odd;
    frame_alloc(5, 6, &odd);
    cv::Mat out;
    EXPECT_EQ(frame_to_bgr(odd, out), model_status::invalid_argument);
}

TEST(DebugTable, DumpsTheTransformOutputOfEveryFilledCameraFromZero)
{
    TempFolder folder;
    // Dumps go to the relative path ./tmp, so the test moves into its own folder. This object is
    // declared after the TempFolder and is therefore destroyed first, which takes the process out
    // of the folder before it is deleted.
    CurrentFolder current(folder.path());
    stitch_debug_table table;
    // The count must lie between 1 and kDebugSlots. A refused count leaves the table's first entry
    // null.
    for (int cameras : {0, -1, kDebugSlots + 1})
        EXPECT_EQ(debug_table_alloc(kDebugTransform, &table, cameras), model_status::invalid_argument) << cameras;
    EXPECT_EQ(table.entry[0], nullptr);
    ASSERT_EQ(debug_table_alloc(kDebugTransform, &table, 3), model_status::ok);
    ASSERT_NE(table.entry[2], nullptr);
    EXPECT_EQ(table.entry[3], nullptr);
    // Allocating the table creates the frame objects but not their planes, so an entry stays
    // invalid until wframe_alloc has been called on it.
    EXPECT_FALSE(wframe_is_valid(table.entry[0].get()));

    // Without the folder the dumps fail quietly.
    EXPECT_EQ(console_of([&] { debug_dump(kDebugTransform, &table, 3); }), "");

    std::filesystem::create_directory("tmp");
    wframe_alloc(32, 48, table.entry[0].get());
    // 800 / 4 = 200 for luma, and 512 is the neutral middle of 10-bit chroma, so the picture is an
    // even grey of 200. The check on the decoded file allows 2 levels for JPEG loss.
    std::fill(table.entry[0]->y.get(), table.entry[0]->y.get() + luma_samples(48, 32), std::uint16_t(800));
    std::fill(table.entry[0]->u.get(), table.entry[0]->u.get() + chroma_samples(48, 32), std::uint16_t(512));
    std::fill(table.entry[0]->v.get(), table.entry[0]->v.get() + chroma_samples(48, 32), std::uint16_t(512));
    // Slot 1 is left without planes between two usable ones, to show that the dump skips it and
    // still goes on to slot 2.
    wframe_alloc(32, 48, table.entry[2].get());
    debug_dump(kDebugTransform, &table, 3);
    const cv::Mat first = cv::imread("tmp/transform_0.jpg");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.size(), cv::Size(48, 32));
    EXPECT_NEAR(first.at<cv::Vec3b>(16, 24)[1], 200, 2);
    EXPECT_FALSE(std::filesystem::exists("tmp/transform_1.jpg")); // never filled
    EXPECT_TRUE(std::filesystem::exists("tmp/transform_2.jpg"));

    debug_table_free(kDebugTransform, &table, 3);
    EXPECT_EQ(table.entry[0], nullptr);
    EXPECT_EQ(console_of([] { debug_dump(kDebugTransform, nullptr, 1); }), "Null Pointer!\n");
    EXPECT_EQ(console_of([] { debug_table_free(kDebugTransform, nullptr, 1); }), "Null Pointer!\n");
}

TEST(DebugTable, NamesAreBoundedByTheNameBuffer)
{
    char name[kNameSize];
    EXPECT_EQ(format_name(name, kTransformDumpName, 5), 21);
    EXPECT_STREQ(name, "./tmp/transform_5.jpg");
    // This text has kNameSize characters and needs one more for the terminator, so it just misses
    // fitting. The result is then -1 with an empty name, not a cut-off path that could point at
    // another file.
    const std::string long_text(kNameSize, 'a');
    EXPECT_EQ(format_name(name, "%s", long_text.c_str()), -1);
    EXPECT_STREQ(name, "");
}
