// The fit line of the colour correction: its checks in order, the fit and its console lines.
#include "stitch_fitline.h"

#include "ExportedSymbols.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The other messages end in a newline, but this one does not, because the tests append " n=", the
// rejected count and the newline to it.
const std::string kSizeMessage = "STITCH_Fitline err! the size of value can not be less than 4 or more than 100!";
const std::string kOutputMessage = "STITCH_Fitline err! fitK or kitB is NULL pointer!\n";
const std::string kInputMessage = "STITCH_Fitline err! LeftValue or RightValue is NULL pointer!\n";
const std::string kSameMessage = "STITCH_Fitline err! RightValue can not be same!\n";

// What the library prints to standard output while it is alive.
class ConsoleCapture
{
public:
    // The initializer needs m_text already constructed, so m_text has to stay declared before
    // m_previous. Only text written through std::cout lands in the buffer.
    ConsoleCapture() : m_previous(std::cout.rdbuf(m_text.rdbuf())) {}
    // The old buffer goes back before m_text is destroyed, so std::cout is not left pointing at a
    // dead buffer, even when a test returns early.
    ~ConsoleCapture() { std::cout.rdbuf(m_previous); }
    std::string Text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
    std::streambuf *m_previous;
};

struct FitOutcome {
    int result = 0;
    double k = 7.0; // presets that show whether the call wrote the outputs
    double b = 9.0;
    std::string console;
};

// Passes n apart from the vector sizes, so a test can store more values than it announces. For a
// count the library accepts, both vectors must hold at least n values.
FitOutcome Fit(const std::vector<double> &left, const std::vector<double> &right, uint32_t n)
{
    FitOutcome outcome;
    ConsoleCapture capture;
    outcome.result = STITCH_Fitline(left.data(), right.data(), n, &outcome.k, &outcome.b);
    outcome.console = capture.Text();
    return outcome;
}

// n values of a line with slope 1.5 and intercept 4 over right values 10, 20, ...
FitOutcome FitLineOf(uint32_t n, size_t stored)
{
    // stored sets the real length of the data and n just what the call is told.
    std::vector<double> left(stored), right(stored);
    for (size_t i = 0; i < stored; ++i) {
        // The first pair is right 10 and left 19, the fourth is right 40 and left 64.
        right[i] = 10.0 * double(i + 1);
        left[i] = 1.5 * right[i] + 4.0;
    }
    return Fit(left, right, n);
}

TEST(StitchFitLine, AcceptsFourToOneHundredPairs)
{
    struct Case {
        uint32_t n;
        bool accepted;
    };
    // All cases store 101 values, so 101 is refused for the count itself and not for want of data.
    for (const Case &c : {Case{3, false}, Case{4, true}, Case{100, true}, Case{101, false}, Case{0, false}}) {
        const FitOutcome outcome = FitLineOf(c.n, 101);
        if (c.accepted) {
            EXPECT_EQ(outcome.result, 0) << c.n;
            // The intercept gets the looser bound because a fitted line passes through the mean
            // point. With 100 pairs the mean right value is 505, so a slope error of 1e-12 already
            // shifts the intercept by about 5e-10.
            EXPECT_NEAR(outcome.k, 1.5, 1e-12) << c.n;
            EXPECT_NEAR(outcome.b, 4.0, 1e-9) << c.n;
        } else {
            EXPECT_EQ(outcome.result, -1) << c.n;
            EXPECT_EQ(outcome.console, kSizeMessage + " n=" + std::to_string(c.n) + "\n") << c.n;
            EXPECT_EQ(outcome.k, 7.0) << c.n;
            EXPECT_EQ(outcome.b, 9.0) << c.n;
        }
    }
}

TEST(StitchFitLine, FitsTheLineAndPrintsItWithAnEmptyLine)
{
    // Worked by hand, the sums are 10 (right), 24 (left), 70 (products) and 30 (right squared).
    // The slope is (4*70 - 10*24) / (4*30 - 10*10) = 40/20 = 2 and the intercept (24 - 2*10) / 4 =
    // 1, small whole numbers that allow exact comparison.
    const FitOutcome outcome = Fit({3, 5, 7, 9}, {1, 2, 3, 4}, 4);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.k, 2.0);
    EXPECT_EQ(outcome.b, 1.0);
    EXPECT_EQ(outcome.console, "Fitline Function: y=2*x+1\n\n");
}

TEST(StitchFitLine, KeepsThePlusBeforeANegativeIntercept)
{
    // left = 1.25 * right - 3.5
    const FitOutcome outcome = Fit({1.5, 2.75, 4.0, 5.25}, {4, 5, 6, 7}, 4);
    EXPECT_EQ(outcome.result, 0);
    // The plus sign belongs to the fixed text of the line, so a negative intercept follows it with
    // its own sign.
    EXPECT_EQ(outcome.console, "Fitline Function: y=1.25*x+-3.5\n\n");
}

TEST(StitchFitLine, EqualRightValuesFailAndLeaveTheOutputs)
{
    // Without spread in the right values the slope has no denominator: 6 * 384 - 48 * 48 = 0.
    const FitOutcome outcome = Fit({1, 2, 3, 4, 5, 6}, {8, 8, 8, 8, 8, 8}, 6);
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(outcome.k, 7.0);
    EXPECT_EQ(outcome.b, 9.0);
    EXPECT_EQ(outcome.console, kSameMessage);
}

TEST(StitchFitLine, EqualLeftValuesGiveAFlatLine)
{
    // The right values are unevenly spaced on purpose of the case, yet the slope's numerator still
    // cancels exactly: 5 * 2772 - 66 * 210 = 0.
    const FitOutcome outcome = Fit({42, 42, 42, 42, 42}, {1, 5, 9, 20, 31}, 5);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.k, 0.0);
    EXPECT_EQ(outcome.b, 42.0);
}

TEST(StitchFitLine, ReadsOnlyTheFirstNValues)
{
    // Values after the fourth would bend the line; a NaN there would poison every sum.
    std::vector<double> left = {3, 5, 7, 9, std::nan(""), 1e9};
    std::vector<double> right = {1, 2, 3, 4, std::nan(""), -1e9};
    // Six values are stored and four announced, so the result must equal that of the plain
    // four-pair fit.
    const FitOutcome outcome = Fit(left, right, 4);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.k, 2.0);
    EXPECT_EQ(outcome.b, 1.0);
}

TEST(StitchFitLine, ValuesThatAreNoSampleLevelsFail)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<double> left, right;
    };
    // The rows put NaN and infinity on either side, then finite values beyond the range, among
    // them 65535.5 just above the top and -1 below zero.
    const Case cases[] = {
        {{3, 5, nan, 9}, {1, 2, 3, 4}},
        {{3, 5, 7, 9}, {1, nan, 3, 4}},
        {{3, 5, 7, inf}, {1, 2, 3, 4}},
        {{3, 5, 7, 9}, {1, 2, 3, -inf}},
        {{1e308, 1e308, -1e308, -1e308}, {1, 2, 3, 4}}, // the sum would overflow
        {{3, 5, 7, 65535.5}, {1, 2, 3, 4}},
        {{3, 5, 7, 9}, {-1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        const FitOutcome outcome = Fit(c.left, c.right, 4);
        EXPECT_EQ(outcome.result, -1);
        // rfind with position 0 can match at the start alone, which makes this a prefix test and
        // leaves the rest of the message free.
        EXPECT_EQ(outcome.console.rfind("STITCH_Fitline err! LeftValue and RightValue must be sample levels of 0 to 65535", 0),
                  0u)
            << outcome.console;
        EXPECT_EQ(outcome.k, 7.0);
        EXPECT_EQ(outcome.b, 9.0);
    }
}

TEST(StitchFitLine, ChecksTheCountThenTheOutputsThenTheInputs)
{
    const double values[4] = {1, 2, 3, 4};
    double k = 7.0, b = 9.0;
    struct Case {
        const double *left, *right;
        uint32_t n;
        double *k, *b;
        std::string message;
    };
    // Rows with several faults at once pin the order: a bad count wins over null pointers, and
    // null outputs win over null inputs.
    const Case cases[] = {
        {values, values, 2, nullptr, &b, kSizeMessage + " n=2\n"},
        {nullptr, nullptr, 101, nullptr, nullptr, kSizeMessage + " n=101\n"},
        {values, values, 4, nullptr, &b, kOutputMessage},
        {values, values, 4, &k, nullptr, kOutputMessage},
        {nullptr, nullptr, 4, nullptr, nullptr, kOutputMessage},
        {nullptr, values, 4, &k, &b, kInputMessage},
        {values, nullptr, 4, &k, &b, kInputMessage},
    };
    for (const Case &c : cases) {
        ConsoleCapture capture;
        EXPECT_EQ(STITCH_Fitline(c.left, c.right, c.n, c.k, c.b), -1);
        EXPECT_EQ(capture.Text(), c.message);
    }
    // The rows share these two variables, so one look after the loop covers each call that was
    // given a valid output pointer.
    EXPECT_EQ(k, 7.0);
    EXPECT_EQ(b, 9.0);
}

TEST(StitchFitLine, ReportsItsVersion)
{
    char version[256];
    // The filler leaves no terminator in the buffer, so the string comparison holds only if the
    // call writes its own.
    std::memset(version, 'x', sizeof version);
    EXPECT_EQ(mpi_isp_stitch_fitline_version(version), 0);
    EXPECT_STREQ(version, "V1.0.0");
    EXPECT_EQ(mpi_isp_stitch_fitline_version(nullptr), -1);
}

TEST(StitchFitLine, ExportsItsTwoEntryPointsAndNothingElse)
{
    // The lists are compared in order, so the expected names have to stand in the order the helper
    // returns them.
    EXPECT_EQ(ExportedEntryPoints(QStringLiteral(FITLINE_LIBRARY)),
              QStringList({"STITCH_Fitline", "mpi_isp_stitch_fitline_version"}));
}

} // namespace
