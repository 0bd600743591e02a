// Stitching distances and calibration files that cannot give a mesh, through the two
// calibration-driven entry points: each fails with its text and leaves the files of an earlier
// run as they were.

#include "RigStitchSupport.h"

#include "camera_mesh.h"

#include "WorkFolder.h"
#include "last_error.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

using namespace stitchtest;

namespace {

constexpr int kWidth = 512, kHeight = 256;

// A file that cannot be opened reads as an empty string, so comparing with an earlier text also
// notices a deleted file. Binary mode keeps the line ends as they are.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are in the file before the code under test opens it.
void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The calibration text with the token key:... of the last parameter line (camera 1) replaced
// by replacement (nothing removes it).
std::string with_token(std::string text, const std::string &key, const std::string &replacement)
{
    // The search from the end finds the last line's token. The space before and the colon after
    // the key keep a short one such as L from matching inside a longer token.
    const std::size_t at = text.rfind(" " + key + ":");
    EXPECT_NE(at, std::string::npos) << key;
    // Starts behind the token's own leading space, which would otherwise end the search at once.
    // For the last token of a text without a line end the result is npos, and replace then runs to
    // the end of the text.
    const std::size_t end = text.find_first_of(" \r\n", at + 1);
    // The leading space goes with the token and comes back with a replacement: " H_0:5" becomes "
    // H_0:nan", or nothing at all when the token is removed.
    return text.replace(at, end - at, replacement.empty() ? "" : " " + replacement);
}

// One fault and the error text it must give. A case may change the input, the calibration text or
// both: the project cases need the other enType as well as their own file.
struct BadCase {
    std::string name;
    std::function<void(lut_input &)> change; // the input, when the calibration is kept
    std::string calibration;                 // the calibration text, when not empty
    std::string text;
};

class BadCalibration : public ::testing::Test
{
protected:
    // Makes the tmp folder that the tests place earlier files in, and keeps the intact calibration
    // text. cases() cuts its variants from that text, so it can be called only after this has run.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(work.Path()).mkdir("tmp"));
        calibration = write_calibration(back_to_back_rig(), work.Path().toStdString(), "rig.cal");
        good_text = read_file(calibration);
        cfg = panorama_cfg(back_to_back_rig(), calibration, kWidth, kHeight);
    }

    std::vector<BadCase> cases() const
    {
        // The lambdas below take these by value, since they are stored in the returned cases and
        // run after this method has ended.
        const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
        const auto ptgui = [](lut_input &i) { i.enType = AVS_TYPE_PTGUI; };
        // A project of the rig's two fisheyes whose second image line is the case's.
        const auto project = [](const std::string &second_line) {
            return "p w512 h256 f2 v360\ni w960 h720 f3 v200 y-90 p0 r0\n" + second_line;
        };
        // The texts show how far each case gets. A token that is no number is reported with its
        // line, a missing or out-of-range parameter with its camera alone, and a mesh fault
        // without the loading prefix because the file was accepted. C_1 shows the difference: 1e12
        // exceeds the limit of 1e9 and fails while loading, while 1e8 passes it and fails on the
        // mesh.
        return {
            {"nan distance", [=](lut_input &i) { i.stitch_distance = nan; }, "",
             "stitch_distance must be [0.5, 10000], got: nan"},
            {"infinite distance", [=](lut_input &i) { i.stitch_distance = inf; }, "",
             "stitch_distance must be [0.5, 10000], got: inf"},
            {"negative infinite distance", [=](lut_input &i) { i.stitch_distance = -inf; }, "",
             "stitch_distance must be [0.5, 10000], got: -inf"},
            {"no H_0", nullptr, with_token(good_text, "H_0", ""),
             "Loading Calibration data failed: camera 1 has no parameter H_0"},
            {"no V_2", nullptr, with_token(good_text, "V_2", ""),
             "Loading Calibration data failed: camera 1 has no parameter V_2"},
            {"no L", nullptr, with_token(good_text, "L", ""),
             "Loading Calibration data failed: camera 1 has no parameter L"},
            {"H_0 nan", nullptr, with_token(good_text, "H_0", "H_0:nan"),
             "Loading Calibration data failed: line 4: camera 1 H_0 'nan' is not a number"},
            {"C_1 inf", nullptr, with_token(good_text, "C_1", "C_1:inf"),
             "Loading Calibration data failed: line 4: camera 1 C_1 'inf' is not a number"},
            {"A_th beyond double", nullptr, with_token(good_text, "A_th", "A_th:1e999"),
             "Loading Calibration data failed: line 4: camera 1 A_th '1e999' is not a number"},
            {"rho_0 empty", nullptr, with_token(good_text, "rho_0", "rho_0:"),
             "Loading Calibration data failed: line 4: camera 1 rho_0 '' is not a number"},
            {"C_1 followed by junk", nullptr, with_token(good_text, "C_1", "C_1:0abc"),
             "Loading Calibration data failed: line 4: camera 1 C_1 '0abc' is not a number"},
            {"H_0 with a thousands separator", nullptr, with_token(good_text, "H_0", "H_0:1,400.5"),
             "Loading Calibration data failed: line 4: camera 1 H_0 '1,400.5' is not a number"},
            // Finite values no lens has.
            {"C_1 huge", nullptr, with_token(good_text, "C_1", "C_1:1e12"),
             "Loading Calibration data failed: camera 1 parameter C_1 is 1e+12, beyond a centre coordinate (1e+09 at "
             "most)"},
            {"rho_1 huge", nullptr, with_token(good_text, "rho_1", "rho_1:1e12"),
             "Loading Calibration data failed: camera 1 parameter rho_1 is 1e+12, beyond a radial term (1000 at most)"},
            {"O_th huge", nullptr, with_token(good_text, "O_th", "O_th:1e300"),
             "Loading Calibration data failed: camera 1 parameter O_th is 1e+300, beyond an angle (25.1327 at most)"},
            // A mesh that cannot serve.
            {"C_1 far off", nullptr, with_token(good_text, "C_1", "C_1:1e8"),
             "the mesh of camera 1 cannot serve: none of its positions lies in the 960x720 frame"},
            {"project without a field of view", ptgui, project("i w960 h720 f3 vnan y90 p0 r0\n"),
             "Loading Calibration data failed: line 3: camera 1 parameter v 'nan' is not a number"},
            {"project with a field of view of 0", ptgui, project("i w960 h720 f3 v0 y90 p0 r0\n"),
             "Loading Calibration data failed: camera 1 parameter v must be in (0, 360] degrees, got: 0.000000"},
            {"project with a huge radial term", ptgui, project("i w960 h720 f3 v200 y90 p0 r0 b1e10\n"),
             "the mesh of camera 1 cannot serve: none of its positions lies in the 960x720 frame"},
            {"project with a huge shift", ptgui, project("i w960 h720 f3 v200 y90 p0 r0 d1e308\n"),
             "the mesh of camera 1 cannot serve: none of its positions lies in the 960x720 frame"},
        };
    }

    // The case's text; a calibration fault names the file after it.
    std::string expected_text(const BadCase &c) const
    {
        // Distance and mesh faults come back unchanged, as they do not concern the file's text. A
        // loading fault gets ", in " and the path of rig.cal appended.
        const std::string loading = "Loading Calibration data failed: ";
        return c.text.compare(0, loading.size(), loading) == 0 ? c.text + ", in " + calibration : c.text;
    }

    // cfg with the case applied; the calibration file rewritten when the case brings one.
    stitch_lut_cfg apply(const BadCase &c)
    {
        // Written for each case, even one that changes just the input, so that the faulty file of
        // the case before does not stay in place.
        write_file(calibration, c.calibration.empty() ? good_text : c.calibration);
        // Changes go to a copy, so cfg stays intact for the next case and for the final good run.
        // The copy holds the same cal_file pointer and therefore reads the file just written.
        stitch_lut_cfg changed = cfg;
        // Cases built with nullptr hold an empty function, and calling that would throw.
        if (c.change)
            c.change(changed.lut_input);
        return changed;
    }

    WorkFolder work;
    // Path of the one calibration file, which apply() rewrites in place.
    std::string calibration;
    std::string good_text;
    stitch_lut_cfg cfg{};
};

} // namespace

TEST_F(BadCalibration, LutGenerationFailsAndKeepsTheEarlierFiles)
{
    stitch_lut_points points{};
    // Camera 0 covers columns 0 to 271 and camera 1 columns 240 to 511, so they share the 32
    // columns 240 to 271.
    points.right_point[0].x = 272;
    points.left_point[1].x = 240;
    points.right_point[1].x = kWidth;
    // Two values for each point of a mesh over the whole output, which is more than either
    // camera's narrower part needs.
    const std::size_t capacity = std::size_t(stitchtune::mesh_points(kWidth, 16)) * stitchtune::mesh_points(kHeight, 16) * 2;
    // Filled with 7 so that a write into a buffer can be told from its starting state.
    std::vector<std::int32_t> buffers[2] = {std::vector<std::int32_t>(capacity, 7), std::vector<std::int32_t>(capacity, 7)};
    const std::string folder = work.Path().toStdString();
    const std::string lut0 = folder + "/stitch_lut0.bin", lut1 = folder + "/stitch_lut1.bin";
    const std::string lengths = folder + "/tmp/src_overlap_length(for AWB).txt";

    for (const BadCase &c : cases()) {
        SCOPED_TRACE(c.name);
        // The earlier files are laid down again for each case, so a case that overwrites one does
        // not make the following cases fail too.
        write_file(lut0, "earlier 0");
        write_file(lut1, "earlier 1");
        write_file(lengths, "earlier lengths");
        stitch_lut_cfg changed = apply(c);
        stitch_lut_output out{};
        out.lut[0].data = buffers[0].data();
        out.lut[1].data = buffers[1].data();
        // The text is set anew before the call, so that one left by the case before cannot pass
        // for this one's. The last two cases expect the same text and could not be told apart
        // otherwise.
        stitchcommon::set_last_error("%s", "");
        testing::internal::CaptureStdout();
        EXPECT_EQ(stitch_lut_generate(&changed, &points, &out, folder.c_str()), -1);
        testing::internal::GetCapturedStdout();
        // 256 bytes is the least the service asks of its caller.
        char text[256];
        ASSERT_EQ(mpi_stitch_get_debug_info(text), 0);
        EXPECT_EQ(std::string(text), expected_text(c));
        // In the calibration cases camera 0 is intact, so its file and buffer would be the first
        // to show output written before all meshes were accepted.
        EXPECT_EQ(read_file(lut0), "earlier 0");
        EXPECT_EQ(read_file(lut1), "earlier 1");
        EXPECT_EQ(read_file(lengths), "earlier lengths");
        EXPECT_EQ(buffers[0], std::vector<std::int32_t>(capacity, 7));
    }

    // The intact calibration still gives its LUTs.
    write_file(calibration, good_text);
    // The same points and buffers now succeed, which shows that the failures above came from the
    // cases and not from this set-up.
    stitch_lut_output out{};
    out.lut[0].data = buffers[0].data();
    out.lut[1].data = buffers[1].data();
    testing::internal::CaptureStdout();
    EXPECT_EQ(stitch_lut_generate(&cfg, &points, &out, folder.c_str()), 0) << stitchcommon::last_error();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(read_file(lut0), "earlier 0");
}

// No camera frames are laid down. stitch_tuning makes its meshes before it reads frames, so a case
// that got past its mesh would end with a different text.
TEST_F(BadCalibration, TuningFailsWithoutWritingItsImages)
{
    const std::string folder = work.Path().toStdString();
    const std::string average = folder + "/average.png";
    const std::string mesh0 = folder + "/tmp/stitch_tuning_lut_0.bin";
    for (const BadCase &c : cases()) {
        SCOPED_TRACE(c.name);
        write_file(average, "earlier average");
        write_file(mesh0, "earlier mesh");
        stitch_lut_cfg changed = apply(c);
        stitchcommon::set_last_error("%s", "");
        testing::internal::CaptureStdout();
        EXPECT_EQ(stitch_tuning(&changed, 3, (folder + "/cam").c_str(), average.c_str()), -1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string(stitchcommon::last_error()), expected_text(c));
        EXPECT_EQ(read_file(average), "earlier average");
        EXPECT_EQ(read_file(mesh0), "earlier mesh");
        // stitch_tuning writes to ./tmp, so this check counts on the work folder being the current
        // directory.
        EXPECT_FALSE(QFile::exists(work.FilePath("tmp/camera0_transform.jpg")));
    }
}
