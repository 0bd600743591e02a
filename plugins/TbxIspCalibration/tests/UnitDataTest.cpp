// The tool's constant tables and input rules.

#include "ccm/CcmUnitData.h"
#include "clut/ClutUnitData.h"
#include "common/TbxCalibConstants.h"
#include "common/TbxCalibImportCheck.h"
#include "common/TbxCalibPatterns.h"
#include "sensor/NrUnitData.h"
#include "shading/ShadingUnitData.h"
#include "util/QFileDialogEx.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace TbxCalibPatterns;
using TbxCalibImportCheck::ValueKind;

// Checks the verdict, the error text and the number kind for lists of values as they come from one
// text file. An empty list is accepted and counts as integers, while a list holding an empty
// string is refused.
TEST(ImportCheck, ValuesOfOneFileAreAllIntegersOrAllFloats)
{
    // kind has a meaning only where accepted is true; in the refused rows it is a filler that the
    // loop does not compare.
    struct Case {
        QStringList values;
        bool accepted;
        ValueKind kind;
        QString error;
    };
    const QString mixed = QStringLiteral("The text file contain both float numbers and integers!");
    const QString invalid = QStringLiteral("The text file contains invalid string!");
    // An unreadable value takes precedence over a mixture: 2.5, abc, 10 is reported as an invalid
    // string although it also holds a float and an integer. Hexadecimal counts as integer with
    // either case of the x and of the digits, but a bare 0x does not.
    const Case cases[] = {
        {{"10", "0x1F", "7"}, true, ValueKind::Integer, {}},
        {{"-3", "0X0a"}, true, ValueKind::Integer, {}},
        {{"2.5", "1e-3", "+5", ".5"}, true, ValueKind::Float, {}},
        {{"10", "2.5"}, false, ValueKind::Integer, mixed},
        {{"10", "abc"}, false, ValueKind::Integer, invalid},
        {{"0x"}, false, ValueKind::Integer, invalid},
        {{"2.5", "abc", "10"}, false, ValueKind::Integer, invalid},
        {{""}, false, ValueKind::Integer, invalid},
        {{}, true, ValueKind::Integer, {}},
    };
    for (const Case &c : cases) {
        // Adds the list of values to the messages of failures inside the loop, which otherwise
        // would not tell the row.
        SCOPED_TRACE(c.values.join(QLatin1Char(' ')).toStdString());
        const TbxCalibImportCheck::Result result = TbxCalibImportCheck::CheckValues(c.values);
        EXPECT_EQ(result.accepted, c.accepted);
        EXPECT_EQ(result.error, c.error);
        if (c.accepted) {
            EXPECT_EQ(result.kind, c.kind);
        }
    }
    EXPECT_EQ(TbxCalibImportCheck::Classify(QStringLiteral("+5")), ValueKind::Float) << "a plus sign is no integer";
    EXPECT_EQ(TbxCalibImportCheck::Classify(QStringLiteral("0x1F")), ValueKind::Integer);
}

// Pairs the same text with several patterns to mark where they differ: 1e-3 is a float but not a
// plain decimal, and +5 is a float and a signed integer but not an integer.
TEST(NumberPatterns, EachTestsTheWholeText)
{
    struct Case {
        const QString *pattern;
        const char *text;
        bool matches;
    };
    // Extra characters at the end, as in 12a or in 12 followed by a blank, have to spoil the
    // match, which a search inside the text would let through. The rows with 1;5 make sure that
    // the decimal point stands for a real dot and not for an arbitrary character.
    const Case cases[] = {
        {&FloatPattern, "1e-3", true},         {&DecimalPattern, "1e-3", false},
        {&FloatPattern, "+5", true},           {&IntegerPattern, "+5", false},
        {&IntegerPattern, "0x", false},        {&HexPattern, "0x", false},
        {&FloatPattern, "0x", false},          {&FloatPattern, "1a5", false},
        {&IntegerPattern, "-12", true},        {&IntegerPattern, "12 ", false},
        {&UnsignedPattern, "12a", false},      {&UnsignedPattern, "", false},
        {&UnsignedPattern, "0042", true},      {&DecimalPattern, "-3.25", true},
        {&DecimalPattern, "3.", false},        {&UnsignedDecimalPattern, "0.5", true},
        {&UnsignedDecimalPattern, "-0.5", false},
        {&SignedIntegerPattern, "+25", true},  {&SignedIntegerPattern, "-21", true},
        {&SignedIntegerPattern, "7", true},    {&SignedIntegerPattern, "3.5", false},
        {&SignedIntegerPattern, "1e2", false}, {&SignedIntegerPattern, "+", false},
        {&SignedIntegerPattern, "", false},
        {&LabExponentPattern, "1.5e3", true},  {&LabExponentPattern, "-2E-1", true},
        {&LabExponentPattern, "3E5", true},    {&LabExponentPattern, "1;5", false},
        {&LabExponentPattern, "-.5", false},   {&DecimalPattern, "1;5", false},
        {&DecimalPattern, "-.5", false},       {&LabExponentPattern, "1;5e3", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Matches(*c.pattern, QString::fromLatin1(c.text)), c.matches) << c.pattern->toStdString() << " on " << c.text;
}

// One character from U+4E00 to U+9FA5, both ends included, is enough wherever it stands in the
// path. The direct neighbours U+4DFF and U+9FA6 pin the two ends, and kana and U+3400 lie outside.
TEST(NumberPatterns, ChineseCharactersAreTheIdeographsUpTo9FA5)
{
    struct Case {
        QString text;
        bool holds;
    };
    const Case cases[] = {
        {QStringLiteral("/home/user/out.txt"), false},
        {QStringLiteral("/home/") + QChar(0x4E00) + QStringLiteral("/out.txt"), true},
        {QStringLiteral("/tmp/a") + QChar(0x9FA5) + QStringLiteral(".raw"), true},
        {QStringLiteral("/tmp/") + QChar(0x6821) + QChar(0x51C6), true},
        {QStringLiteral("/tmp/") + QChar(0x30AB) + QChar(0x30CA) + QStringLiteral(".txt"), false}, // katakana
        {QStringLiteral("/tmp/") + QChar(0x3042), false},                                        // hiragana
        {QStringLiteral("/tmp/") + QChar(0x9FA6), false},
        {QStringLiteral("/tmp/") + QChar(0x3400), false},
        {QStringLiteral("/tmp/") + QChar(0x4DFF), false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HoldsChineseChars(c.text), c.holds) << c.text.toStdString();
}

// Covers the three ratings with their texts, then the model file lists, which depend on the chip's
// name.
TEST(NrUnitData, RatingsBinListsAndModelNumbers)
{
    using namespace NrUnitData;
    // Both limits are exclusive: above 95 is support, above 50 is risk and the rest is not
    // supported, so exactly 95.0 is a risk and exactly 50.0 is not supported. NaN fails every
    // comparison and has to end in the lowest rating too.
    EXPECT_EQ(RatingOf(95.01), NrRatingSupport);
    EXPECT_EQ(RatingOf(95.0), NrRatingRisk);
    EXPECT_EQ(RatingOf(50.01), NrRatingRisk);
    EXPECT_EQ(RatingOf(50.0), NrRatingNotSupport);
    EXPECT_EQ(RatingOf(-1.0), NrRatingNotSupport);
    EXPECT_EQ(RatingOf(std::numeric_limits<double>::quiet_NaN()), NrRatingNotSupport);
    // The rating doubles as the index into the names and messages, so the order of those lists
    // must follow the rating values.
    EXPECT_EQ(NrResultRatingNames[RatingOf(95.0)], QStringLiteral("RISK"));
    EXPECT_EQ(NrResultRatingNames[RatingOf(std::nan(""))], QStringLiteral("NOT SUPPORT"));
    EXPECT_TRUE(NrResultRatingMessages[NrRatingSupport].isEmpty());
    EXPECT_TRUE(NrResultRatingMessages[NrRatingRisk].startsWith(QStringLiteral(" Result have some risk")));

    // This chip has a list of four files of its own, in which the same position means another
    // model: index 1 is model 6 here and model 1 for the chips below.
    const QStringList aibnr = BinFileNames(QStringLiteral("CHIP14"));
    ASSERT_EQ(aibnr.size(), 4);
    EXPECT_EQ(aibnr.at(1), QStringLiteral("aibnr_model_denoise_priority_lite.bin"));
    EXPECT_EQ(ModelNumber(1, QStringLiteral("CHIP14")), 6);
    EXPECT_FALSE(UsesSnapIsoRange(1, QStringLiteral("CHIP14")));

    // Names other than the exact CHIP14, among them the lower-case spelling and an empty name,
    // fall back to the list of five files.
    for (const QString &chip : {QStringLiteral("KV530"), QStringLiteral("chip14"), QString()}) {
        const QStringList hnr = BinFileNames(chip);
        ASSERT_EQ(hnr.size(), 5);
        EXPECT_EQ(hnr.at(1), QStringLiteral("snap_hnr.bin"));
        EXPECT_EQ(ModelNumber(1, chip), 1);
        // The position is looked up by file name, since the model number is asked by list index.
        // If the file were missing, indexOf would give -1.
        EXPECT_EQ(ModelNumber(hnr.indexOf(QStringLiteral("large_range_hnr.bin")), chip), 4);
        EXPECT_TRUE(UsesSnapIsoRange(1, chip));
        // The snapshot ISO range goes with index 1, the snapshot model, and not with index 0.
        EXPECT_FALSE(UsesSnapIsoRange(0, chip));
    }
}

// The light is found as a part of the name set off by underscores, in upper or lower case. A name
// without such a part gives 10.
TEST(ShadingUnitData, LightIndexOfADisplayName)
{
    struct Case {
        const char *name;
        int light;
    };
    // FLAT_D65_2 is light 3, but FLAT_D650 has no light because the part goes on after D65. TL84
    // alone and the leading a of a_cwf_x do not count, as no underscore stands before them.
    // X_A_D65 holds two lights and yields the first one, A.
    const Case cases[] = {
        {"flat_d65", 3},  {"FLAT_D65_2", 3}, {"flat_10k", 9}, {"X_A_D65", 1},   {"FLAT_D650", 10},
        {"IMG_HX_H", 10}, {"TL84", 10},      {"flat_tl84", 4}, {"a_cwf_x", 6}, {"", 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShadingUnitData::AcsLightIndex(QString::fromLatin1(c.name)), c.light) << c.name;
    EXPECT_EQ(ShadingUnitData::AcsLightNames[4], QStringLiteral("TL84"));
    // The index for no light is itself a valid position in the name list, so callers can show a
    // name without a special case.
    EXPECT_EQ(ShadingUnitData::AcsLightNames[ShadingUnitData::AcsNoLight], QStringLiteral("N"));
}

// Reads the row captions of the Lab table and checks that the column constants still point at the
// headers they are named for.
TEST(UnitTables, LabAndTableHeaders)
{
    QStringList rowNames;
    QStringList groups;
    // The captions repeat every four table rows, and the comparison with four such groups also
    // fixes the number of rows at 16. The group number is row / 4 + 1: row 4 starts Row 2, and row
    // 15 belongs to Row 4.
    for (int row = 0; row < LabUnitData::LabTableRows; ++row) {
        rowNames << LabUnitData::LabTableRowName(row);
        groups << LabUnitData::LabTableGroupText(row);
    }
    const QStringList four = {QStringLiteral("Sample"), QStringLiteral("L"), QStringLiteral("a*"), QStringLiteral("b*")};
    EXPECT_EQ(rowNames, four + four + four + four);
    EXPECT_EQ(groups.first(), QStringLiteral("Row 1"));
    EXPECT_EQ(groups.at(4), QStringLiteral("Row 2"));
    EXPECT_EQ(groups.last(), QStringLiteral("Row 4"));

    EXPECT_TRUE(CcmUnitData::CcmGroupTableHeaders[0].isEmpty());
    // The columns are addressed through constants, so moving a header without its constant fails
    // here.
    EXPECT_EQ(CcmUnitData::CcmGroupTableHeaders[CcmUnitData::GroupTableUseColumn], QStringLiteral("Use"));
    EXPECT_EQ(CcmUnitData::CcmGroupTableHeaders[CcmUnitData::GroupTableDelColumn], QStringLiteral("Del"));
    EXPECT_EQ(ClutUnitData::ClutRgbTableHeaders[9], QStringLiteral("ErrorRGB"));
}

// Every "|"-separated filter of the tool as the dialogs receive it.
TEST(UnitTables, ListFiltersBecomeQtFilterLists)
{
    // Holds pointers to the tool's filter constants, so the real strings are tested and not copies
    // of them.
    struct Case {
        const QString *filter;
        QStringList expected;
    };
    const QString header = QStringLiteral("C/C++ Header Files (*.h)");
    const QString all = QStringLiteral("All files (*)");
    const Case cases[] = {
        {&TextFileFilterList, {QStringLiteral("Text Files (*.txt)")}},
        {&HeaderFileFilterList, {header, all}},
        {&ImageFileFilterList, {QStringLiteral("Image Files (*.bmp *.jpg)"), all}},
        {&ChartImageFilterList, {QStringLiteral("Image Files (*.bmp *.jpg)")}},
        {&ChartTextFilterList, {QStringLiteral("Text File (*.txt)")}},
        {&ImatestCsvFilterList, {QStringLiteral("Imatest 3.x CSV Data (*.csv)")}},
        {&ClutUnitData::ClutTextFileFilterList, {QStringLiteral("CLUT TEXT Files (*.txt)"), all}},
        {&ShadingUnitData::RawCopyFileFilter, {QStringLiteral("RAW File (*.raw)")}},
        {&LocalBlcUnitData::LocalBlcTextFilterList, {QStringLiteral("TXT Files (*.txt)")}},
        {&LocalBlcUnitData::LocalBlcRawFilterList, {QStringLiteral("RAW Files (*.raw)")}},
        // Plain filters go to the dialogs unchanged.
        {&TextFileFilter, {QStringLiteral("Text Files (*.txt)")}},
        {&SceneFileFilter, {QStringLiteral("ISP Scene data Files (*.xml *.*)")}},
        {&ClutUnitData::MatrixTextFileFilter, {QStringLiteral("Matrix Text Files (*.txt)")}},
    };
    // The lists are compared whole, so the order of the entries counts as well: the specific file
    // type stands before the entry for all files.
    for (const Case &c : cases)
        EXPECT_EQ(QFileDialogEx::NameFilterList(*c.filter), c.expected) << c.filter->toStdString();
}

} // namespace
