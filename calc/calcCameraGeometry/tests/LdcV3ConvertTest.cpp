// LDC v3 conversion of generated lens tables, its data checks, and the firmware parameters.

#include "camera_calib.h"
#include "gdc_ldc.h"
#include "ldc_final_scale.h"

#include "LensTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace camgeomtest;

namespace {

// Converts generated lens tables to LDC attributes, turns attributes into firmware parameters, and
// checks values, return codes and messages at both stages. A Conversion owns a table, an input
// that points into it and an output, so a test can alter any of them before Run. Many tests first
// fill the outputs with a byte pattern, which then shows whether a refused call wrote anything.
// The firmware tests start from BarrelAttributes and change a few fields. Notes and some error
// texts go to standard output, so those tests capture it around the call.
struct Conversion {
    LensTable table;
    camera_calib_ldcv3_intrinsic_param in{};
    camera_calib_dis_param out{};

    // The pointers refer to the member copy, not to the argument, so a temporary table may be
    // passed. A copied Conversion would still point into the vectors of the one it was copied
    // from.
    Conversion(const LensTable &t, double pixelSize, uint32_t w = 1920, uint32_t h = 1080) : table(t)
    {
        in.heights = table.heights.data();
        in.angles = table.angles.data();
        in.count = static_cast<int32_t>(table.heights.size());
        in.pixel_size = pixelSize;
        in.image_width = w;
        in.image_height = h;
    }
    // Returns 0 for a converted lens, 10 for a data error or a scale that does not converge, and 1
    // for a missing pointer.
    int Run() { return camera_calib_convert_ldcv3_para(&in, &out); }
};

// The full text, final line break included: some tests compare the whole message with it, another
// only the beginning.
const char kDataError[] = "ERROR: wrong txt data file or repeat height data. please check!\n";

} // namespace

TEST(LdcV3Conversion, AGeneratedTableGivesItsLens)
{
    Conversion c(MakeLensTable(1.8, -0.12345, 0.01234, 60.0, 120), 2.0);
    ASSERT_EQ(0, c.Run()) << c.out.message;
    EXPECT_EQ(90000, c.out.focal_len_x); // round(1.8 x 100000 / 2.0)
    EXPECT_EQ(90000, c.out.focal_len_y);
    // The centre is half the image in hundredths of a pixel: 1920 / 2 x 100 = 96000 and 1080 / 2 x
    // 100 = 54000.
    EXPECT_EQ(96000, c.out.coord_shift_x);
    EXPECT_EQ(54000, c.out.coord_shift_y);
    // The ratios are the table's coefficients times 100000, relative to the first one: -0.12345
    // becomes -12345 and 0.01234 becomes 1234.
    const int32_t row[4] = {100000, -12345, 1234, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row[i], c.out.src_calibration_ratio[i]) << i;
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(0, c.out.src_calibration_ratio[i]);
    for (int v : c.out.dst_calibration_ratio)
        EXPECT_EQ(0, v);
    EXPECT_EQ(0, c.out.max_du);
    EXPECT_STREQ("", c.out.message);
}

TEST(LdcV3Conversion, DataErrorsWriteOnlyTheMessage)
{
    // Each table breaks one rule: at least four rows, distinct heights, no zero, no more rows than
    // allowed, finite numbers. Heights are distinct by magnitude, so -2.0 and 2.0 count as a
    // repeat.
    struct Case {
        const char *what;
        std::vector<double> heights;
        std::vector<double> angles;
    };
    const LensTable big = MakeLensTable(1.8, -0.1, 0.0, 60.0, 1001);
    const Case cases[] = {
        {"three rows", {1.0, 2.0, 3.0}, {10, 20, 30}},
        {"a repeat", {1.0, 2.0, 2.0, 3.0}, {10, 20, 25, 30}},
        {"a repeat of the mirror image", {1.0, -2.0, 2.0, 3.0}, {10, -20, 25, 30}},
        {"a zero height", {1.0, 2.0, 0.0, 3.0, 4.0}, {10, 20, 25, 30, 40}},
        {"1001 rows", big.heights, big.angles},
        {"a height that is no number", {1.0, NAN, 2.0, 3.0}, {10, 20, 25, 30}},
    };
    for (const Case &k : cases) {
        Conversion c({k.heights, k.angles}, 2.0);
        // Every byte is 0x33, so an int the conversion did not write reads 0x33333333.
        memset(&c.out, 0x33, sizeof(c.out));
        EXPECT_EQ(10, c.Run()) << k.what;
        EXPECT_STREQ(kDataError, c.out.message) << k.what;
        EXPECT_EQ(0x33333333, c.out.focal_len_x) << k.what;
    }
    Conversion none(MakeLensTable(1.8, -0.1, 0.0, 60.0, 10), 2.0);
    // The arrays stay valid here; the count alone must cause the refusal.
    for (int count : {0, -1}) {
        none.in.count = count;
        EXPECT_EQ(10, none.Run()) << count;
    }
    Conversion four({{1.0, 2.0, 3.0, 4.0}, {10, 20, 30, 40}}, 2.0);
    // The return code is left open, since four rows only have to get past the data checks. The
    // output started as zeros, so a nonzero focal length shows that the conversion went on to
    // write its results.
    four.Run();
    EXPECT_STRNE(kDataError, four.out.message) << "four distinct heights proceed";
    EXPECT_NE(0, four.out.focal_len_x);
}

// A lens images an angle on its own side of the axis: a height of the other sign than its angle is
// a data error naming the sample; mirrored samples (both signs turned) give the lens as it is.
TEST(LdcV3Conversion, AHeightOfTheOtherSignThanItsAngleIsADataError)
{
    const LensTable sheet = MakeLensTable(1.8, -0.12345, 0.01234, 60.0, 120);
    LensTable oneTurned = sheet, allTurned = sheet;
    // Only the height is negated. Its angle keeps its sign, and that disagreement is what the
    // check looks for.
    oneTurned.heights[3] = -oneTurned.heights[3];
    for (double &h : allTurned.heights)
        h = -h;
    // With every height turned, the message names sample 0: the first one that disagrees is
    // reported.
    const struct {
        const LensTable &table;
        const char *named;
    } turned[] = {{oneTurned, "height 3 ("}, {allTurned, "height 0 ("}};
    for (const auto &t : turned) {
        Conversion c(t.table, 2.0);
        memset(&c.out, 0x33, sizeof(c.out));
        EXPECT_EQ(10, c.Run());
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // message begins with the general data error, with the sample's details after it.
        EXPECT_EQ(0, std::string(c.out.message).rfind(kDataError, 0)) << c.out.message;
        EXPECT_NE(std::string::npos, std::string(c.out.message).find(t.named))
            << c.out.message;
        EXPECT_NE(std::string::npos, std::string(c.out.message).find("has the other sign than tan(angle"));
        EXPECT_EQ(0x33333333, c.out.focal_len_x);
    }

    Conversion whole(sheet, 2.0);
    ASSERT_EQ(0, whole.Run()) << whole.out.message;
    LensTable mirrored = sheet;
    // Turns every second sample, 60 of the 120, in both height and angle. Each remains a point of
    // the same lens, so the fit must not change.
    for (std::size_t i = 0; i < mirrored.heights.size(); i += 2) {
        mirrored.heights[i] = -mirrored.heights[i];
        mirrored.angles[i] = -mirrored.angles[i];
    }
    Conversion mirror(mirrored, 2.0);
    ASSERT_EQ(0, mirror.Run()) << mirror.out.message;
    // Compares every byte of the outputs, message included, so even a difference of one unit in a
    // ratio would show.
    EXPECT_EQ(0, std::memcmp(&whole.out, &mirror.out, sizeof(whole.out)));
}

// Pixel sizes and image sizes no camera has are data errors that name the field.
TEST(LdcV3Conversion, UnrepresentableAttributesAreDataErrors)
{
    // The fields are checked in order and the first fault is reported: with both sizes 0 only
    // image_width is named. A height of -1080 arrives as 4294967296 - 1080 = 4294966216.
    const struct {
        const char *what;
        double pixelSize;
        uint32_t width, height;
        const char *fault;
    } cases[] = {
        {"NaN pixel size", NAN, 1920, 1080, "pixel_size = nan, allowed a finite number above 0"},
        {"infinite pixel size", INFINITY, 1920, 1080, "pixel_size = inf, allowed a finite number above 0"},
        {"-inf pixel size", -INFINITY, 1920, 1080, "pixel_size = -inf, allowed a finite number above 0"},
        {"zero pixel size", 0.0, 1920, 1080, "pixel_size = 0, allowed a finite number above 0"},
        {"negative pixel size", -2.0, 1920, 1080, "pixel_size = -2, allowed a finite number above 0"},
        {"an image too wide for its centre", 2.0, 0xffffffffu, 1080, "image_width = 4294967295, allowed 1..8191"},
        {"no image", 2.0, 0, 0, "image_width = 0, allowed 1..8191"},
        {"a negative height", 2.0, 1920, uint32_t(-1080), "image_height = 4294966216, allowed 1..8191"},
    };
    for (const auto &k : cases) {
        Conversion c(MakeLensTable(1.8, -0.1, 0.0, 60.0, 50), k.pixelSize, k.width, k.height);
        memset(&c.out, 0x33, sizeof(c.out));
        testing::internal::CaptureStdout();
        EXPECT_EQ(10, c.Run()) << k.what;
        const std::string printed = testing::internal::GetCapturedStdout();
        // The same fault text appears twice, printed after the function's name and stored in the
        // message after a general heading; both are compared in full, so a change of wording must
        // be made here as well.
        EXPECT_EQ(printed, std::string("camera_calib_convert_ldcv3_para: ") + k.fault + "\n") << k.what;
        EXPECT_EQ(std::string("ERROR: invalid lens calibration parameters: ") + k.fault + "\n", c.out.message)
            << k.what;
        EXPECT_EQ(0x33333333, c.out.focal_len_x) << k.what;
        EXPECT_EQ(0x33333333, c.out.coord_shift_x) << k.what;
    }
    // A pitch so small that the focal length overflows its field.
    Conversion c(MakeLensTable(1.8, -0.1, 0.0, 60.0, 50), 1e-300);
    memset(&c.out, 0x33, sizeof(c.out));
    testing::internal::CaptureStdout();
    EXPECT_EQ(10, c.Run());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "camera_calib_convert_ldcv3_para: the fitted lens, the pixel size or the image size is out of range!\n");
    // 1.8 x 100000 / 1e-300 = 1.8e+305 is still a finite double and the pixel size is above 0, so
    // the check of the inputs passes and the range check on the result refuses it.
    EXPECT_STREQ("ERROR: invalid lens calibration parameters: pixel_size = 1e-300 gives the focal length 1.8e+305 "
                 "(hundredths of a pixel), past 32 bits\n",
                 c.out.message);
    EXPECT_EQ(0x33333333, c.out.focal_len_x);
}

TEST(LdcV3Conversion, MissingColumnsAreRefusedUntouched)
{
    Conversion c(MakeLensTable(1.8, -0.1, 0.0, 60.0, 10), 2.0);
    memset(&c.out, 0x44, sizeof(c.out));
    c.in.angles = nullptr;
    EXPECT_EQ(1, c.Run());
    // Restored so that the second call lacks the heights alone.
    c.in.angles = c.table.angles.data();
    c.in.heights = nullptr;
    EXPECT_EQ(1, c.Run());
    EXPECT_EQ(0x44444444, c.out.focal_len_x);
    // A missing pointer returns 1 without writing even the message, unlike a data error, which
    // returns 10 and explains itself.
    EXPECT_EQ(0x44, static_cast<unsigned char>(c.out.message[0]));
    EXPECT_EQ(1, camera_calib_convert_ldcv3_para(nullptr, &c.out));
}

TEST(LdcV3Conversion, PixelSizeClampAndImageCentre)
{
    // A fitted A1 of 12 is clamped to 10 for the focal length; the ratios are still divided by 12.
    Conversion longLens(MakeLensTable(12.0, -0.05, 0.002, 30.0, 60), 4.0);
    longLens.Run();
    // 10 x 100000 / 4.0 = 250000; without the clamp it would be 300000.
    EXPECT_EQ(250000, longLens.out.focal_len_x);
    // Dividing by the clamped 10 would give -6000 here.
    EXPECT_EQ(-5000, longLens.out.src_calibration_ratio[1]);
    EXPECT_EQ(200, longLens.out.src_calibration_ratio[2]);

    Conversion odd(MakeLensTable(1.8, -0.1, 0.0, 60.0, 50), 2.0, 1921, 1081);
    odd.Run();
    // Half of 1921 is 960.5, which is 96050 in hundredths; halving as an integer would lose the
    // 50.
    EXPECT_EQ(96050, odd.out.coord_shift_x);
    EXPECT_EQ(54050, odd.out.coord_shift_y);
}

TEST(LdcV3Conversion, AFocalLengthOfZeroOrBelowIsRefused)
{
    const gdc_comm_cfg comm{1920, 1080};
    gdc_ldc_v3_attr attr{};
    // focal_len_x keeps its zero from the initialiser, so the refusal comes from one axis while
    // the other is valid.
    attr.focal_len_y = 100000;
    gdc_fw_comm_param fwComm{};
    gdc_fw_ldc_exp_param fw{};
    EXPECT_EQ(-1, gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw));
    // A null pointer returns 1, which tells it apart from the -1 of an attribute that is refused.
    EXPECT_EQ(1, gdc_ldc_exp_cfg(&comm, nullptr, &fwComm, &fw));
    EXPECT_EQ(1, mpi_gdc_add_ldc_v3_task(nullptr, nullptr));
}

TEST(LdcV3Conversion, ALensTheBorderCannotReachDoesNotConverge)
{
    // So strong a barrel for its field that the corrected border never reaches the source border.
    Conversion c(MakeLensTable(1.8, -0.3, 0.0, 45.0, 80), 2.0);
    memset(&c.out, 0x33, sizeof(c.out));
    EXPECT_EQ(10, c.Run());
    EXPECT_STREQ("ERROR: scale cannot converged. please check lens calibration parameters (pixelsize, image HW or "
                 "txt data file)\n\n",
                 c.out.message);
    EXPECT_EQ(0x33333333, c.out.focal_len_x); // the numbers stay as they were
}

TEST(LdcFirmware, ParametersOfAnAttributeSet)
{
    const gdc_comm_cfg comm{1920, 1080};
    gdc_ldc_v3_attr attr = BarrelAttributes();
    // A destination coefficient that the first set of expectations must not contain and that the
    // blend further down brings in.
    attr.dst_calibration_ratio[1] = 50000;
    gdc_fw_comm_param fwComm{};
    gdc_fw_ldc_exp_param fw{};
    ASSERT_EQ(0, gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw));
    EXPECT_EQ(7, fwComm.type);
    EXPECT_EQ(1920, fwComm.query_width);
    EXPECT_EQ(1080, fwComm.range_height);
    // The attribute is in hundredths of a pixel and the field in quarters: 100000 is 1000 pixels,
    // stored as 4000. The centre follows the same rule, 960 x 4 = 3840 and 540 x 4 = 2160.
    EXPECT_EQ(4000, fw.focal_q2[0]);
    EXPECT_EQ(3840, fw.center_q2[0]);
    EXPECT_EQ(2160, fw.center_q2[1]);
    EXPECT_EQ(2, fw.out_shift);
    // With 26 fraction bits the inverse of a 1000-pixel focal length is 2^26 / 1000 = 67108.86,
    // which is where the 67108 below comes from.
    EXPECT_EQ(26, fw.kinv_dec_bits);
    EXPECT_EQ(-1011, fw.poly0[0]); // -(12345 x 8192 + 50000) / 100000, the source only
    // (1234 x 8192 + 50000) / 100000 = 101.59, cut to 101: adding half the divisor rounds the true
    // 101.09 to the nearest integer.
    EXPECT_EQ(101, fw.poly0[1]);
    EXPECT_EQ(4194304, fw.junction_r2);
    EXPECT_EQ(8192, fw.scale_q13[0]);
    EXPECT_EQ(1, fw.stage2_enable);
    EXPECT_EQ(0, fw.stage1_enable);
    // A barrel source moves the border inwards: the search enlarges the inverse focal length.
    EXPECT_GT(fw.inv_focal[0], 67108);
    EXPECT_EQ(fw.inv_focal[0], fw.inv_focal[1]);

    // Half the source weight blends in the destination coefficient.
    attr.max_du = 0x4000;
    ASSERT_EQ(0, gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw));
    // The destination coefficient is 50000 x 8192 / 100000 = 4096. A weight of 0x4000 out of 32768
    // is one half, so the result is (-1011 + 4096) / 2 = 1542.5, cut to 1542.
    EXPECT_EQ((-1011 * 16384 + 4096 * 16384) / 32768, fw.poly0[0]);
}

// A focal length or centre beyond what the firmware's fields hold is limited to the field, with a
// note naming the field, the attribute, the value given and the value used.
TEST(LdcFirmware, FieldsBeyondTheirWidthAreLimitedWithANote)
{
    const gdc_comm_cfg comm{1920, 1080};
    gdc_ldc_v3_attr attr = BarrelAttributes();
    gdc_fw_comm_param fwComm{};
    gdc_fw_ldc_exp_param fw{};
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw));
    // Establishes that unchanged attributes print no note, so the note found below is due to the
    // altered focal length.
    EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find("note"));

    attr.focal_len_x = 10000000;
    testing::internal::CaptureStdout();
    const int result = gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw);
    // Taken before any assertion, because a failing ASSERT leaves the test at once and the capture
    // would still be running.
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(0, result) << out;
    // 10000000 hundredths are 100000 pixels, or 400000 quarters; the field's largest value is
    // 0x1ffff = 131071.
    EXPECT_EQ(0x1ffff, fw.focal_q2[0]);
    EXPECT_NE(std::string::npos,
              out.find("gdc_ldc_exp_cfg: note: focal_q2[0] of focal_len_x = 10000000 is 400000, beyond its field: "
                       "limited to 131071\n"))
        << out;
}

// A scale the search cannot find leaves both outputs as they were, and notes none of the fields it
// would have limited.
TEST(LdcFirmware, AScaleThatCannotBeFoundLeavesTheOutputs)
{
    const gdc_comm_cfg comm{1920, 1080};
    gdc_ldc_v3_attr attr = BarrelAttributes();
    // A barrel this strong keeps the scale search from converging.
    attr.src_calibration_ratio[1] = -80000;
    attr.focal_len_x = 10000000; // beyond focal_q2[0]
    gdc_fw_comm_param fwComm;
    gdc_fw_ldc_exp_param fw;
    // The pattern covers the whole structures, padding included, so the copies below can be
    // compared with memcmp.
    memset(&fwComm, 0x33, sizeof(fwComm));
    memset(&fw, 0x33, sizeof(fw));
    gdc_fw_comm_param fwCommBefore;
    gdc_fw_ldc_exp_param fwBefore;
    memcpy(&fwCommBefore, &fwComm, sizeof(fwComm));
    memcpy(&fwBefore, &fw, sizeof(fw));
    testing::internal::CaptureStdout();
    const int result = gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw);
    const std::string out = testing::internal::GetCapturedStdout();
    // The code is 10 for a search without a result; attributes refused beforehand give -1.
    ASSERT_EQ(10, result) << out;
    EXPECT_NE(std::string::npos, out.find("scale cannot converge")) << out;
    // The focal length alone would earn a note, so its absence shows that notes are printed only
    // once the search has succeeded.
    EXPECT_EQ(std::string::npos, out.find("note")) << out;
    EXPECT_EQ(0, memcmp(&fwCommBefore, &fwComm, sizeof(fwComm)));
    EXPECT_EQ(0, memcmp(&fwBefore, &fw, sizeof(fw)));
}

TEST(LdcFirmware, FinalScaleHalvesDownTo13FractionBits)
{
    gdc_fw_ldc_exp_param fw{};
    fw.kinv_dec_bits = 26;
    // 0xfffff and -0x100000 are the ends of a signed 21-bit range. A scale of 1 leaves them as
    // they are, with no halving.
    fw.inv_focal[0] = fw.inv_focal[1] = 0xfffff;
    fw.offset[0] = fw.offset[1] = -0x100000;
    ASSERT_EQ(0, camgeom::ApplyFinalScale(fw, 1.0f, 1.0f));
    EXPECT_EQ(26, fw.kinv_dec_bits);
    EXPECT_EQ(0xfffff, fw.inv_focal[0]);

    fw.kinv_dec_bits = 26;
    ASSERT_EQ(0, camgeom::ApplyFinalScale(fw, 2.5f, 1.0f));
    EXPECT_EQ(24, fw.kinv_dec_bits); // 2.5 x 0xfffff needs two halvings
    EXPECT_EQ(static_cast<int32_t>(2.5f * 1048575.0f) / 4, fw.inv_focal[0]);
    // This axis is scaled by 1 and would fit as it is, but both axes share kinv_dec_bits, so it is
    // halved twice as well: 1048575 / 4 = 262143.
    EXPECT_EQ(0xfffff / 4, fw.inv_focal[1]);
    // -1048576 x 2.5 / 4 = -655360; the offsets follow the scale and the halvings of the focal
    // lengths.
    EXPECT_EQ(-0x100000 * 5 / 2 / 4, fw.offset[0]);

    // Thirteen halvings are allowed, a fourteenth is not.
    fw.kinv_dec_bits = 26;
    fw.inv_focal[0] = fw.inv_focal[1] = 0xfffff;
    fw.offset[0] = fw.offset[1] = -1;
    ASSERT_EQ(0, camgeom::ApplyFinalScale(fw, 8192.0f, 8192.0f));
    EXPECT_EQ(13, fw.kinv_dec_bits);
    // A scale of 8192 = 2^13 is exactly undone by thirteen halvings, which brings the value back
    // to 0xfffff and the bits from 26 to 13.
    EXPECT_EQ(0xfffff, fw.inv_focal[0]);
    fw.kinv_dec_bits = 26;
    fw.inv_focal[0] = fw.inv_focal[1] = 0xfffff;
    // 8193 x 0xfffff after thirteen halvings is about 1048703, still above 0xfffff, so a
    // fourteenth is needed and the call fails.
    EXPECT_EQ(-1, camgeom::ApplyFinalScale(fw, 8193.0f, 1.0f));
    // The structure has changed although the call failed: the count stands at 12, so a caller must
    // not go on using the values after -1.
    EXPECT_EQ(12, fw.kinv_dec_bits);

    // Offsets below their range halve as well.
    fw.kinv_dec_bits = 26;
    fw.inv_focal[0] = fw.inv_focal[1] = 1000;
    fw.offset[0] = fw.offset[1] = -0x1fffffff;
    ASSERT_EQ(0, camgeom::ApplyFinalScale(fw, 1.5f, 1.5f));
    // The scaled offset of about -805 million needs one halving, to about -403 million. The focal
    // length, 1000 x 1.5 = 1500, had room to spare but is halved along with it to 750.
    EXPECT_EQ(25, fw.kinv_dec_bits);
    EXPECT_EQ(750, fw.inv_focal[0]);
}

// A sample's angle beyond +-90 degrees is no field angle, even where its tangent has the height's
// sign (360.0001 degrees); the nearest valid table is taken.
TEST(LdcV3Conversion, AnAngleBeyondAQuarterTurnIsADataError)
{
    const LensTable sheet = MakeLensTable(1.8, -0.12345, 0.01234, 60.0, 120);
    // 90.0001 and -90.5 lie just past the limit on either side; the others have gone round
    // further.
    for (const double angle : {360.0001, 180.5, 90.0001, -90.5, -360.0}) {
        LensTable bad = sheet;
        bad.angles[3] = angle;
        Conversion c(bad, 2.0);
        memset(&c.out, 0x33, sizeof(c.out));
        EXPECT_EQ(10, c.Run()) << angle;
        // The message names the sample by its index, as it does for a height of the wrong sign.
        EXPECT_NE(std::string::npos, std::string(c.out.message).find("angle 3 (")) << c.out.message;
        EXPECT_EQ(0x33333333, c.out.focal_len_x) << angle;
    }
    Conversion whole(sheet, 2.0);
    EXPECT_EQ(0, whole.Run()) << whole.out.message;
}

// Attributes no correction has are refused before any output is written, naming the field; the
// nearest valid ones are taken, and a junction radius beyond the query's reach is limited to its
// field with a note.
TEST(LdcFirmware, AttributesOutsideTheirRangesAreRefused)
{
    const gdc_comm_cfg comm{1920, 1080};
    using Change = void (*)(gdc_ldc_v3_attr &);
    // Several values are one step past a limit. A max_du of 32769 exceeds 32768, the divisor of
    // the blend, and 1600001 exceeds 16 x 100000, a ratio of 16. The lambdas capture nothing, so
    // they convert to the plain function pointer Change.
    const struct {
        Change change;
        const char *named;
    } refused[] = {
        {[](gdc_ldc_v3_attr &a) { a.xy_ratio = 101; }, "xy_ratio = 101"},
        {[](gdc_ldc_v3_attr &a) { a.x_ratio = -1; }, "x_ratio = -1"},
        {[](gdc_ldc_v3_attr &a) { a.y_ratio = INT32_MAX; }, "y_ratio = 2147483647"},
        {[](gdc_ldc_v3_attr &a) { a.max_du = 32769; }, "max_du = 32769"},
        {[](gdc_ldc_v3_attr &a) { a.max_du = -1; }, "max_du = -1"},
        {[](gdc_ldc_v3_attr &a) { a.src_calibration_ratio[1] = 1600001; }, "src_calibration_ratio[1] = 1600001"},
        {[](gdc_ldc_v3_attr &a) { a.dst_calibration_ratio[7] = INT32_MIN; }, "dst_calibration_ratio[7] = -2147483648"},
        {[](gdc_ldc_v3_attr &a) { a.dst_jun_pt = -1; }, "dst_jun_pt = -1"},
    };
    for (const auto &r : refused) {
        // Each case starts from fresh attributes, so exactly one field is out of range and the
        // printed name can only refer to that one.
        gdc_ldc_v3_attr attr = BarrelAttributes();
        r.change(attr);
        gdc_fw_comm_param fwComm;
        gdc_fw_ldc_exp_param fw;
        memset(&fwComm, 0x33, sizeof(fwComm));
        memset(&fw, 0x33, sizeof(fw));
        testing::internal::CaptureStdout();
        const int result = gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(-1, result) << r.named;
        EXPECT_NE(std::string::npos, out.find(r.named)) << out;
        // One field of each output still holds the pattern, so the refusal came before either was
        // written.
        EXPECT_EQ(0x33333333, fwComm.type) << r.named;
        EXPECT_EQ(0x33333333, fw.focal_q2[0]) << r.named;
    }

    // The other side of the limits: 0 and 100 for the ratios, 0 for max_du and exactly -1600000
    // for a coefficient must be accepted.
    const Change taken[] = {
        [](gdc_ldc_v3_attr &a) { a.xy_ratio = 0; },
        [](gdc_ldc_v3_attr &a) { a.aspect = false; a.x_ratio = 100; a.y_ratio = 0; },
        [](gdc_ldc_v3_attr &a) { a.max_du = 0; },
        [](gdc_ldc_v3_attr &a) { a.dst_calibration_ratio[7] = -1600000; },
    };
    for (std::size_t i = 0; i < sizeof(taken) / sizeof(taken[0]); ++i) {
        gdc_ldc_v3_attr attr = BarrelAttributes();
        taken[i](attr);
        gdc_fw_comm_param fwComm{};
        gdc_fw_ldc_exp_param fw{};
        EXPECT_EQ(0, gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw)) << "case " << i;
    }

    gdc_ldc_v3_attr attr = BarrelAttributes();
    // A negative junction radius is refused above, but one that is too large still has a meaning
    // and is limited, so the call succeeds with junction_r2 at the largest 32-bit value.
    attr.dst_jun_pt = INT32_MAX;
    gdc_fw_comm_param fwComm{};
    gdc_fw_ldc_exp_param fw{};
    testing::internal::CaptureStdout();
    const int result = gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(0, result) << out;
    EXPECT_EQ(INT32_MAX, fw.junction_r2);
    EXPECT_NE(std::string::npos, out.find("junction_r2[0] of dst_jun_pt = 2147483647")) << out;
}
