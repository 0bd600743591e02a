// The mesh generation and the LUT generation on calibrations of rendered rigs: the checks and
// their texts, the two modes, the fixed point, the files and the overlap rewrite.

#include "RigStitchSupport.h"

#include "camera_mesh.h"
#include "mesh_generation.h"

#include "key_value_cal.h"
#include "last_error.h"
#include "projection_rays.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

using namespace stitchtune;
using stitchtest::write_calibration;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a two-camera calibration and a valid 512x256 configuration to vary. SetUp makes
// tmp under the work folder while tests open it as a relative path, so they depend on that folder
// being the current directory.
class MeshGeneration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(work.Path()).mkdir("tmp"));
        calibration = write_calibration(stitchtest::back_to_back_rig(), work.Path().toStdString(), "rig.cal");
        cfg = stitchtest::panorama_cfg(stitchtest::back_to_back_rig(), calibration, 512, 256);
    }

    // The rays of cfg's output.
    std::vector<float> rays(const stitch_lut_cfg &c) const
    {
        // Three floats per pixel, row by row: the ray of pixel (x, y) starts at (y * width + x) *
        // 3.
        std::vector<float> r(std::size_t(c.stitch_projection_cfg.DstWidth) * c.stitch_projection_cfg.DstHeight * 3);
        EXPECT_EQ(stitchcommon::generate_projection_rays(c.stitch_projection_cfg, r.data()), 0);
        return r;
    }

    // generate_camera_meshes of cfg in region mode with the regions 0..272 and 240..512.
    int run(const stitch_lut_cfg &c, camera_mesh_set &set, int count = 2)
    {
        // The right bound is exclusive, so the regions share columns 240 to 271. These calls
        // overwrite the fixture's points, and the results land in its overlap array, so a second
        // run replaces the first one's values.
        points.left_point[0].x = 0;
        points.right_point[0].x = 272;
        points.left_point[1].x = 240;
        points.right_point[1].x = 512;
        return generate_camera_meshes(&c.lut_input, &points, rays(c).data(), set.meshes, overlap, count);
    }

    // The result and last-error text of a run with the input changed.
    std::pair<int, std::string> failure(const std::function<void(lut_input &)> &change)
    {
        // Changes a copy, so every case starts from the valid configuration and one case cannot
        // influence the next.
        stitch_lut_cfg c = cfg;
        change(c.lut_input);
        camera_mesh_set set(c.stitch_projection_cfg, true);
        // Clears the text first; otherwise a message left by an earlier case could pass for this
        // one's.
        stitchcommon::set_last_error("%s", "");
        const int result = run(c, set);
        return {result, stitchcommon::last_error()};
    }

    std::string rig_file(const rigrender::Rig &rig, const std::string &name)
    {
        // The path is also kept in names, in call order, so tests can refer to files by index.
        names.push_back(write_calibration(rig, work.Path().toStdString(), name));
        return names.back();
    }

    WorkFolder work;
    std::string calibration;
    std::vector<std::string> names;
    stitch_lut_cfg cfg{};
    stitch_lut_points points{};
    // Indexed by camera, then by edge: 0 is the left and 1 the right.
    stitch_point overlap[4][2] = {};
};

rigrender::Rig rig_of(std::vector<rigrender::CameraSpec> specs)
{
    return rigrender::Rig::fromSpecs(specs);
}

// Takes the yaw in degrees and stores radians; the other fields keep the defaults of the spec.
rigrender::CameraSpec camera(int width, int height, double yaw)
{
    rigrender::CameraSpec spec;
    spec.width = width;
    spec.height = height;
    spec.yaw = rigrender::radians(yaw);
    return spec;
}

} // namespace

TEST(MeshFixedPoint, RoundsHalfUpTowardZero)
{
    // Values are scaled by 16, increased by 0.5 and cut toward zero: 10.02 gives 160.82 and so
    // 160, while -0.3 gives -4.3 and so -4, where rounding down would give -5.
    EXPECT_EQ(to_fixed_point(10.02), 160);
    EXPECT_EQ(to_fixed_point(-0.3), -4);
    EXPECT_EQ(to_fixed_point(0.0), 0);
    EXPECT_EQ(to_fixed_point(1.03125), 17);
    // Out-of-range values clamp to the integer limits instead of overflowing, and NaN takes the
    // lower limit.
    EXPECT_EQ(to_fixed_point(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(to_fixed_point(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(to_fixed_point(std::nan("")), std::numeric_limits<std::int32_t>::min());
    // Results 1 and 2 become -1, and 3 to 7 drop by two, so 3 becomes 1 and 7 becomes 5. Anything
    // outside 0 to 7 becomes -1.
    const int mapped[] = {0, -1, -1, 1, 2, 3, 4, 5};
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(map_reader_result(r), mapped[r]);
    EXPECT_EQ(map_reader_result(8), -1);
    EXPECT_EQ(map_reader_result(-2), -1);
}

TEST_F(MeshGeneration, ChecksInTheirOrder)
{
    camera_mesh_set set(cfg.stitch_projection_cfg, true);
    // Null input has its own result, 6, apart from the 5 used for bad values.
    EXPECT_EQ(generate_camera_meshes(nullptr, &points, rays(cfg).data(), set.meshes, overlap, 2), 6);
    EXPECT_STREQ(stitchcommon::last_error(), "lut_input should not be NULL ");

    // The order of these rig_file calls fixes the indices used below: names[0] is the five-camera
    // file and names[5] the narrow one.
    const std::string five = rig_file(rig_of({camera(960, 720, 0), camera(960, 720, 72), camera(960, 720, 144),
                                              camera(960, 720, 216), camera(960, 720, 288)}),
                                      "five.cal");
    const std::string three = rig_file(rig_of({camera(960, 720, 0), camera(960, 720, 120), camera(960, 720, 240)}),
                                       "three.cal");
    const std::string heights = rig_file(rig_of({camera(960, 720, 0), camera(960, 600, 180)}), "heights.cal");
    const std::string widths = rig_file(rig_of({camera(960, 720, 0), camera(900, 720, 180)}), "widths.cal");
    // 500 is below the least height of 540, and the next rig's 700 is below the least width of
    // 720; both cameras agree in size, so the equality checks pass first.
    const std::string low = rig_file(rig_of({camera(960, 500, 0), camera(960, 500, 180)}), "low.cal");
    const std::string narrow = rig_file(rig_of({camera(700, 720, 0), camera(700, 720, 180)}), "narrow.cal");
    std::ofstream(work.FilePath("lens.cal").toStdString()) << "Width:960 Height:720 Lens:7 Hfov:200\r\n";

    struct Case {
        std::function<void(lut_input &)> change;
        int result;
        std::string text;
    };
    // The lambdas look up names when they run, after the last push_back, so growth of the vector
    // cannot leave them a stale pointer. Five cameras also differ from Camera_num 2, so the range
    // text shows that the range is tested first. Offsets are hundredths of a pixel: half of 960 is
    // 480, so -48000 is accepted while 48001 is refused as 480.010000.
    const std::vector<Case> cases = {
        {[](lut_input &i) { i.cal_file = "/nonexistent/rig.cal"; }, 1, "fail to open .cal file: /nonexistent/rig.cal"},
        {[](lut_input &i) { i.enType = 3; }, 5, "type must be AVS_TYPE_AVSP, got: 3"},
        {[&](lut_input &i) { i.cal_file = names[0].c_str(); }, 5, "Number of cameras must be in range 2..4, got: 5, in " + names[0]},
        {[&](lut_input &i) { i.cal_file = names[1].c_str(); }, 5, "Camera_num is not equal to cal parameter_size. (Camera_num 2, 3 cameras in " + names[1] + ")"},
        {[](lut_input &i) { i.stitch_distance = 0.4f; }, 5, "stitch_distance must be [0.5, 10000], got: 0.400000"},
        {[](lut_input &i) { i.stitch_distance = 10001.0f; }, 5, "stitch_distance must be [0.5, 10000], got: 10001.000000"},
        {[&](lut_input &i) { i.cal_file = names[2].c_str(); }, 5, "all the camera height size must be same, got: 720 != 600, in " + names[2]},
        {[&](lut_input &i) { i.cal_file = names[3].c_str(); }, 5, "all the camera width size must be same, got: 960 != 900, in " + names[3]},
        {[&](lut_input &i) { i.cal_file = names[4].c_str(); }, 5, "height size must be [540, 8192], got: 500, in " + names[4]},
        {[&](lut_input &i) { i.cal_file = names[5].c_str(); }, 5, "width size must be [720, 8192], got: 700, in " + names[5]},
        {[](lut_input &i) { i.FineTuningEn = 2; }, 5, "FineTuningEn should be TRUE or FALSE, which got: 2"},
        {[](lut_input &i) { i.FineTuningEn = 1; i.adjust[0].adjust_enable = 1; i.adjust[1].adjust_enable = 3; }, 5,
         "adjust[1].adjust_enable should be TRUE or FALSE, which got: 3"},
        {[](lut_input &i) { i.FineTuningEn = 1; i.adjust[0] = {1, 0, 0, 0, 48001, 0}; }, 5,
         "adjust[0].offset_x should be [-width/2(480.000000), width/2(480.000000)], which got: 480.010000"},
        {[](lut_input &i) { i.FineTuningEn = 1; i.adjust[0] = {1, 0, 0, 0, -48000, -36001}; }, 5,
         "adjust[0].offset_y should be [-height/2(360.000000), height / g_double(360.000000)], got: -360.010000"},
        {[](lut_input &i) { i.FineTuningEn = 1; i.adjust[1] = {1, 18001, 0, 0, 0, 0}; }, 5,
         "adjust[1].yaw should be [-18000, 18000], got: 18001"},
        {[](lut_input &i) { i.FineTuningEn = 1; i.adjust[1] = {1, 0, -18001, 0, 0, 0}; }, 5,
         "adjust[1].pitch should be [-18000, 18000], got: -18001"},
        {[](lut_input &i) { i.FineTuningEn = 1; i.adjust[1] = {1, 0, 0, 18001, 0, 0}; }, 5,
         "adjust[1].roll should be [-18000, 18000], got: 18001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failure(c.change), std::make_pair(c.result, c.text));

    // A calibration the reader refuses.
    const std::string lens = work.FilePath("lens.cal").toStdString();
    // Keeps the reader's own console output out of the test log; the captured text is dropped, and
    // the capture has to end before another can begin.
    testing::internal::CaptureStdout();
    EXPECT_EQ(failure([&](lut_input &i) { i.cal_file = lens.c_str(); }),
              std::make_pair(3, "Loading Calibration data failed: " + lens));
    testing::internal::GetCapturedStdout();
    // The same calibration as a panorama project kind is read by the other reader.
    EXPECT_EQ(failure([](lut_input &i) { i.enType = 2; }).first, 5);
}

TEST_F(MeshGeneration, RegionMeshesAndTheirOverlapLengths)
{
    // A width of 1000 is no multiple of 16, and neither is the region width of 520, so the last
    // mesh column falls off the regular grid.
    stitch_lut_cfg c = stitchtest::panorama_cfg(stitchtest::back_to_back_rig(), calibration, 1000, 500);
    camera_mesh_set set(c.stitch_projection_cfg, true);
    testing::internal::CaptureStdout();
    points.left_point[0].x = 0;
    points.right_point[0].x = 520;
    points.left_point[1].x = 480;
    points.right_point[1].x = 1000;
    // Held in a variable because the expected projections below need the same rays that built the
    // mesh.
    const std::vector<float> r = rays(c);
    ASSERT_EQ(generate_camera_meshes(&c.lut_input, &points, r.data(), set.meshes, overlap, 2), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(overlap[0][0].x, 0);
    EXPECT_EQ(overlap[0][1].x, 520);
    EXPECT_EQ(overlap[1][0].x, 480);
    EXPECT_EQ(overlap[1][1].x, 1000);

    // A region row of 34 points: columns 0, 16, ..., 512 and 519, each its ray's projection.
    std::string text;
    // Rebuilds one mesh row independently: it parses the calibration again and projects the rays
    // directly, without the mesh generation.
    ASSERT_TRUE(read_calibration_text(calibration.c_str(), text));
    stitchcommon::helix360_cal_file_for_mesh reader(stitchtest::kStitchDistance);
    ASSERT_EQ(reader.parse(text.data(), std::int32_t(text.size())), 0);
    // Mesh rows are 16 pixels apart, so row 5 samples y = 80.
    const int row = 5, y = 80;
    stitchcommon::point_set set_of_row(34, 3);
    for (int j = 0; j < 34; ++j) {
        // A 34th regular step would land on 16 * 33 = 528, outside the region, so the last point
        // sits on its final column, 520 - 1 = 519.
        const int x = j == 33 ? 519 : 16 * j;
        const float *ray = &r[(std::size_t(y) * 1000 + std::size_t(x)) * 3];
        set_of_row.row(j) << ray[0], ray[1], ray[2];
    }
    std::vector<stitchcommon::image_point_set> projected;
    ASSERT_EQ(reader.project_point_sets({set_of_row}, 0, false, {}, projected), 0);
    for (int j = 0; j < 34; ++j) {
        // Each point takes two integers, x then y, so point j of row 5 starts at 2 * (5 * 34 + j).
        EXPECT_EQ(set.meshes[0].data[2 * (row * 34 + j)], to_fixed_point(projected[0](j, 0))) << j;
        EXPECT_EQ(set.meshes[0].data[2 * (row * 34 + j) + 1], to_fixed_point(projected[0](j, 1))) << j;
    }

    // The seam's lengths: in camera 0 from its column of camera 1's start to its right edge, in
    // camera 1 from its left edge to its column of camera 0's end.
    int first = 0, second = 0;
    // sscanf matches from the first character, so the lengths must be the first thing printed.
    ASSERT_EQ(std::sscanf(console.c_str(), "overlap_length[0][0] = %d, overlap_length[0][1] = %d", &first, &second), 2)
        << console;
    EXPECT_GT(first, 20);
    EXPECT_GT(second, 20);
    // The file keeps just the larger of the seam's two lengths.
    EXPECT_EQ(read_file("tmp/src_overlap_length(for AWB).txt"),
              "src_overlap_length[0] = " + std::to_string(std::max(first, second)) + "\r\n");
}

TEST_F(MeshGeneration, FullMeshesAndTheirFiles)
{
    stitch_lut_cfg c = stitchtest::panorama_cfg(stitchtest::back_to_back_rig(), calibration, 1920, 1080);
    // With false the meshes cover the whole output instead of regions, which is why the calls
    // below pass null for both points and overlap.
    camera_mesh_set set(c.stitch_projection_cfg, false);
    // Columns 0, 16, ..., 1904 and 1919 make 121 points; rows 0, 16, ..., 1072 and 1079 make 69.
    ASSERT_EQ(set.meshes[0].points_per_row, 121);
    ASSERT_EQ(set.meshes[0].rows, 69);
    // Stale content, so the check after the run proves that full mode does not leave old lengths
    // behind.
    std::ofstream("tmp/src_overlap_length(for AWB).txt") << "old";
    testing::internal::CaptureStdout();
    ASSERT_EQ(generate_camera_meshes(&c.lut_input, nullptr, rays(c).data(), set.meshes, nullptr, 2), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("mesh width = 121, mesh height =69 \nsaved mesh file: ./tmp/stitch_tuning_lut_1.bin  "
                           "successed ! \n"),
              std::string::npos);
    for (int k = 0; k < 2; ++k) {
        const std::string bytes = read_file("tmp/stitch_tuning_lut_" + std::to_string(k) + ".bin");
        // 121 * 69 points of 8 bytes are 66792, plus the 100-byte header; these rows carry no
        // padding.
        ASSERT_EQ(bytes.size(), 100u + 121 * 69 * 8);
        std::uint32_t header[6];
        // Copies the words out rather than reading the character data through an integer pointer.
        std::memcpy(header, bytes.data(), sizeof header);
        EXPECT_EQ(std::vector<std::uint32_t>(header, header + 6), std::vector<std::uint32_t>({121, 69, 0, 0, 1920, 1080}));
        EXPECT_EQ(std::memcmp(bytes.data() + 100, set.meshes[k].data, 121 * 69 * 8), 0);
    }
    EXPECT_EQ(read_file("tmp/src_overlap_length(for AWB).txt"), "");

    // Without the tmp folder the meshes are still filled and the call succeeds.
    ASSERT_TRUE(QDir("tmp").removeRecursively());
    camera_mesh_set again(c.stitch_projection_cfg, false);
    testing::internal::CaptureStdout();
    ASSERT_EQ(generate_camera_meshes(&c.lut_input, nullptr, rays(c).data(), again.meshes, nullptr, 2), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Can not open file!\n"), std::string::npos);
    // The text is set although the call returned 0, so callers must judge by the result and not by
    // the presence of a message.
    EXPECT_STREQ(stitchcommon::last_error(), "Can not open file!\n");
    EXPECT_EQ(again.buffers, set.buffers);
}

TEST_F(MeshGeneration, AdjustmentsBypassAndTheirSwitch)
{
    camera_mesh_set plain(cfg.stitch_projection_cfg, true);
    ASSERT_EQ(run(cfg, plain), 0);

    // FineTuningEn 0: the adjustments are neither checked nor used.
    stitch_lut_cfg ignored = cfg;
    // With tuning on, the switch, yaw, pitch and both offsets would each be refused; only the roll
    // of 5 is in range.
    for (stitch_camera_adjust &a : ignored.lut_input.adjust)
        a = {7, 99999, -99999, 5, 1 << 30, -(1 << 30)};
    camera_mesh_set unused(cfg.stitch_projection_cfg, true);
    ASSERT_EQ(run(ignored, unused), 0);
    EXPECT_EQ(unused.buffers, plain.buffers);

    // Camera 0 shifted by 10 pixels to the right; camera 1 bypassed keeps its buffer.
    stitch_lut_cfg tuned = cfg;
    tuned.lut_input.FineTuningEn = 1;
    // 1000 hundredths are 10 pixels, or 160 units in the mesh's sixteenths.
    tuned.lut_input.adjust[0] = {1, 0, 0, 0, 1000, 0};
    tuned.lut_input.adjust[1] = {0, 0, 0, 0, 0, 0};
    camera_mesh_set adjusted(cfg.stitch_projection_cfg, true);
    // Marker values show whether a bypassed camera is written to: 0x7777 in its buffer and -5 in
    // its overlap. run() sets the points but not the overlap, so the -5 is still there when the
    // generation starts.
    std::fill(adjusted.buffers[1].begin(), adjusted.buffers[1].end(), 0x7777);
    overlap[1][0].x = overlap[1][1].x = -5;
    testing::internal::CaptureStdout();
    ASSERT_EQ(run(tuned, adjusted), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Bypass lut generation and fine tuning for camera: 1\n"),
              std::string::npos);
    EXPECT_TRUE(std::all_of(adjusted.buffers[1].begin(), adjusted.buffers[1].end(), [](int v) { return v == 0x7777; }));
    EXPECT_EQ(overlap[1][0].x, -5);
    int shifted = 0;
    // Steps by two because x and y alternate. The filter keeps x between 0 and 900 pixels, so a
    // shifted point still lies inside the 960-pixel image.
    for (std::size_t k = 0; k < plain.buffers[0].size(); k += 2)
        if (plain.buffers[0][k] > 0 && plain.buffers[0][k] < 16 * 900) {
            EXPECT_EQ(adjusted.buffers[0][k], plain.buffers[0][k] + 160) << k;
            EXPECT_EQ(adjusted.buffers[0][k + 1], plain.buffers[0][k + 1]) << k;
            ++shifted;
        }
    // Guards against an empty comparison, should the filter let too few points through.
    EXPECT_GT(shifted, 100);
}

TEST_F(MeshGeneration, LongCalibrationFilesEndAtALine)
{
    // The calibration, then comment lines past 23 KB.
    std::string text = read_file(calibration);
    // Each line adds 2 + 70 + 2 = 74 bytes until the text reaches 23552, past the 22528 named in
    // the warning. The calibration stands first, so the cut falls among the comments.
    while (text.size() < 23 * 1024)
        text += "# " + std::string(70, 'x') + "\r\n";
    std::ofstream(work.FilePath("long.cal").toStdString(), std::ios::binary) << text;
    std::string read;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(read_calibration_text(work.FilePath("long.cal").toUtf8().constData(), read));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("longer than 22528 characters"), std::string::npos);
    ASSERT_LE(read.size(), kCalibrationTextLimit);
    // The text is a prefix of the file ending in a whole line, so it may be somewhat shorter than
    // the limit.
    EXPECT_EQ(read.back(), '\n');
    EXPECT_TRUE(read == text.substr(0, read.size()));

    camera_mesh_set plain(cfg.stitch_projection_cfg, true), padded(cfg.stitch_projection_cfg, true);
    ASSERT_EQ(run(cfg, plain), 0);
    const std::string long_file = work.FilePath("long.cal").toStdString();
    stitch_lut_cfg c = cfg;
    c.lut_input.cal_file = long_file.c_str();
    testing::internal::CaptureStdout();
    ASSERT_EQ(run(c, padded), 0);
    testing::internal::GetCapturedStdout();
    // Losing only comment lines must not change a single mesh value.
    EXPECT_EQ(padded.buffers, plain.buffers);

    // A camera line cut by the limit is left out, never read as a shorter value.
    std::string cut(kCalibrationTextLimit - 20, '#');
    cut += "\r\n" + read_file(calibration);
    std::ofstream(long_file, std::ios::binary | std::ios::trunc) << cut;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(read_calibration_text(long_file.c_str(), read));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(read.size(), kCalibrationTextLimit - 18);
    EXPECT_TRUE(read == std::string(kCalibrationTextLimit - 20, '#') + "\r\n");
}

namespace {

// stitch_lut_generate of a rig's calibration into the work folder.
class LutGeneration : public MeshGeneration
{
protected:
    // Writes the rig's calibration, sets one region per entry of left and right, and runs the full
    // call. The results stay in out, buffers and console for the test to inspect, and each call
    // replaces them.
    int generate(const rigrender::Rig &rig, const std::vector<int> &left, const std::vector<int> &right, int width,
                 int height, const std::string &folder = ".")
    {
        const std::string path = rig_file(rig, "lut_rig.cal");
        stitch_lut_cfg c = stitchtest::panorama_cfg(rig, path, width, height);
        stitch_lut_points p{};
        for (std::size_t k = 0; k < left.size(); ++k) {
            p.left_point[k].x = left[k];
            p.right_point[k].x = right[k];
        }
        // A fresh output leaves zeros for unused cameras, which the tests compare as well.
        out = stitch_lut_output{};
        // Each buffer is sized for a mesh of the whole output, so any region inside it fits. The
        // vectors must be in place before their addresses are stored in out, as resizing them
        // later would invalidate those pointers.
        buffers.assign(left.size(), std::vector<std::int32_t>(std::size_t(mesh_points(width, 16)) * mesh_points(height, 16) * 2));
        for (std::size_t k = 0; k < left.size(); ++k)
            out.lut[k].data = buffers[k].data();
        stitchcommon::set_last_error("%s", "");
        // The capture starts and ends in here, so a test must not wrap generate() in a capture of
        // its own.
        testing::internal::CaptureStdout();
        const int result = stitch_lut_generate(&c, &p, &out, folder.c_str());
        console = testing::internal::GetCapturedStdout();
        return result;
    }

    // Flattens the edges camera by camera, left then right, into eight numbers.
    std::vector<int> overlaps() const
    {
        std::vector<int> x;
        for (int k = 0; k < 4; ++k)
            for (int e = 0; e < 2; ++e)
                x.push_back(out.overlap[k][e].x);
        return x;
    }

    stitch_lut_output out{};
    std::vector<std::vector<std::int32_t>> buffers;
    std::string console;
};

} // namespace

TEST_F(LutGeneration, TwoCamerasOfA4KPanorama)
{
    ASSERT_EQ(generate(stitchtest::back_to_back_rig(), {0, 1800}, {2100, 3840}, 3840, 1920), 0)
        << stitchcommon::last_error();
    // Widths are right minus left: 2100 - 0 and 3840 - 1800 = 2040.
    EXPECT_EQ(out.lut[0].width, 2100u);
    EXPECT_EQ(out.lut[1].width, 2040u);
    // Columns 0, 16, ..., 2096 are 132 points, and the last column, 2099, makes 133.
    EXPECT_EQ(out.lut[0].points_per_row, 133u);
    EXPECT_EQ(out.lut[0].rows, 121u);
    EXPECT_EQ(out.lut[0].data_size, 121u * 133 * 8);
    EXPECT_EQ(out.lut[0].src_width, 960u);
    EXPECT_EQ(out.lut[1].height, 1920u);
    // The rewritten values are in each region's own columns. Camera 0 gets 1800, where camera 1
    // begins; camera 1 gets 2100 - 1800 = 300, where camera 0 ends, and its own width of 2040.
    EXPECT_EQ(overlaps(), std::vector<int>({0, 1800, 300, 2040, 0, 0, 0, 0}));
    EXPECT_EQ(kz_gdc_get_lut_buf_stride(2100, 0), 1072u);
    // A row of 133 points is 1064 bytes, padded to the stride of 1072.
    EXPECT_EQ(std::filesystem::file_size("stitch_lut0.bin"), 100u + 121 * 1072);
    EXPECT_EQ(std::filesystem::file_size("stitch_lut1.bin"), 100u + 121 * kz_gdc_get_lut_buf_stride(2040, 0));
    // The console shows both stages: first panorama columns, then the region's own.
    EXPECT_NE(console.find("after lutgen: overlap[1][0].x:1800, overlap[1][1].x:3840 \n"), std::string::npos);
    EXPECT_NE(console.find("after reorganize: overlap[1][0].x:300, overlap[1][1].x:2040 \n"), std::string::npos);
}

TEST_F(LutGeneration, ThreeCamerasRewriteTheirOverlaps)
{
    ASSERT_EQ(generate(rigrender::Rig::fisheye3(), {0, 1200, 2400}, {1400, 2600, 3840}, 3840, 1920), 0)
        << stitchcommon::last_error();
    // The middle camera has a seam on each side: camera 0 ends at 1400 - 1200 = 200 and camera 2
    // begins at 2400 - 1200 = 1200. Camera 2 gets 2600 - 2400 = 200 and its width, 3840 - 2400 =
    // 1440.
    EXPECT_EQ(overlaps(), std::vector<int>({0, 1200, 200, 1200, 200, 1440, 0, 0}));
    EXPECT_EQ(out.lut[2].width, 1440u);
}

TEST_F(LutGeneration, PointChecksInTheirOrder)
{
    struct Case {
        std::vector<int> left, right;
        std::string text;
    };
    // Some cases break two rules to fix the order: the first has an odd 1201 and a start of 2, and
    // the odd number is reported. In the fifth, a region of 62 columns also ends before its
    // neighbour starts, and the width is reported.
    const Case cases[] = {
        {{2, 1201}, {1400, 2048}, "left_point or right_point must be even number!\n"},
        {{2, 1200}, {1400, 2048}, "left_point[0].x must be equal to 0!\n"},
        {{0, 1200}, {1400, 2046}, "right_point[1].x must be equal to dst_size.width(2048)!\n"},
        {{0, 1986}, {1990, 2048}, "left_point[1].x must be smaller than right_point[1].x! right_point[1].x - "
                                  "left_point[1].x must >= 64.\n"},
        {{0, 1000}, {62, 2048}, "left_point[0].x must be smaller than right_point[0].x! right_point[0].x - "
                                "left_point[0].x must >= 64.\n"},
        {{0, 1000}, {998, 2048}, "right_point[0].x must be larger than left_point[1].x!\n"},
        {{0, 0}, {1000, 2048}, "left_point[0].x must be smaller than left_point[1].x!\n"},
        {{0, 100}, {2048, 2048}, "right_point[0].x must be smaller than right_point[1].x!\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(generate(stitchtest::back_to_back_rig(), c.left, c.right, 2048, 1024), -1);
        EXPECT_EQ(stitchcommon::last_error(), c.text);
        // The cases share one folder, so the passing call has to come after this loop: its LUT
        // file would make the check fail.
        EXPECT_FALSE(QFile::exists("stitch_lut0.bin"));
    }
    // A region of exactly 64 columns passes.
    EXPECT_EQ(generate(stitchtest::back_to_back_rig(), {0, 32}, {64, 2048}, 2048, 1024), 0) << stitchcommon::last_error();
    // The points are columns 0, 16, 32, 48 and 63.
    EXPECT_EQ(out.lut[0].points_per_row, 5u);
}

TEST_F(LutGeneration, FailuresOfTheCall)
{
    // LUT files that cannot be written fail the call.
    EXPECT_EQ(generate(stitchtest::back_to_back_rig(), {0, 1000}, {1100, 2048}, 2048, 1024, "missing"), -1);
    EXPECT_NE(std::string(stitchcommon::last_error()).find("Can not open file! FileName = missing/stitch_lut0.bin"),
              std::string::npos)
        << stitchcommon::last_error();
    // The failure is printed as well as kept as the last error.
    EXPECT_NE(console.find("Can not open file! FileName = "), std::string::npos);
    // An invalid projection block or calibration.
    stitch_lut_cfg c = cfg;
    c.stitch_projection_cfg.PrjMode = 3;
    stitch_lut_points p = {};
    // The output still carries the buffer pointers set by the generate() call above.
    EXPECT_EQ(stitch_lut_generate(&c, &p, &out, "."), -1);
    EXPECT_EQ(stitch_lut_generate(&cfg, &p, &out, nullptr), -1);
    c = cfg;
    c.lut_input.enType = 5;
    // Valid regions for the 512-wide output, so that the type is the only thing left to refuse.
    p.right_point[0].x = 272;
    p.left_point[1].x = 240;
    p.right_point[1].x = 512;
    // The mesh generation gives 5 for a bad type, but this call reports -1; the detail survives
    // only in the error text.
    EXPECT_EQ(stitch_lut_generate(&c, &p, &out, "."), -1);
    EXPECT_STREQ(stitchcommon::last_error(), "type must be AVS_TYPE_AVSP, got: 5");
}
