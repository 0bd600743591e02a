// The interpreter's life cycle and the Python call of calc_ccm, against fixture modules.

#include "CcmTestSupport.h"
#include "WorkFolder.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

using namespace ccmtest;

namespace {

// Starts the interpreter with a statement that puts the named fixture folder on the module path,
// so that importing calc_ccm finds the fixture's module.
void StartWithFixture(const std::string &name)
{
    ccm_initialize(PathStatement(FixtureFolder(name)).c_str());
}

// The length is compared first; without that, a text shorter than the ending would make the
// unsigned subtraction wrap and compare throw.
bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(CcmVersion, WritesItsVersionIntoTheBuffer)
{
    char buffer[CCM_VERSION_BUFFER_LEN];
    // Filling the buffer with x means that the comparison below passes only if the call writes the
    // terminating zero itself.
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(ccm_calib_version(buffer), 0);
    EXPECT_STREQ(buffer, "V2.0.0");
    EXPECT_EQ(ccm_calib_version(nullptr), -1);
}

// Needs a process in which no interpreter has been started, since a null statement is expected to
// leave it stopped.
TEST(CcmInterpreter, WithANullStatementTheInterpreterStaysStoppedAndCallsGiveTheDefaultsSilently)
{
    ccm_initialize(nullptr);
    ccm_user_res result;
    // The 0x55 pattern is no default value, so IsDefault can hold afterwards only if the call has
    // written the whole result.
    std::memset(&result, 0x55, sizeof(result));
    const ccm_user_data options = PlainOptions();
    testing::internal::CaptureStderr();
    EXPECT_EQ(calc_ccm(PatchesStartingWith(0.0), &options, &result), CCM_CALC_NO_INTERPRETER);
    // A call without an interpreter reports its state through the return code alone and prints
    // nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(IsDefault(result));
}

// Each pointer is passed as null in turn while the other two are valid. The result is refilled
// with the pattern between calls, so defaults left by the first call cannot pass for those of the
// second.
TEST(CcmInterpreter, NullArgumentsGiveTheDefaults)
{
    StartWithFixture("shapes");
    const ccm_user_data options = PlainOptions();
    ccm_user_res result;
    std::memset(&result, 0x55, sizeof(result));
    EXPECT_EQ(calc_ccm(nullptr, &options, &result), CCM_CALC_BAD_ARGUMENT);
    EXPECT_TRUE(IsDefault(result));
    std::memset(&result, 0x55, sizeof(result));
    EXPECT_EQ(calc_ccm(PatchesStartingWith(0.0), nullptr, &result), CCM_CALC_BAD_ARGUMENT);
    EXPECT_TRUE(IsDefault(result));
    // With no result to fill, the code is all the caller gets.
    EXPECT_EQ(calc_ccm(PatchesStartingWith(0.0), &options, nullptr), CCM_CALC_BAD_ARGUMENT);
}

// One way for a call to fail. The fixture selects the module, and firstPatch, the first value of
// the patches, selects the behaviour inside it, so one fixture serves many cases.
struct FailureCase {
    const char *name;
    const char *fixture; // empty: no fixture folder on the path
    double firstPatch;
    int32_t code;
    // Fragments that must occur somewhere in the error output; empty where the closing line says
    // enough.
    std::vector<const char *> errorParts;
    // The end of the output without its line break, which the test adds.
    const char *lastLine;
};

// Lets GoogleTest print the label of a failing case rather than its raw bytes.
void PrintTo(const FailureCase &failure, std::ostream *out)
{
    *out << failure.name;
}

class CcmFailure : public testing::TestWithParam<FailureCase>
{
};

// Runs each failure through the same four checks: the code, an untouched default result, the
// expected fragments and the closing line. The Python error comes first and the library's own line
// last, so the output is matched at its end.
TEST_P(CcmFailure, GivesItsErrorItsLineAndItsCodeAndKeepsTheDefaults)
{
    const FailureCase &failure = GetParam();
    // Without a fixture the start statement only stops Python from writing bytecode files. No
    // folder is added to the path, which is how the NoModule case reaches its import failure.
    if (*failure.fixture)
        StartWithFixture(failure.fixture);
    else
        ccm_initialize("sys.dont_write_bytecode = True");
    const CalcOutcome outcome = CaptureCalc(PatchesStartingWith(failure.firstPatch), PlainOptions());
    EXPECT_EQ(outcome.code, failure.code);
    EXPECT_TRUE(IsDefault(outcome.result));
    for (const char *part : failure.errorParts)
        EXPECT_NE(outcome.errors.find(part), std::string::npos) << part << "\nin:\n" << outcome.errors;
    EXPECT_TRUE(EndsWith(outcome.errors, std::string(failure.lastLine) + "\n")) << outcome.errors;
}

// Shared by the cases whose tuple, rows, gains or numbers have the wrong shape or type; they all
// end with this one line whatever the detail.
const char kShapeLine[] = "unexpected result: expected a tuple of a list of 3 lists of 3 numbers, 3 numbers and a "
                          "list of 2 numbers, all finite";

// The shapes cases use the values 1 to 10 and 12. The values 0 and 11 give accepted results and
// are tested on their own further down. The singular matrix has the right shape but is still
// refused, with a line of its own, because its determinant is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CcmFailure,
    testing::Values(
        FailureCase{"NoModule", "", 0.0, CCM_CALC_IMPORT_FAILED,
                    {"ModuleNotFoundError: No module named 'calc_ccm'"}, "failed to load \""},
        FailureCase{"NumberInPlaceOfTheFunction", "number", 0.0, CCM_CALC_NO_FUNCTION, {}, "cannot find function \""},
        FailureCase{"NoFunction", "unnamed", 0.0, CCM_CALC_NO_FUNCTION,
                    {"AttributeError: module 'calc_ccm' has no attribute 'calc_ccm'"}, "cannot find function \""},
        FailureCase{"FunctionRaises", "raises", 1.0, CCM_CALC_CALL_FAILED,
                    {"Traceback (most recent call last)", "calc_ccm.py", "ValueError: fit failed on call 1"},
                    "call failed"},
        FailureCase{"FunctionExits", "raises", 2.0, CCM_CALC_CALL_FAILED, {"SystemExit: 3"}, "call failed"},
        FailureCase{"ListInPlaceOfTheTuple", "shapes", 1.0, CCM_CALC_BAD_RESULT, {}, kShapeLine},
        FailureCase{"FourItems", "shapes", 2.0, CCM_CALC_BAD_RESULT, {}, kShapeLine},
        FailureCase{"RowsInATuple", "shapes", 3.0, CCM_CALC_BAD_RESULT, {}, kShapeLine},
        FailureCase{"TwoRows", "shapes", 4.0, CCM_CALC_BAD_RESULT, {}, kShapeLine},
        FailureCase{"ARowOfTwo", "shapes", 5.0, CCM_CALC_BAD_RESULT, {}, kShapeLine},
        FailureCase{"TextInPlaceOfANumber", "shapes", 6.0, CCM_CALC_BAD_RESULT,
                    {"TypeError: must be real number, not str"}, kShapeLine},
        FailureCase{"OneGain", "shapes", 7.0, CCM_CALC_BAD_RESULT, {}, kShapeLine},
        FailureCase{"NumpyMatrix", "shapes", 8.0, CCM_CALC_BAD_RESULT, {}, kShapeLine},
        FailureCase{"GainNotFinite", "shapes", 9.0, CCM_CALC_BAD_RESULT, {}, kShapeLine},
        FailureCase{"GainsInATuple", "shapes", 10.0, CCM_CALC_BAD_RESULT, {}, kShapeLine},
        FailureCase{"ASingularMatrix", "shapes", 12.0, CCM_CALC_BAD_RESULT, {},
                    "unexpected result: ccm: the fitted CCM sends the colours to one colour or to black (determinant 0)"}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

// The fixture's message carries a call number. Going from 1 to 2 shows that the module kept its
// state, so it was not imported again, and that the function did run a second time after raising.
TEST(CcmInterpreter, ARaisingFunctionIsCalledAfreshWithoutASecondImport)
{
    StartWithFixture("raises");
    const CalcOutcome first = CaptureCalc(PatchesStartingWith(1.0), PlainOptions());
    const CalcOutcome second = CaptureCalc(PatchesStartingWith(1.0), PlainOptions());
    EXPECT_NE(first.errors.find("fit failed on call 1"), std::string::npos);
    EXPECT_NE(second.errors.find("fit failed on call 2"), std::string::npos) << second.errors;
    EXPECT_EQ(second.code, CCM_CALC_CALL_FAILED);
}

// The expected numbers are all exact binary fractions and all differ between the scalar fields, so
// a swap of hue, saturation and aux would show.
TEST(CcmInterpreter, StoresAResultOfTheExpectedShape)
{
    StartWithFixture("shapes");
    const CalcOutcome outcome = CaptureCalc(PatchesStartingWith(0.0), PlainOptions());
    ASSERT_EQ(outcome.code, CCM_CALC_OK) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    // Fields: ccm, hue, saturation, aux, wb_gain.
    ExpectResult(outcome.result, {{{2.0, 0.5, 0.25}, {0.0, 2.0, 0.0}, {0.0, 0.0, 2.0}}, 1.25, 1.125, 1.5, {0.5, 0.75}});
}

// First patch value 11 makes the fixture return other number types and surplus items, which must
// be converted to doubles and dropped respectively.
TEST(CcmInterpreter, TakesNumpyScalarsAndIntegersAndIgnoresFurtherItems)
{
    StartWithFixture("shapes");
    const CalcOutcome outcome = CaptureCalc(PatchesStartingWith(11.0), PlainOptions());
    ASSERT_EQ(outcome.code, CCM_CALC_OK) << outcome.errors;
    ExpectResult(outcome.result, {{{3.0, 0.0, 0.0}, {0.0, 3.0, 0.0}, {0.0, 0.0, 3.0}}, 2.0, 3.0, 4.0, {0.5, 2.0}});
}

// The recorder fixture writes down what it received, and the test reads that record back to
// compare it with the input field by field.
TEST(CcmInterpreter, PassesThePatchesAndTheOptionsDictionaryInRecordOrder)
{
    // Created before the interpreter starts, because record.json is read back from this folder
    // after the call.
    WorkFolder folder;
    StartWithFixture("recorder");
    // The changed fields get values that differ from each other, and one text is null, so a
    // mixed-up or skipped field shows in the record.
    ccm_user_data options = PlainOptions();
    options.color_space = "BT2020";
    options.auto_gain = 1;
    options.color_error_criterion = "CIE76";
    options.color_error_metric = nullptr;
    options.auto_wb_gain = 0;
    options.user_wb[0] = 300.0;
    options.user_wb[1] = 200.0;
    options.user_gamma = 1;
    for (int k = 0; k < CCM_GAMMA_LEN; ++k)
        options.display_gamma_file[k] = 1.0 - k / 2048.0;
    // Halves and quarters are exact in binary, which allows exact comparison later. For patch 23
    // the weight is 23.5 and the reference 92.25, 93.25, 94.25.
    for (int i = 0; i < CCM_PATCH_NUM; ++i) {
        options.color_patch_weights[i] = i + 0.5;
        for (int c = 0; c < 3; ++c)
            options.lab_ref[i][c] = 4.0 * i + c + 0.25;
    }
    // Rising with the references' lightness, and of three independent colours.
    double patches[CCM_PATCH_NUM * 3];
    // Value n is 1.5 n + 0.001, and green gets an extra 0 to 3 that cycles with the patch. For n =
    // 4, the green of patch 1, that is 6 + 0.001 + 1 = 7.001. Without the extra, the channels
    // would differ only by constants and the colours would lie on one line.
    for (int n = 0; n < CCM_PATCH_NUM * 3; ++n)
        patches[n] = n * 1.5 + 0.001 + (n % 3 == 1 ? (n / 3) % 4 : 0);

    const CalcOutcome outcome = CaptureCalc(patches, options);
    ASSERT_EQ(outcome.code, CCM_CALC_OK) << outcome.errors;
    // The integers of the result (hue 2 among them) come as doubles.
    ExpectResult(outcome.result, {{{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}, {7.0, 8.0, 9.5}}, 2.0, 3.5, 7.0, {0.25, 4.0}});

    QFile file(folder.FilePath(QStringLiteral("record.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    // Exactly two positional arguments and no keywords: the Python function is called as
    // calc_ccm(patches, options).
    EXPECT_EQ(record["positional"].toInt(), 2);
    EXPECT_TRUE(record["keywords"].toArray().isEmpty());
    // The types are pinned because the Python side should see plain lists, a dict and floats.
    EXPECT_EQ(record["argument_types"].toArray(), QJsonArray({"list", "dict"}));
    EXPECT_EQ(record["patch_container_types"].toArray(), QJsonArray({"list"}));
    EXPECT_EQ(record["patch_value_types"].toArray(), QJsonArray({"float"}));
    const QJsonArray rows = record["patches"].toArray();
    ASSERT_EQ(rows.size(), CCM_PATCH_NUM);
    // Patches travel row by row: channel c of patch i is value 3 * i + c of the flat input.
    for (int i = 0; i < CCM_PATCH_NUM; ++i) {
        ASSERT_EQ(rows[i].toArray().size(), 3);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rows[i].toArray()[c].toDouble(), patches[3 * i + c]);
    }
    const QJsonArray keys = record["keys"].toArray();
    // The order is checked on a separate array, since a QJsonObject sorts its keys and would lose
    // the order of the dictionary.
    EXPECT_EQ(keys, QJsonArray({"color_space", "auto_gain", "isp_gamma_file", "display_gamma_file", "lab_ref",
                                "color_error_criterion", "color_error_metric", "color_patch_weights",
                                "auto_wb_gain", "user_wb", "user_gamma"}));
    const QJsonObject types = record["types"].toObject();
    EXPECT_EQ(types["color_space"].toString(), "str");
    EXPECT_EQ(types["auto_gain"].toString(), "int");
    EXPECT_EQ(types["color_error_metric"].toString(), "NoneType");
    EXPECT_EQ(types["user_gamma"].toString(), "int");
    // A single type name for each list means that no item was passed as anything else, such as an
    // integer where a value happened to be whole.
    const QJsonObject itemTypes = record["item_types"].toObject();
    for (const char *key : {"isp_gamma_file", "display_gamma_file", "color_patch_weights", "user_wb"})
        EXPECT_EQ(itemTypes[key].toArray(), QJsonArray({"float"})) << key;
    EXPECT_EQ(itemTypes["lab_ref"].toArray(), QJsonArray({"list"}));

    const QJsonObject values = record["options"].toObject();
    EXPECT_EQ(values["color_space"].toString(), "BT2020");
    EXPECT_EQ(values["auto_gain"].toInt(), 1);
    EXPECT_EQ(values["color_error_criterion"].toString(), "CIE76");
    EXPECT_TRUE(values["color_error_metric"].isNull());
    EXPECT_EQ(values["auto_wb_gain"].toInt(), 0);
    EXPECT_EQ(values["user_wb"].toArray(), QJsonArray({300.0, 200.0}));
    EXPECT_EQ(values["user_gamma"].toInt(), 1);
    const QJsonArray lab = values["lab_ref"].toArray();
    ASSERT_EQ(lab.size(), CCM_PATCH_NUM);
    // The last patch is the one an off-by-one in the conversion would hit first.
    EXPECT_EQ(lab[23].toArray(), QJsonArray({92.25, 93.25, 94.25}));
    EXPECT_EQ(values["color_patch_weights"].toArray()[23].toDouble(), 23.5);
    const QJsonArray isp = record["isp_gamma_file"].toArray();
    const QJsonArray display = record["display_gamma_file"].toArray();
    ASSERT_EQ(isp.size(), CCM_GAMMA_LEN);
    ASSERT_EQ(display.size(), CCM_GAMMA_LEN);
    // Both tables are compared over their full length, so passing one in place of the other, or
    // cutting one short, would fail.
    for (int k = 0; k < CCM_GAMMA_LEN; ++k) {
        EXPECT_EQ(isp[k].toDouble(), options.isp_gamma_file[k]);
        EXPECT_EQ(display[k].toDouble(), options.display_gamma_file[k]);
    }
}

// A null text must still appear in the dictionary, with None as its value, instead of being left
// out.
TEST(CcmInterpreter, NullTextsReachPythonAsNone)
{
    WorkFolder folder;
    StartWithFixture("recorder");
    ccm_user_data options = PlainOptions();
    options.color_space = nullptr;
    options.color_error_criterion = nullptr;
    options.color_error_metric = nullptr;
    ASSERT_EQ(CaptureCalc(PatchesStartingWith(0.0), options).code, CCM_CALC_OK);
    QFile file(folder.FilePath(QStringLiteral("record.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject values = QJsonDocument::fromJson(file.readAll()).object()["options"].toObject();
    for (const char *key : {"color_space", "color_error_criterion", "color_error_metric"}) {
        EXPECT_TRUE(values.contains(key)) << key;
        EXPECT_TRUE(values[key].isNull()) << key;
    }
}

// Ends with the interpreter stopped for good, so a test that needs a running one cannot follow in
// the same process.
TEST(CcmInterpreter, StartsOnAWorkerThreadAndServesOtherThreadsUntilItStops)
{
    // The starting thread has ended before the first call. The interpreter lock must therefore
    // have been released by ccm_initialize, or the callers below would wait for it forever.
    std::thread starter([] { StartWithFixture("shapes"); });
    starter.join();

    // Sized before the threads start and never resized; each thread writes its own element, so no
    // lock is needed. The initial -1 marks a call that never reported.
    std::vector<int32_t> codes(4, -1);
    std::vector<std::thread> callers;
    for (size_t n = 0; n < codes.size(); ++n) {
        // The index is captured by value because the loop changes n while the threads run.
        callers.emplace_back([&codes, n] {
            ccm_user_res result;
            const ccm_user_data options = PlainOptions();
            codes[n] = calc_ccm(PatchesStartingWith(0.0), &options, &result);
            // 2.0 is the first matrix entry of the fixture's result for patch value 0. The code -2
            // reports a call that claimed success with a wrong matrix.
            if (result.ccm[0][0] != 2.0)
                codes[n] = -2;
        });
    }
    for (std::thread &caller : callers)
        caller.join();
    for (int32_t code : codes)
        EXPECT_EQ(code, CCM_CALC_OK);

    ccm_finalize();
    ccm_finalize(); // nothing to stop
    EXPECT_EQ(CaptureCalc(PatchesStartingWith(0.0), PlainOptions()).code, CCM_CALC_NO_INTERPRETER);
    // Stderr is captured around the restart alone, so the text compared is exactly the refusal of
    // ccm_initialize.
    testing::internal::CaptureStderr();
    StartWithFixture("shapes");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "the embedded Python was stopped and cannot start again\n");
    EXPECT_EQ(CaptureCalc(PatchesStartingWith(0.0), PlainOptions()).code, CCM_CALC_NO_INTERPRETER);
}

TEST(CcmInterpreter, StartsFromItsOwnInstallationIgnoringTheEnvironmentAndTheWorkingFolder)
{
    WorkFolder folder;
    // A valid module that would make the call succeed if it were found, so an import failure
    // proves that this folder was not searched.
    std::ofstream(folder.FilePath(QStringLiteral("calc_ccm.py")).toStdString())
        << "def calc_ccm(patches, options):\n    return ([[1, 0, 0], [0, 1, 0], [0, 0, 1]], 1, 1, 1, [1, 1])\n";
    // Python reads both variables while starting, so they are set before ccm_initialize and
    // removed straight after, leaving the environment clear for whatever follows. A PYTHONHOME
    // that took effect would point the start at a folder without a standard library.
    setenv("PYTHONHOME", "/nonexistent", 1);
    setenv("PYTHONPATH", folder.Path().toLocal8Bit().constData(), 1);
    ccm_initialize("sys.dont_write_bytecode = True");
    unsetenv("PYTHONHOME");
    unsetenv("PYTHONPATH");
    // Neither PYTHONPATH nor the working folder holding a calc_ccm.py is searched.
    const CalcOutcome outcome = CaptureCalc(PatchesStartingWith(0.0), PlainOptions());
    // The import error rather than CCM_CALC_NO_INTERPRETER shows that the start itself worked
    // despite the bad PYTHONHOME.
    EXPECT_EQ(outcome.code, CCM_CALC_IMPORT_FAILED) << outcome.errors;
    EXPECT_NE(outcome.errors.find("No module named 'calc_ccm'"), std::string::npos) << outcome.errors;
}
