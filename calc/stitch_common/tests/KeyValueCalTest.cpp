/*
 * Feeds short key:value calibration texts to helix360_cal_file_for_mesh and checks what it keeps
 * and what it reports. Camera lines become records in cameras(), and model lines become parameter
 * maps in models(), which camera_count() counts. Problems surface in two places: a Lens number
 * outside 0 to 2 in the parse result and on the console, and other bad, missing or out-of-range
 * values in projection_parameter_fault(), asked after the parse. A parse that returns 0 can
 * therefore still leave a fault to ask for.
 */
#include "key_value_cal.h"

#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace stitchcommon;
using stitchtest::parse_text;

namespace {

// One text and what its parse must leave behind; models counts the parameter lines and sizes lists
// the camera lines, so their numbers may differ.
struct ParseCase {
    const char *name;
    std::string text;
    int result;
    std::size_t models;
    std::vector<std::pair<int, int>> sizes; // camera records (width, height)
    std::string console;
    std::string fault = {}; // the projection fault, when the text holds a value that is not a number
};

} // namespace

TEST(KeyValueCal, ParseTable)
{
    const std::string models = "C_0:1 L:0.5\nC_0:2 L:1\n";
    // Each camera line appends a record that starts as a copy of the one before: Width:1920, then
    // Height:1080 on its own line, give 1920 x 0 and 1920 x 1080. A line with a model parameter
    // adds a model and no record, yet its Width is carried, so Width:640 C_0:5 followed by
    // Height:480 gives one record of 640 x 480. Of several bad values in a text, the first is the
    // fault.
    const std::vector<ParseCase> cases = {
        {"empty", "", 0, 0, {}, ""},
        {"writer form", "Width:1920 Height:1080 Lens:1 Hfov:190\nWidth:1280 Height:720 Lens:0 Hfov:90\n" + models, 0,
         2, {{1920, 1080}, {1280, 720}}, ""},
        {"no line end at the end", "Width:10 Height:20\nC_0:1", 0, 1, {{10, 20}}, ""},
        {"CR LF", "Width:1920\r\nHeight:1080\r\nC_0:1\r\n", 0, 1, {{1920, 0}, {1920, 1080}}, ""},
        {"blank after the colon", "Width: 1920 Height:99\n" + models, 0, 2, {{0, 0}}, ""},
        {"lower-case key", "width:1920 Height:99\n" + models, 0, 2, {{0, 0}}, ""},
        {"Lens 3 shown twice", "Width:1 Lens:3\nWidth:2 Lens:1\n" + models, 5, 2, {{1, 0}, {2, 0}},
         "Lens expects 0, 1 or 2, got: '3', in value: 3\n"},
        {"Lens -1", "Lens:-1\n" + models, 5, 2, {{0, 0}}, "Lens expects 0, 1 or 2, got: '-1', in value: -1\n"},
        {"Lens with junk", "Lens:1x\n" + models, 0, 2, {{0, 0}}, "", "line 1: camera 0 Lens '1x' is not a number"},
        {"mixed line carries its width", "Width:640 C_0:5\nHeight:480\n", 0, 1, {{640, 480}}, ""},
        {"blank line copies the record", "Width:1 Height:2\n\nWidth:3 Height:4\n" + models, 0, 2,
         {{1, 2}, {1, 2}, {3, 4}}, "",
         "camera 1 has no camera line: its record is the copy of a line without Width, Height, Lens or Hfov"},
        {"one camera line for two models", "Width:1 Height:2\n" + models, 0, 2, {{1, 2}}, "",
         "the calibration has 1 camera lines and 2 camera-model lines"},
        {"unlisted key skips the rest", "Width:5 Foo:1 Height:7\n", 0, 0, {{5, 0}}, ""},
        // A value is a number as a whole or refused: the field keeps what it held.
        {"number followed by junk", "Width:12abc Height:1.5 Hfov:x\n", 0, 0, {{0, 0}}, "",
         "line 1: camera 0 Width '12abc' is not a number"},
        {"fraction for an integer", "Width:12 Height:1.5\n", 0, 0, {{12, 0}}, "",
         "line 1: camera 0 Height '1.5' is not a number"},
        {"exponent for an integer", "Width:8e2\n", 0, 0, {{0, 0}}, "", "line 1: camera 0 Width '8e2' is not a number"},
        {"hexadecimal", "Width:1 Height:0x40\n", 0, 0, {{1, 0}}, "", "line 1: camera 0 Height '0x40' is not a number"},
        {"second camera's line", "Width:1\nWidth:2 Hfov:nan\n", 0, 0, {{1, 0}, {2, 0}}, "",
         "line 2: camera 1 Hfov 'nan' is not a number"},
        {"integer beyond the range", "Width:99999999999 Height:-99999999999\n", 0, 0, {{0, 0}}, "",
         "line 1: camera 0 Width '99999999999' is not a number"},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        helix360_cal_file_for_mesh reader(1.0f);
        const auto outcome = parse_text(reader, c.text);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.console, c.console);
        EXPECT_EQ(reader.camera_count(), c.models);
        // Stops the test on a wrong record count, since the loop below indexes cameras() by the
        // expected list.
        ASSERT_EQ(reader.cameras().size(), c.sizes.size());
        for (std::size_t k = 0; k < c.sizes.size(); ++k) {
            EXPECT_EQ(reader.cameras()[k].width, c.sizes[k].first) << k;
            EXPECT_EQ(reader.cameras()[k].height, c.sizes[k].second) << k;
        }
        // An empty fault leaves the message unchecked; it does not say that the text has none. The
        // writer form row, for one, names only C_0 and L, and a model without C_1 is a fault in
        // ProjectionParameterFaults.
        if (!c.fault.empty()) {
            EXPECT_EQ(reader.projection_parameter_fault(), c.fault);
        }
    }
}

TEST(KeyValueCal, ParameterMaps)
{
    helix360_cal_file_for_mesh reader(1.0f);
    const std::string text = "Width:800 Height:600 Lens:2 Hfov:190.5\n"
                             "C_0:1.5 C_0:2.5 rho_2:-0.001 LAMBDA:3 L:-0.5 H_1:7\n"
                             "Lens:\n";
    ASSERT_EQ(parse_text(reader, text).result, 0);
    ASSERT_EQ(reader.camera_count(), 1u);
    const camera_parameters &model = reader.models()[0];
    EXPECT_EQ(model.size(), 5u); // only what the line names; a repeated name keeps the last value
    EXPECT_EQ(model.at(C_0), 2.5);
    EXPECT_EQ(model.at(rho_2), -0.001);
    EXPECT_EQ(model.at(LAMBDA), 3.0);
    EXPECT_EQ(model.at(H_1), 7.0);
    EXPECT_EQ(model.count(A_th), 0u);
    // An empty Lens value keeps the carried lens, and is reported.
    ASSERT_EQ(reader.cameras().size(), 2u);
    EXPECT_EQ(reader.cameras()[1].lens, 2);
    // The third line does not name Hfov, so 190.5 can only have been carried over from the first
    // line's record.
    EXPECT_FLOAT_EQ(reader.cameras()[1].hfov, 190.5f);
    EXPECT_EQ(reader.projection_parameter_fault(), "line 3: camera 1 Lens '' is not a number");

    // Parsing again replaces the content.
    ASSERT_EQ(parse_text(reader, "C_1:1\n").result, 0);
    EXPECT_EQ(reader.camera_count(), 1u);
    EXPECT_TRUE(reader.cameras().empty());
}

TEST(KeyValueCal, ZeroBytesAreTextAndLengthBoundsTheRead)
{
    helix360_cal_file_for_mesh reader(1.0f);
    const char text[] = "Width:10\0Height:5\nC_0:1\nC_0:2";
    // The 23 bytes are Width:10 (8), the zero byte (1), Height:5 with its line feed (9) and C_0:1
    // (5), so the read ends just before the second line feed.
    EXPECT_EQ(reader.parse(text, 23), 0); // the last model line lies beyond the length
    EXPECT_EQ(reader.camera_count(), 1u);
    ASSERT_EQ(reader.cameras().size(), 1u);
    EXPECT_EQ(reader.cameras()[0].width, 10);
    // A negative length reads as an empty text: the result is 0 and the model of the parse before
    // is gone.
    EXPECT_EQ(reader.parse(text, -4), 0);
    EXPECT_EQ(reader.camera_count(), 0u);
}

// A zero byte inside the text is a fault of the text; zero bytes after it are a buffer's padding.
TEST(KeyValueCal, AZeroByteInsideTheTextIsItsFault)
{
    const std::string model = "C_0:0 C_1:0 C_2:0 A_th:1 A_ph:0 H_0:1 H_1:0 H_2:0 V_0:0 V_1:1 V_2:0 O_th:1 O_ph:0 "
                              "rho_0:0 rho_1:0 rho_2:0 L:-0.5";
    const std::string text = "Width:10 Height:5\n" + model + "\n";
    helix360_cal_file_for_mesh padded(1.0f);
    ASSERT_EQ(parse_text(padded, text + std::string(64, '\0')).result, 0);
    EXPECT_EQ(padded.projection_parameter_fault(), "");
    // Offset 30 is the 18 bytes of the first line plus the 12 of "C_0:0 A_ph:0". Cutting 11
    // characters from the model drops C_0 and C_1, so C_1 is missing as well, and the expected
    // message shows that the zero byte is reported first.
    const std::string inside = "Width:10 Height:5\nC_0:0 A_ph:0" + std::string(1, '\0') + model.substr(11) + "\n";
    helix360_cal_file_for_mesh reader(1.0f);
    ASSERT_EQ(parse_text(reader, inside).result, 0);
    EXPECT_EQ(reader.projection_parameter_fault(),
              "the calibration text holds a zero byte at offset 30, inside the text: a text holds none before its end");
}

TEST(KeyValueCal, CameraSizesAndBadIds)
{
    helix360_cal_file_for_mesh reader(1.0f);
    parse_text(reader, "Width:1920 Height:1080\nC_0:1\nC_0:2\n");
    EXPECT_EQ(reader.cam_width(0), 1920);
    EXPECT_EQ(reader.cam_height(0), 1080);
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.cam_width(1), -1); // two models, one camera record
    // The largest 64-bit id must be refused and printed as an unsigned number, not wrapped to -1.
    EXPECT_EQ(reader.cam_height(18446744073709551615ull), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "invalid camera id: 1\ninvalid camera id: 18446744073709551615\n");

    helix360_cal_file_for_mesh empty(1.0f);
    testing::internal::CaptureStdout();
    EXPECT_EQ(empty.cam_width(0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "invalid camera id: 0\n");
}

TEST(KeyValueCal, PrintCameraModel)
{
    camera_parameters model;
    // The loop counts on L being the last index of the printed parameters. Indices 0 to 16 get
    // their index plus a half, so a printed value tells its slot, as 5.5 for H_0 at index 5.
    // LAMBDA is not set, and printing succeeds without it.
    for (int k = 0; k <= L; ++k)
        model[parameter_name(k)] = k + 0.5;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(print_camera_model(model));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "{'C_0': 0.5, 'C_1': 1.5, 'C_2': 2.5\n 'A_th': 3.5, 'A_ph': 4.5\n 'H_0': 5.5, 'H_1': 6.5, 'H_2': 7.5\n"
              " 'V_0': 8.5, 'V_1': 9.5, 'V_2': 10.5\n 'O_th': 11.5, 'O_ph': 12.5\n"
              " 'rho_0': 13.5, 'rho_1': 14.5, 'rho_2': 15.5\n 'L': 16.5}\n");
    // One missing parameter makes the call return false with nothing printed, not even the
    // parameters that come before rho_1.
    model.erase(rho_1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(print_camera_model(model));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(KeyValueCal, ProjectionParameterFaults)
{
    // These 17 parameters pass the check as they stand. Rows append to them, and since a repeated
    // name keeps its last value, the appended number is the one held against the limits.
    const std::string complete = "C_0:0 C_1:0 C_2:0 A_th:1 A_ph:0 H_0:1 H_1:0 H_2:0 V_0:0 V_1:1 V_2:0 O_th:1 O_ph:0 "
                                 "rho_0:0 rho_1:0 rho_2:0 L:-0.5";
    struct Case {
        std::string second; // camera 1's parameter line
        std::string fault;
    };
    // A text fault outlasts a later good value: H_0:nan is still reported although H_0:2 follows
    // it. Limits apply to the magnitude, so A_th:-30 is refused, and C_0:1e9, exactly at its
    // limit, passes.
    const Case cases[] = {
        {complete, ""},
        // Every value text is a number as a whole, LAMBDA's too though it is not projected.
        {complete + " LAMBDA:x", "line 4: camera 1 LAMBDA 'x' is not a number"},
        {complete + " H_0:nan H_0:2", "line 4: camera 1 H_0 'nan' is not a number"},
        {complete + " V_1:inf", "line 4: camera 1 V_1 'inf' is not a number"},
        {complete + " rho_2:1e999", "line 4: camera 1 rho_2 '1e999' is not a number"},
        {complete + " L:", "line 4: camera 1 L '' is not a number"},
        {complete + " C_0:0abc", "line 4: camera 1 C_0 '0abc' is not a number"},
        {complete + " H_0:1,400.5", "line 4: camera 1 H_0 '1,400.5' is not a number"},
        {complete + " V_0:0.01xyz", "line 4: camera 1 V_0 '0.01xyz' is not a number"},
        {complete.substr(0, complete.find(" L:")), "camera 1 has no parameter L"},
        {"C_0:0", "camera 1 has no parameter C_1"},
        // Finite values beyond any camera.
        {complete + " O_th:1e300", "camera 1 parameter O_th is 1e+300, beyond an angle (25.1327 at most)"},
        {complete + " A_th:-30", "camera 1 parameter A_th is -30, beyond an angle (25.1327 at most)"},
        {complete + " rho_2:-1e300", "camera 1 parameter rho_2 is -1e+300, beyond a radial term (1000 at most)"},
        {complete + " C_2:2e9", "camera 1 parameter C_2 is 2e+09, beyond a centre coordinate (1e+09 at most)"},
        {complete + " V_2:1e10", "camera 1 parameter V_2 is 1e+10, beyond an image vector component (1e+09 at most)"},
        {complete + " L:1e4", "camera 1 parameter L is 10000, beyond the linearity (1000 at most)"},
        {complete + " O_th:25 rho_2:-999 C_0:1e9", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second);
        helix360_cal_file_for_mesh reader(1.0f);
        ASSERT_EQ(parse_text(reader, "Width:1\nWidth:1\n" + complete + "\n" + c.second + "\n").result, 0);
        EXPECT_EQ(reader.projection_parameter_fault(), c.fault);
    }
    // The field of view of a camera line: not given (0) up to a full turn.
    for (const auto &[hfov, fault] : std::vector<std::pair<std::string, std::string>>{
             {"0", ""}, {"360", ""}, {"-1", "camera 0 Hfov must be in [0, 360] degrees, got: -1"},
             {"361", "camera 0 Hfov must be in [0, 360] degrees, got: 361"}}) {
        SCOPED_TRACE(hfov);
        helix360_cal_file_for_mesh reader(1.0f);
        // Both models are complete, which leaves camera 0's Hfov as the value under test; both
        // ends of the range, 0 and 360, are accepted.
        ASSERT_EQ(parse_text(reader, "Width:1 Hfov:" + hfov + "\nWidth:1\n" + complete + "\n" + complete + "\n").result, 0);
        EXPECT_EQ(reader.projection_parameter_fault(), fault);
    }
}
