// The calibration on rendered dark frames with a known black-level bowl, and its reading steps.

#include "LblcTestSupport.h"

#include "SynthCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using lblctest::Config;

// Renders eight black frames with a different level for each channel and a bowl on top, and writes
// them to a RAW file. The capture is kept beside the file's path, so a test can compare a
// calibration of the file with the black level that was rendered into it.
class LblcBowl : public ::testing::Test
{
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 960;
    static constexpr int kFrames = 8;

    void SetUp() override
    {
        synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Black, "lblc");
        scene.name = "lblc_dark";
        scene.format.width = kWidth;
        scene.format.height = kHeight;
        scene.format.frames = kFrames;
        // The fractions are multiples of 1/16, the unit of the mesh, so the table can hold each
        // level exactly: 204.5 is 3272 and 203.25 is 3252.
        scene.black.levels = {200.0, 204.5, 203.25, 198.0};
        scene.black.bowl = 32.0;
        scene.seed = 7;
        m_capture = synthcap::MustRender(scene);
        synthcap::WrittenFiles files;
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty m_path.
        ASSERT_TRUE(synthcap::WriteCapture(m_capture, m_folder.File(""), files, error)) << error;
        m_path = files.raw;
    }

    lblctest::Folder m_folder;
    synthcap::Capture m_capture;
    std::string m_path;
};

// Calibrates from the rendered file, compares the mesh with the rendered truth, then corrects a
// frame with the same table. The first half shows that the nodes are right, the second that
// applying them leaves each channel level.
TEST_F(LblcBowl, MeshesFollowTheBowlAndTheCorrectionFlattensIt)
{
    isp_lblc_calibration_cfg cfg = Config(m_path, kWidth, kHeight, 12, kFrames);
    auto table = lblctest::Table();
    ASSERT_EQ(mpi_isp_lblc_calibration(&cfg, table.get()), 0) << g_debug_info;
    EXPECT_EQ(table->lblc_attr.enable, 1);
    EXPECT_EQ(table->lblc_attr.strength, 256);

    // The margin is in samples of a channel plane, so 60 of them span 120 pixels of the full
    // frame. Inside it the tight tolerances hold; nearer the edges only the looser one at the end
    // applies.
    const int pw = kWidth / 2, ph = kHeight / 2, margin = 60;
    const uint16_t offsets[4] = {table->lblc_lut.offset_r, table->lblc_lut.offset_gr, table->lblc_lut.offset_gb,
                                 table->lblc_lut.offset_b};
    int interior_nodes = 0;
    for (int ch = 0; ch < 4; ++ch) {
        const uint16_t *mesh = lblctest::Mesh(*table, ch);
        uint32_t sum = 0;
        for (int i = 0; i < LBLC_NODES; ++i)
            sum += mesh[i];
        // The offset is the mean of the nodes with its fraction cut off, so the integer division
        // here has to match it exactly.
        EXPECT_EQ(offsets[ch], sum / LBLC_NODES);
        lblctest::ForEachInteriorNode(kWidth, kHeight, margin, [&](int i, int j, int x, int y) {
            ++interior_nodes;
            // The sample of this channel in the 2 x 2 cell of plane position (x, y).
            const int cell = ch ^ cfg.bayer;
            // Channel and cell differ by an XOR with bayer, which undoes itself, so the same
            // operation leads back from channel to cell. With bayer 0, channel 2 gives cell 2:
            // column offset 0 and row offset 1.
            const double truth = m_capture.truth.BlackAt(ch, 2 * x + (cell & 1), 2 * y + (cell >> 1));
            // Nodes are in sixteenths of a raw level, so the tolerance of 0.5 level is 8 mesh
            // units.
            EXPECT_NEAR(mesh[i * LBLC_GRID + j] / 16.0, truth, 0.5) << "channel " << ch << " node " << i << ", " << j;
        });
    }
    // Without this count the loop above would pass even if it visited no node at all. It asks for
    // more than 1200 visits over the four channels.
    EXPECT_GT(interior_nodes, 4 * 300);

    // Corrected, the last frame is flat at each channel's offset.
    std::vector<uint16_t> out(size_t(kWidth) * kHeight);
    ASSERT_EQ(mpi_isp_lblc_correction(&cfg, table.get(), out.data()), 0) << g_debug_info;
    // Averaging 256 samples evens out noise and the rounding to whole output levels, which a
    // single sample would show. The 640 x 480 plane divides into 40 x 30 whole blocks, so no
    // sample is left out.
    const int block = 16; // plane samples a side
    for (int ch = 0; ch < 4; ++ch) {
        const int cell = ch ^ cfg.bayer;
        const double level = offsets[ch] / 16.0;
        double worst_interior = 0, worst = 0;
        for (int by = 0; by < ph / block; ++by) {
            for (int bx = 0; bx < pw / block; ++bx) {
                double sum = 0;
                for (int y = by * block; y < (by + 1) * block; ++y)
                    for (int x = bx * block; x < (bx + 1) * block; ++x)
                        sum += out[size_t(2 * y + (cell >> 1)) * kWidth + 2 * x + (cell & 1)];
                const double deviation = std::abs(sum / (block * block) - level);
                worst = std::max(worst, deviation);
                // A block counts as interior only if all of it keeps the margin. Column 3 starts
                // at 48 and is out, column 4 starts at 64 and is in; column 35 ends at 576 and is
                // the last within 580.
                const bool interior = bx * block >= margin && by * block >= margin &&
                                      (bx + 1) * block <= pw - margin && (by + 1) * block <= ph - margin;
                if (interior)
                    worst_interior = std::max(worst_interior, deviation);
            }
        }
        EXPECT_LE(worst_interior, 0.5) << "channel " << ch;
        // Edge blocks are included here, and may be off by 15 % of the bowl's depth, which is 4.8
        // levels.
        EXPECT_LE(worst, 0.15 * 32.0) << "channel " << ch;
    }
}

// Calls the reading step directly with buffers of its own, so the average and the split into
// channels can be seen before any mesh is made.
TEST(LblcReading, UniformFramesAverageInTheSixteenBitDomain)
{
    lblctest::Folder folder;
    const std::string path = folder.File("uniform.raw");
    const int w = 120, h = 88;
    ASSERT_TRUE(lblctest::WriteFrames(path, {std::vector<uint16_t>(w * h, 300), std::vector<uint16_t>(w * h, 300),
                                             std::vector<uint16_t>(w * h, 300)}));
    isp_lblc_calibration_cfg cfg = Config(path, w, h, 12, 3);
    std::vector<int32_t> sum(w * h, 0), planes[4];
    lblc_proc proc{};
    proc.sum_plane = sum.data();
    for (int ch = 0; ch < 4; ++ch) {
        // Starting from -1 makes an unwritten sample visible: the count of 4800 below would then
        // fall short of the 2640 samples in a plane.
        planes[ch].assign(w * h / 4, -1);
        proc.ch_plane[ch] = planes[ch].data();
    }
    ASSERT_EQ(lblc_calibration_read_and_split_frames(&cfg, &proc), 0);
    // Shows that sum_plane ends up as an average: a 12-bit 300 becomes 4800 in 16 bits, while the
    // plain total of three frames would be 14400.
    EXPECT_EQ(std::count(sum.begin(), sum.end(), 16 * 300), w * h);
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(std::count(planes[ch].begin(), planes[ch].end(), 4800), w * h / 4);
        EXPECT_EQ(proc.ch_mean[ch], 4800);
    }

    // A fourth frame that is not in the file: the read fails and the result is left alone.
    cfg.frame_num = 4;
    // The table is filled with 7, so that a write by the failing calibration would show.
    auto table = lblctest::FlatTable(7, 7);
    EXPECT_EQ(mpi_isp_lblc_calibration(&cfg, table.get()), -1);
    EXPECT_EQ(std::string(g_debug_info), "lblc_calibration_read_and_split_frames: LINE: 256 ALG_LIB_ReadOneRawFrameEx "
                                         "failed! raw_file_path " + path + " (frame 4 of frame_num 4)\n");
    EXPECT_EQ(table->lblc_lut.mesh_blc_b[100], 7);
}

// Dark frames at the white level of their bit depth, or without any level in a part of the
// frame, give no black level: the calibration fails naming the channel and the node, and the
// result is left alone, byte for byte.
TEST(LblcCalibration, DarkFramesWithoutAUsableLevelAreRefused)
{
    const int w = 120, h = 88;
    std::vector<uint16_t> wideGb(w * h, 200);
    for (int y = 1; y < h; y += 2)
        for (int x = 0; x < w; x += 2)
            wideGb[y * w + x] = 65535; // Gb of RGGB, wider than the 12 bits
    const int wide = 480; // wider than the smoothing reaches
    // The channel mean here is 32, not 0, so only a check made node by node can refuse this frame.
    std::vector<uint16_t> leftHalfZero(wide * h, 64);
    for (int y = 0; y < h; ++y)
        std::fill(leftHalfZero.begin() + y * wide, leftHalfZero.begin() + y * wide + wide / 2, 0);
    const std::string saturated = " is at the white level, the dark frames are saturated!\n";
    const std::string zero = " is 0, the dark frames hold no black level there!\n";
    // All four channels of these frames are unusable in the same way, yet R and node (0, 0) are
    // expected in every case, because the first failure found is the one reported.
    const struct {
        const char *name;
        std::vector<uint16_t> frame;
        int width;
        int bits;
        const char *channel;
        std::string reason;
    } cases[] = {
        {"12 bits", std::vector<uint16_t>(w * h, 4095), w, 12, "R", saturated},
        {"10 bits", std::vector<uint16_t>(w * h, 1023), w, 10, "R", saturated},
        {"16 bits", std::vector<uint16_t>(w * h, 65535), w, 16, "R", saturated},
        {"all 0", std::vector<uint16_t>(w * h, 0), w, 12, "R", zero},
        {"left half 0", leftHalfZero, wide, 12, "R", zero},
    };
    lblctest::Folder folder;
    for (const auto &c : cases) {
        const std::string path = folder.File("unusable.raw");
        ASSERT_TRUE(lblctest::WriteFrames(path, {c.frame, c.frame}));
        const isp_lblc_calibration_cfg cfg = Config(path, c.width, h, c.bits, 2);
        auto table = lblctest::FlatTable(7, 7);
        const isp_cmos_lblc before = *table;
        EXPECT_EQ(mpi_isp_lblc_calibration(&cfg, table.get()), -1) << c.name;
        const std::string info = g_debug_info;
        const std::string head = "mpi_isp_lblc_calibration: LINE: ";
        // Only the start and the end of the message are compared, which leaves the LINE number
        // between them free.
        const std::string tail =
            std::string(" no usable signal in the ") + c.channel + " channel: mesh node (0, 0)" + c.reason;
        EXPECT_EQ(info.rfind(head, 0), 0u) << c.name << ": " << info;
        // Fatal, because with a shorter text the subtraction in the next check would wrap and
        // substr would throw.
        ASSERT_GE(info.size(), tail.size()) << c.name;
        EXPECT_EQ(info.substr(info.size() - tail.size()), tail) << c.name;
        EXPECT_EQ(std::memcmp(&before, table.get(), sizeof(before)), 0) << c.name;
    }
    // Samples beyond the bit depth are no frame of it: refused as they are read.
    const std::string path = folder.File("wide.raw");
    // Only Gb exceeds 4095 here, so the refusal cannot come from looking at the first channel
    // alone.
    ASSERT_TRUE(lblctest::WriteFrames(path, {wideGb, wideGb}));
    const isp_lblc_calibration_cfg cfg = Config(path, w, h, 12, 2);
    auto table = lblctest::FlatTable(7, 7);
    const isp_cmos_lblc before = *table;
    EXPECT_EQ(mpi_isp_lblc_calibration(&cfg, table.get()), -1);
    EXPECT_NE(std::string(g_debug_info).find("is 65535, beyond raw_bit 12 bits!"), std::string::npos) << g_debug_info;
    EXPECT_EQ(std::memcmp(&before, table.get(), sizeof(before)), 0);
}

// Samples spread over the whole range hold no black level: refused naming the channel, the result
// left alone; a uniform dark frame (no spread) is a black level.
TEST(LblcCalibration, FramesOfNoiseOverTheWholeRangeAreRefused)
{
    const int w = 120, h = 88;
    lblctest::Folder folder;
    const std::string path = folder.File("noise.raw");
    for (int bits : {10, 12, 16}) {
        std::vector<uint16_t> noise(w * h);
        // A fixed start gives the same noise on every run, and resetting it for each depth keeps
        // the cases independent.
        uint32_t state = 12345;
        for (uint16_t &v : noise) {
            state = state * 1664525u + 1013904223u;
            // The lowest bits of such a generator repeat after few steps, so the lowest eight are
            // dropped. The remainder then covers the whole range of the depth, 0 to 1023 for 10
            // bits.
            v = uint16_t((state >> 8) % (1u << bits));
        }
        // Both frames are the same, so averaging them does not narrow the spread that the
        // calibration has to notice.
        ASSERT_TRUE(lblctest::WriteFrames(path, {noise, noise}));
        const isp_lblc_calibration_cfg cfg = Config(path, w, h, bits, 2);
        auto table = lblctest::FlatTable(7, 7);
        const isp_cmos_lblc before = *table;
        EXPECT_EQ(mpi_isp_lblc_calibration(&cfg, table.get()), -1) << bits;
        EXPECT_NE(std::string(g_debug_info).find("no dark frame in the R channel: its samples spread by"),
                  std::string::npos)
            << g_debug_info;
        EXPECT_EQ(std::memcmp(&before, table.get(), sizeof(before)), 0) << bits;
    }
    // Half of the 12-bit range is far above a usual black level and is still accepted, so it is
    // the spread that is refused and not the height. In sixteenths 2048 becomes 32768.
    const std::vector<uint16_t> grey(w * h, 2048);
    ASSERT_TRUE(lblctest::WriteFrames(path, {grey, grey}));
    const isp_lblc_calibration_cfg cfg = Config(path, w, h, 12, 2);
    auto table = lblctest::FlatTable(7, 7);
    ASSERT_EQ(mpi_isp_lblc_calibration(&cfg, table.get()), 0) << g_debug_info;
    EXPECT_NEAR(table->lblc_lut.offset_gb, 2048 << 4, 1);
}

// Surrounds a darker ROI with a border of 4000 and expects no trace of the border in the table.
TEST(LblcReading, SamplesOutsideTheRoiTakeTheRoiMean)
{
    lblctest::Folder folder;
    const std::string path = folder.File("roi.raw");
    const int w = 240, h = 176;
    std::vector<uint16_t> frame(w * h, 4000); // a bright border
    // Even columns and rows hold 100, an odd column adds 10 and an odd row 20, so the four
    // channels are 100, 110, 120 and 130 and a mixed-up channel shows. The loops cover exactly the
    // ROI set below: x 60 to 199 and y 40 to 139.
    for (int y = 40; y < 140; ++y)
        for (int x = 60; x < 200; ++x)
            frame[y * w + x] = uint16_t(100 + ((x & 1) ? 10 : 0) + ((y & 1) ? 20 : 0));
    ASSERT_TRUE(lblctest::WriteFrames(path, {frame, frame}));
    isp_lblc_calibration_cfg cfg = Config(path, w, h, 12, 2);
    cfg.roi_enable = 1;
    cfg.roi = {60, 40, 140, 100};
    auto table = lblctest::Table();
    ASSERT_EQ(mpi_isp_lblc_calibration(&cfg, table.get()), 0) << g_debug_info;
    const uint16_t expected[4] = {1600, 1760, 1920, 2080}; // R, Gr, Gb, B of the ROI x 16
    for (int ch = 0; ch < 4; ++ch) {
        const uint16_t *mesh = lblctest::Mesh(*table, ch);
        // Every node has to match exactly, including those over the border: a border sample that
        // leaked in would count as 64000 and pull nearby nodes up.
        EXPECT_EQ(std::count(mesh, mesh + LBLC_NODES, expected[ch]), LBLC_NODES) << ch;
    }
    EXPECT_EQ(table->lblc_lut.offset_gb, 1920);
}

} // namespace
