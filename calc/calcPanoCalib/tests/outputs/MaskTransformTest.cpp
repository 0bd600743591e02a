/*
 * Checks how grey masks become files of 16-bit weights, and what a call leaves on disk when it
 * fails. Most tests write a small PNG into a temporary folder, run the transform with its console
 * output captured, and then compare the result code, the printed text and the bytes of the output.
 * The failure tests place earlier contents at an output path first, so that a partly completed
 * call would be noticed. Result codes seen here are 0 for success, 3 for an output problem, 4 for
 * an unreadable mask and 6 for bad arguments.
 */
#include "InterfaceTestSupport.h"

#include "interface/mask_transform.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using panotest::TestFolder;

namespace {

// The 16-bit little-endian samples of a weight map.
std::vector<int> samples_of(const std::string &path)
{
    const std::string bytes = panotest::read_bytes(path);
    std::vector<int> samples;
    // The low byte comes first: FF 03 gives 1023. The cast to unsigned char keeps FF from turning
    // into -1 where char is signed. A single byte left at the end is ignored.
    for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        samples.push_back(int(static_cast<unsigned char>(bytes[k])) | int(static_cast<unsigned char>(bytes[k + 1])) << 8);
    return samples;
}

// The callers pass .png names; PNG is lossless, so grey values next to the threshold, such as 128
// and 129, reach the transform unchanged.
std::string grey_image(const TestFolder &folder, const std::string &name, const cv::Mat &grey)
{
    const std::string path = folder.file(name);
    EXPECT_TRUE(cv::imwrite(path, grey));
    return path;
}

// One mask into one output; the result and what was printed.
std::pair<int, std::string> transform(const std::string &mask, const std::string &output)
{
    const char *masks[] = {mask.c_str()};
    const char *outputs[] = {output.c_str()};
    // No test expects -100, so a result that was never set is noticed.
    int result = -100;
    const std::string console = panotest::console_of([&] { result = panocalib::mask_transform(1, masks, outputs); });
    return {result, console};
}

// The text that follows a low-level message. The line number is part of the expected output as a
// fixed figure and has nothing to do with the lines of this test.
std::string location(int line)
{
    return "\n  >File name: ../src/voz_izu_dirazezavur\n  >Function : rad_uvu_mask_transform\n  >Line No. : " +
           std::to_string(line) + "\n";
}

} // namespace

TEST(MaskTransform, WeightsGrowWithTheDistanceFromTheEdge)
{
    TestFolder folder;
    struct Case {
        const char *name;
        cv::Mat mask;
        std::vector<int> samples;
    };
    cv::Mat greys(1, 3, CV_8U);
    greys.at<std::uint8_t>(0, 0) = 128; // outside
    greys.at<std::uint8_t>(0, 1) = 129; // inside
    greys.at<std::uint8_t>(0, 2) = 0;
    // In the white square the border pixels have distance 1 and the centre 2, because the
    // surroundings of the image count as outside. The border weight is 1023 * 1 / 2 + 0.5 = 512
    // after truncation. The single inside pixel of the greys is its own maximum and gets 1023.
    const Case cases[] = {
        {"white", cv::Mat(3, 3, CV_8U, cv::Scalar(255)), {512, 512, 512, 512, 1023, 512, 512, 512, 512}},
        {"black", cv::Mat(3, 3, CV_8U, cv::Scalar(0)), std::vector<int>(9, 0)},
        {"greys", greys, {0, 1023, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = folder.file(std::string(c.name) + ".yuv");
        const auto [result, console] = transform(grey_image(folder, std::string(c.name) + ".png", c.mask), output);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(console, "");
        EXPECT_EQ(samples_of(output), c.samples);
    }

    // A full HD mask: rows x columns samples, 1023 at the farthest point, 1 pixel in from the
    // edge 1023 / 540.
    const std::string output = folder.file("hd.yuv");
    // Must succeed before the samples are indexed.
    ASSERT_EQ(transform(grey_image(folder, "hd.png", cv::Mat(1080, 1920, CV_8U, cv::Scalar(255))), output).first, 0);
    const std::vector<int> samples = samples_of(output);
    ASSERT_EQ(std::filesystem::file_size(output), 1920u * 1080u * 2u);
    // 1023 / 540 + 0.5 is about 2.39, so the corner sample is 2.
    EXPECT_EQ(samples[0], int(1023.0 / 540.0 + 0.5));
    // Row 539 is 540 pixels from the outside at the top, and column 960 is farther than that from
    // either side, so the height decides the maximum.
    EXPECT_EQ(samples[539 * 1920 + 960], 1023);
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 1023);
}

TEST(MaskTransform, CountsAndArgumentsOutOfRange)
{
    TestFolder folder;
    const std::string mask = grey_image(folder, "mask.png", cv::Mat(4, 5, CV_8U, cv::Scalar(255)));
    std::vector<std::string> outputs;
    // Nine names, one more than the largest count the function accepts.
    for (int k = 0; k < 9; ++k)
        outputs.push_back(folder.file("out" + std::to_string(k) + ".yuv"));
    std::vector<const char *> mask_list(9, mask.c_str()), output_list;
    // The pointers refer into the strings of outputs, so that vector must not change from here on.
    for (const std::string &output : outputs)
        output_list.push_back(output.c_str());

    EXPECT_EQ(panocalib::mask_transform(0, mask_list.data(), output_list.data()), 6);
    EXPECT_EQ(panocalib::mask_transform(9, mask_list.data(), output_list.data()), 6);
    EXPECT_EQ(panocalib::mask_transform(1, nullptr, output_list.data()), 6);
    EXPECT_EQ(panocalib::mask_transform(1, mask_list.data(), nullptr), 6);
    std::vector<const char *> with_null = output_list;
    // The null is the last of eight entries. The seven good ones before it must not have been
    // written when it is found.
    with_null[7] = nullptr;
    EXPECT_EQ(panocalib::mask_transform(8, mask_list.data(), with_null.data()), 6);
    for (const std::string &output : outputs)
        EXPECT_FALSE(std::filesystem::exists(output)) << output;

    EXPECT_EQ(panocalib::mask_transform(8, mask_list.data(), output_list.data()), 0);
    // 4 rows x 5 columns x 2 bytes.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(std::filesystem::file_size(outputs[std::size_t(k)]), 40u);
    // The ninth list entry lies past the count and must not be used.
    EXPECT_FALSE(std::filesystem::exists(outputs[8]));
}

TEST(MaskTransform, AFailingMaskLeavesEveryOutputAsItWas)
{
    TestFolder folder;
    const std::string mask = grey_image(folder, "mask.png", cv::Mat(2, 2, CV_8U, cv::Scalar(255)));
    const std::string broken = folder.file("broken.png");
    // The file exists but cannot be decoded, which is a different failure from a missing mask.
    panotest::write_bytes(broken, "not an image");
    const std::string out[] = {folder.file("a.yuv"), folder.file("b.yuv"), folder.file("c.yuv"), folder.file("d.yuv")};
    // Only the first output exists beforehand, so the test covers both keeping old contents and
    // not creating new files.
    panotest::write_bytes(out[0], "previous a");
    const struct {
        const char *name;
        const char *masks[4];
        const char *outputs[4];
        int result;
        std::string console;
    } cases[] = {
        {"an unreadable third mask",
         {mask.c_str(), mask.c_str(), broken.c_str(), mask.c_str()},
         {out[0].c_str(), out[1].c_str(), out[2].c_str(), out[3].c_str()},
         4,
         "Error opening image file " + broken + "\n"},
        {"an empty last output name",
         {mask.c_str(), mask.c_str(), mask.c_str(), mask.c_str()},
         {out[0].c_str(), out[1].c_str(), out[2].c_str(), ""},
         3,
         "Output file name of mask " + mask + ": 1~1024 characters, current length:0\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int result = 0;
        const std::string console =
            panotest::console_of([&] { result = panocalib::mask_transform(4, c.masks, c.outputs); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(console, c.console);
        EXPECT_EQ(panotest::read_bytes(out[0]), "previous a");
        for (int k = 1; k < 4; ++k)
            EXPECT_FALSE(std::filesystem::exists(out[k])) << out[k];
        // The three entries are the two masks and a.yuv.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("")), {}), 3) << "no temporary left";
    }
}

TEST(MaskTransform, OutputsThatCannotBeWritten)
{
    TestFolder folder;
    const std::string mask = grey_image(folder, "mask.png", cv::Mat(2, 2, CV_8U, cv::Scalar(255)));

    auto [result, console] = transform(mask, folder.file("no/such/folder/out.yuv"));
    EXPECT_EQ(result, 3);
    // The message is printed with its quotes and with a backslash and an n as two characters,
    // hence the doubled escapes.
    EXPECT_EQ(console, "\"Can't open output file\\n\"" + location(991));

    std::tie(result, console) = transform(mask, "");
    EXPECT_EQ(result, 3);
    EXPECT_EQ(console, "Output file name of mask " + mask + ": 1~1024 characters, current length:0\n");
    // One character over the limit of 1024.
    std::tie(result, console) = transform(mask, std::string(1025, 'a'));
    EXPECT_EQ(result, 3);
    EXPECT_EQ(console, "Output file name of mask " + mask + ": 1~1024 characters, current length:1025\n");

    // Wider than the frame buffers allow.
    const std::string wide = grey_image(folder, "wide.png", cv::Mat(1, 16385, CV_8U, cv::Scalar(255)));
    const std::string output = folder.file("wide.yuv");
    panotest::write_bytes(output, "previous");
    std::tie(result, console) = transform(wide, output);
    EXPECT_EQ(result, 3);
    // Searched for rather than compared whole, so other text may surround it.
    EXPECT_NE(console.find("\"Can't alloc memory\\n\"" + location(1003)), std::string::npos) << console;
    EXPECT_EQ(panotest::read_bytes(output), "previous");
}
