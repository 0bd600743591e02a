// The page's data texts read as tables of cases: RGB table lines, CCM and CSC sections,
// gamma texts and cubes.

#include "clut/CLUTRgbItem.h"
#include "clut/ClutCubeConverter.h"
#include "clut/ClutDataFiles.h"

#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

using namespace ClutDataFiles;

// The parsers are free functions, so these tests need no fixture: each case feeds one text to a
// parser and checks the result, the values and the message. Outputs are preset where a refusal has
// to leave them alone.
TEST(ClutDataFilesTest, RgbLinesGiveSixValuesOrStop)
{
    struct Case {
        const char *line;
        RgbLine kind;
        float first, sixth;
        // Left empty where the case does not check the message.
        const char *error = "";
    };
    // Fewer than six fields are refused and fields after the sixth are ignored. The line with "HSV
    // Lut" ends the table even though it has six pieces. When several fields are bad, the first is
    // named. 1e39 is refused because it exceeds the float range although a double could hold it,
    // while 1e30 and negative values load.
    const Case cases[] = {
        {"0.1, 0.2, 0.3, 0.4, 0.5, 0.6", RgbLine::Pair, 0.1f, 0.6f},
        {"0.1,0.2,0.3,0.4,0.5", RgbLine::Bad, 0, 0},
        {"0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7", RgbLine::Pair, 0.1f, 0.6f},
        {" \t0.25 ,0.2,0.3,0.4,0.5,0.75\r", RgbLine::Pair, 0.25f, 0.75f},
        {"", RgbLine::Bad, 0, 0},
        {"1,2,3,HSV Lut,5,6", RgbLine::End, 0, 0},
        {"a,,0.3,0.4,0.5,0.6", RgbLine::Bad, 0, 0, "rgb.txt, line 4, OriR: \"a\" is not a finite number."},
        {"0.1,,0.3,0.4,0.5,0.6", RgbLine::Bad, 0, 0, "rgb.txt, line 4, OriG: \"\" is not a finite number."},
        {"0.1,0.2,0.3,0.4,0.5,-nan", RgbLine::Bad, 0, 0, "rgb.txt, line 4, EstB: \"-nan\" is not a finite number."},
        {"-3,0.2,0.3,0.4,0.5,1e30", RgbLine::Pair, -3.0f, 1e30f},
        {"nan,0.2,0.3,0.4,0.5,0.6", RgbLine::Bad, 0, 0},
        {"0.1,0.2,0.3,0.4,0.5,inf", RgbLine::Bad, 0, 0},
        {"0.1,0.2,-inf,0.4,0.5,0.6", RgbLine::Bad, 0, 0},
        {"0.1,0.2,0.3,1e39,0.5,0.6", RgbLine::Bad, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        float values[RgbFields] = {};
        QString error;
        ASSERT_EQ(ParseRgbLine(QString::fromLatin1(c.line), QStringLiteral("rgb.txt"), 4, values, error), c.kind);
        if (*c.error) {
            EXPECT_EQ(error, QString::fromLatin1(c.error));
        }
        if (c.kind == RgbLine::Pair) {
            EXPECT_FLOAT_EQ(values[0], c.first);
            EXPECT_FLOAT_EQ(values[5], c.sixth);
        }
    }
    // Writes a row and parses the text again, so that the writer's separators and line end are
    // known to suit the parser.
    CLUTRgbItem row;
    row.sourceR = 0.1f;
    row.sourceG = 0.2f;
    row.sourceB = 0.3f;
    row.targetR = 0.4f;
    row.targetG = 0.5f;
    row.targetB = 0.6f;
    EXPECT_EQ(RgbLineText(row), QStringLiteral("0.1, 0.2, 0.3, 0.4, 0.5, 0.6\n"));
    float back[RgbFields];
    QString error;
    ASSERT_EQ(ParseRgbLine(RgbLineText(row), QString(), 1, back, error), RgbLine::Pair);
    // Field 4 is the target green: the source's three channels come first, then the target's.
    EXPECT_FLOAT_EQ(back[4], 0.5f);
}

TEST(ClutDataFilesTest, MatrixSectionsDecideTheNumbers)
{
    // The three sections carry different diagonals, so the loaded numbers tell which section was
    // used: 300, 256, 65535 for the decimal one and 256, 512, 256 for the hexadecimal one.
    const QString decimal = QStringLiteral("/*Fix CCM (Decimal) */\n300, 0, 0,\n0, 256, 0,\n0, 0, 65535\n");
    // Mixes 0x, 0X and bare digits, since within this section a piece without a prefix is read as
    // hexadecimal as well.
    const QString hex = QStringLiteral("/*Fix CCM (Hex-decimal) */\n0x100, 0x0, 0x0,\n0x0, 0X200, 0,\nff, 0, 0x100\n");
    const QString dbl = QStringLiteral("/*Double CCM */\n1.5, 0.0, 0.0,\n0, 1, 0,\n0, 0, 1\n");
    struct Case {
        const char *what;
        QString text;
        // 1 when the matrix loads, 0 when it is refused, -1 when the text holds nothing but the
        // double section.
        int result;
        int first, fifth, last;
    };
    // The hexadecimal section wins over the decimal one, and the decimal one over the double one,
    // whichever comes first. In the last case the final piece 100 has no prefix and still reads as
    // 256. Values run from 0 to 65535, and one trailing comma is allowed while an empty piece
    // between numbers is not.
    const Case cases[] = {
        {"decimal then hexadecimal", decimal + hex, 1, 256, 512, 256},
        {"hexadecimal then decimal", hex + decimal, 1, 256, 512, 256},
        {"decimal then double", decimal + dbl, 1, 300, 256, 65535},
        {"double first, then decimal", dbl + decimal, 1, 300, 256, 65535},
        {"only double", dbl, -1, 0, 0, 0},
        {"eight pieces", QStringLiteral("1,2,3,4,5,6,7,8"), 0, 0, 0, 0},
        {"ten pieces", QStringLiteral("1,2,3,4,5,6,7,8,9,10"), 0, 0, 0, 0},
        {"a trailing comma", QStringLiteral("256,0,0,0,256,0,0,0,256,"), 1, 256, 256, 256},
        {"empty first piece", QStringLiteral(",2,3,4,5,6,7,8,9"), 0, 0, 0, 0},
        {"negative", QStringLiteral("-5,2,3,4,5,6,7,8,9"), 0, 0, 0, 0},
        {"-256 on the diagonal", QStringLiteral("-256,0,0,0,256,0,0,0,256"), 0, 0, 0, 0},
        {"above 65535", QStringLiteral("256,0,0,0,70000,0,0,0,256"), 0, 0, 0, 0},
        {"beyond 64 bits", QStringLiteral("256,0,0,0,256,0,0,0,") + QString(20, QLatin1Char('9')), 0, 0, 0, 0},
        {"eleven digits", QStringLiteral("99999999999,0,0,0,256,0,0,0,256"), 0, 0, 0, 0},
        {"nan", QStringLiteral("nan,0,0,0,256,0,0,0,256"), 0, 0, 0, 0},
        {"inf", QStringLiteral("256,0,0,0,inf,0,0,0,256"), 0, 0, 0, 0},
        {"10 MB number", QStringLiteral("256,0,0,0,256,0,0,0,") + QString(10 * 1024 * 1024, QLatin1Char('7')), 0, 0, 0, 0},
        {"bytes that are no UTF-8", QStringLiteral("256,0,0,0,") + QString::fromUtf8("\xff\xfe") + QStringLiteral(",0,0,0,256"), 0, 0, 0, 0},
        {"an empty piece", QStringLiteral("256,0,0,0,,0,0,0,256"), 0, 0, 0, 0},
        {"hexadecimal 0xFFFF", QStringLiteral("Hex-decimal\n0x100,0,0,0,0xFFFF,0,0,0,100"), 1, 256, 65535, 256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // QTextStream takes a pointer to a string it may change, so each case gets its own copy,
        // which must live as long as the stream.
        QString source = c.text;
        QTextStream stream(&source);
        int values[9] = {};
        QString error;
        ASSERT_EQ(ParseCcm(ReadMatrixText(stream), QStringLiteral("ccm.txt"), values, error), c.result);
        if (c.result == 1) {
            EXPECT_EQ(values[0], c.first);
            EXPECT_EQ(values[4], c.fifth);
            EXPECT_EQ(values[8], c.last);
        }
    }
    // A refused CCM piece is named with its line, row and column.
    QString lines = QStringLiteral("/*Fix CCM (Decimal) */\n300, 0, 0,\n\n0, 70000, 0,\n0, 0, 256\n");
    QTextStream linesIn(&lines);
    int ccm[9] = {};
    QString error;
    ASSERT_EQ(ParseCcm(ReadMatrixText(linesIn), QStringLiteral("ccm.txt"), ccm, error), 0);
    EXPECT_EQ(error, QStringLiteral("ccm.txt, line 4, CCM row 2 column 2: \"70000\" is not a whole number from 0 to 65535."));
    QString few = QStringLiteral("1,2,3");
    QTextStream fewIn(&few);
    ASSERT_EQ(ParseCcm(ReadMatrixText(fewIn), QStringLiteral("ccm.txt"), ccm, error), 0);
    EXPECT_TRUE(error.isEmpty()) << "too few pieces has no number to blame";

    // A CSC piece that is no finite number refuses the matrix.
    for (const char *bad : {"nan", "inf", "-inf", "1e400", "abc"}) {
        // The bad piece is the eighth of fifteen. With five columns per row, index 7 is 1 * 5 + 2,
        // which is reported as row 2, column 3.
        QString text = QStringLiteral("1,2,3,4,5,6,7,%1,9,10,11,12,13,14,15").arg(QLatin1String(bad));
        QTextStream stream(&text);
        double values[15] = {};
        EXPECT_FALSE(ParseCsc(ReadMatrixText(stream), QStringLiteral("csc.txt"), values, error)) << bad;
        EXPECT_EQ(error, QStringLiteral("csc.txt, line 1, CSC row 2 column 3: \"%1\" is not a finite number.")
                             .arg(QLatin1String(bad)));
    }
    // A CCM of more numbers is refused with the line of the first beyond nine.
    QString more = QStringLiteral("256,0,0,\n0,256,0,\n0,0,256,\n7\n");
    QTextStream moreIn(&more);
    ASSERT_EQ(ParseCcm(ReadMatrixText(moreIn), QStringLiteral("ccm.txt"), ccm, error), 0);
    EXPECT_EQ(error, QStringLiteral("ccm.txt, line 4: the CCM text holds more than 9 numbers."));

    // Fourteen CSC values are too few, sixteen too many; fifteen load.
    for (int count : {14, 15, 16}) {
        QStringList pieces;
        // Values rise by 0.5, so the last of fifteen is 14 * 0.5 = 7. The third is 200, which is
        // above the limit of 128.
        for (int k = 0; k < count; ++k)
            pieces << QString::number(k == 2 ? 200.0 : k * 0.5);
        QString text = pieces.join(QLatin1Char(','));
        QTextStream stream(&text);
        double values[15] = {};
        QStringList notes;
        ASSERT_EQ(ParseCsc(ReadMatrixText(stream), QStringLiteral("csc.txt"), values, error, &notes), count == 15) << count;
        if (count == 15) {
            EXPECT_DOUBLE_EQ(values[2], 128.0);
            EXPECT_DOUBLE_EQ(values[14], 7.0);
            // A value over the limit does not refuse the matrix: it is limited, and the caller
            // learns of it through the notes.
            EXPECT_EQ(notes, QStringList(QStringLiteral("csc.txt, line 1, CSC row 1 column 3: 200 is limited to 128.")));
        }
        if (count == 16) {
            EXPECT_EQ(error, QStringLiteral("csc.txt, line 1: the CSC text holds more than 15 numbers."));
        }
    }
}

// One gamma text with its expected outcome. count, index and value are compared when the text
// loads; for a refused text they are unused and left at 0.
struct GammaCase {
    const char *what;
    QString text;
    QString error; // empty: loads
    quint32 count;
    int index;
    double value;
};

// Joins count generated pieces without a separator after the last one, so a case that wants a
// trailing comma adds it itself.
QString Numbers(int count, const std::function<QString(int)> &piece, const QString &separator)
{
    QStringList pieces;
    for (int i = 0; i < count; ++i)
        pieces << piece(i);
    return pieces.join(separator);
}

TEST(ClutDataFilesTest, GammaTextsLoadOrSayWhy)
{
    // Integer division truncates: entry 512 is 512 * 4095 / 1024 = 2047 and the last entry is
    // 4095. The loader divides by the last entry, which makes the expected value 2047 / 4095 and
    // not exactly 0.5.
    const auto integer = [](int i) { return QString::number(i * 4095 / 1024); };
    // Only the last piece has the capital prefix, so both spellings are read in one text. Entry
    // 512 over the last entry 1024 gives exactly 0.5.
    const auto hex = [](int i) { return (i == 1024 ? QStringLiteral("0X") : QStringLiteral("0x")) + QString::number(i, 16); };
    const auto floating = [](int i) { return QString::number(i / 1024.0, 'f', 6); };
    // 100 values from 0 to 1. On one line they load, but one per line they are refused, whereas
    // 1025 floating values load one per line.
    const auto shortFloating = [](int i) { return QString::number(i / 99.0, 'f', 6); };
    // Integer texts need exactly 1025 numbers and are scaled by their last one, which therefore
    // must not be 0. Floating texts must not fall and must end at 1.0 themselves. One text may not
    // mix the two kinds. Where a single number is to blame, the message gives its line and its
    // position counted from 1; otherwise it names the file alone.
    const GammaCase cases[] = {
        {"1025 integers", Numbers(1025, integer, QStringLiteral(",")), QString(), 1025, 512, 2047.0 / 4095.0},
        {"1025 integers one per line", Numbers(1025, integer, QStringLiteral("\n")), QString(), 1025, 1024, 1.0},
        {"1024 integers", Numbers(1024, integer, QStringLiteral(",")), QStringLiteral("The maximum length of this gamma is 1025. (gamma.txt)"), 0, 0, 0},
        {"1026 integers", Numbers(1026, integer, QStringLiteral("\n")),
         QStringLiteral("gamma.txt, line 1026: the gamma text holds more than 1025 numbers."), 0, 0, 0},
        {"1025 integers and a trailing comma", Numbers(1025, integer, QStringLiteral(",")) + QLatin1Char(','), QString(),
         1025, 512, 2047.0 / 4095.0},
        {"hexadecimal", Numbers(1025, hex, QStringLiteral(",")), QString(), 1025, 512, 0.5},
        {"floating values on one line", Numbers(100, shortFloating, QStringLiteral(",")), QString(), 100, 99, 1.0},
        {"floating values one per line", Numbers(100, shortFloating, QStringLiteral("\n")),
         QStringLiteral("The text file contains invalid string! (gamma.txt)"), 0, 0, 0},
        {"1025 floating values one per line", Numbers(1025, floating, QStringLiteral("\n")), QString(), 1025, 256, 0.25},
        {"ends at 0.999", QStringLiteral("0.0,0.5,0.999"), QStringLiteral("The maximum value of this gamma is not 1.0. (gamma.txt)"), 0, 0, 0},
        {"mixed", QStringLiteral("0,0.5,1"), QStringLiteral("The text file contain both float numbers and integers! (gamma.txt)"), 0, 0, 0},
        {"falling", QStringLiteral("0.0,0.6,0.5,1.0"), QStringLiteral("The gamma data is not incremental. (gamma.txt)"), 0, 0, 0},
        {"a word", QStringLiteral("0.0,abc,1.0"), QStringLiteral("The text file contains invalid string! (gamma.txt)"), 0, 0, 0},
        {"integers ending at 0", Numbers(1025, [](int) { return QStringLiteral("0"); }, QStringLiteral(",")),
         QStringLiteral("The maximum value of this gamma is 0. (gamma.txt)"), 0, 0, 0},
        {"empty", QString(), QStringLiteral("The text file contains invalid string! (gamma.txt)"), 0, 0, 0},
        {"an integer beyond 64 bits", QStringLiteral("0,") + QString(30, QLatin1Char('9')),
         QStringLiteral("gamma.txt, line 1, gamma value 2: \"%1\" is not a whole number from 0 to 9223372036854775807.")
             .arg(QString(30, QLatin1Char('9'))),
         0, 0, 0},
        {"a hexadecimal integer beyond 64 bits", QStringLiteral("0x0,0x") + QString(20, QLatin1Char('F')),
         QStringLiteral("gamma.txt, line 1, gamma value 2: \"0x%1\" is not a whole number from 0 to 9223372036854775807.")
             .arg(QString(20, QLatin1Char('F'))),
         0, 0, 0},
        {"a floating value beyond the double range", QStringLiteral("0.0,0.5,1e400"),
         QStringLiteral("gamma.txt, line 1, gamma value 3: \"1e400\" is not a number from 0 to 1."), 0, 0, 0},
        // Curves that would fall or go below 0.
        {"negative integers", Numbers(1025, [](int i) { return QString::number(i - 1025); }, QStringLiteral(",")),
         QStringLiteral("gamma.txt, line 1, gamma value 1: \"-1025\" is not a whole number from 0 to 9223372036854775807."),
         0, 0, 0},
        {"a negative floating value on its line", QStringLiteral("0.0,\n-0.5,\n1.0"),
         QStringLiteral("gamma.txt, line 2, gamma value 2: \"-0.5\" is not a number from 0 to 1."), 0, 0, 0},
    };
    for (const GammaCase &c : cases) {
        SCOPED_TRACE(c.what);
        ClutGammaTable table;
        // Markers that a refused text must leave as they are, so that a failed load keeps the
        // earlier gamma usable.
        table.values[7] = 0.125;
        table.count = 9;
        QString text = c.text;
        QTextStream stream(&text);
        QString error;
        const bool loaded = ReadGammaText(stream, QStringLiteral("gamma.txt"), table, error);
        // Compared before the load result, so that a failing case also prints the message it got.
        // The conversion to std::string makes both texts readable in the output.
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        ASSERT_EQ(loaded, c.error.isEmpty());
        if (loaded) {
            EXPECT_EQ(table.count, c.count);
            // The tolerance allows for the six decimals with which the floating texts are written.
            EXPECT_NEAR(table.values[c.index], c.value, 1e-6);
        } else {
            EXPECT_EQ(table.count, 9u) << "a rejected text leaves the table";
            EXPECT_DOUBLE_EQ(table.values[7], 0.125);
        }
    }
}

TEST(ClutDataFilesTest, CubesStartAtTheirFirstNodeAndMustBeWhole)
{
    QString body;
    QTextStream out(&body);
    out << "0 0 0\n";
    // Sample n is (n % 4096, n / 64 % 4096, 7): the first number differs between neighbours and
    // the constant 7 marks the third channel. Reading that starts a line too early or too late
    // therefore shows in the first samples.
    for (int n = 1; n < ClutCubeConverter::CubeSamples; ++n)
        out << (n % 4096) << "  " << (n / 64 % 4096) << ' ' << 7 << '\n';
    // The stream buffers its output, so without the flush body could lack its end when it is
    // copied into text.
    out.flush();
    // Two lines stand before the samples: a remark and a mesh line. The mesh line also begins with
    // 0 but is not the node 0 0 0, so it must be skipped.
    QString text = QStringLiteral("# LUT\n0 65 130 195\n") + body;
    QTextStream in(&text);
    std::vector<qint16> samples;
    QString error;
    ASSERT_TRUE(ReadCube(in, QStringLiteral("cube.3dl"), samples, error)) << error.toStdString();
    ASSERT_EQ(samples.size(), size_t(ClutCubeConverter::CubeValues));
    EXPECT_EQ(samples[0], 0);
    EXPECT_EQ(samples[2], 0) << "the first sample is the \"0 0 0\" line";
    // Three values per sample: samples[3] to samples[5] are sample 1, which is 1, 0, 7.
    EXPECT_EQ(samples[3], 1);
    EXPECT_EQ(samples[5], 7);
    // Sample 4097 is past the wrap of the first number, so 1 is expected.
    EXPECT_EQ(samples[3 * 4097], 4097 % 4096);
    // A sample after the last node is refused with its line; blank lines after it are not samples.
    QString longer = text + QStringLiteral("\n1 2 3\n");
    QTextStream longerIn(&longer);
    EXPECT_FALSE(ReadCube(longerIn, QStringLiteral("cube.3dl"), samples, error));
    EXPECT_EQ(error, QStringLiteral("cube.3dl, line %1: the cube file holds more than 262144 samples.")
                         .arg(2 + ClutCubeConverter::CubeSamples + 2));

    const std::pair<const char *, const char *> faults[] = {
        {"0 0 0\n1 1 1\n", "cube.3dl: the cube file holds fewer than 262144 samples."},
        {"0 0 0\n1 1\n", "cube.3dl, line 2: the cube file holds fewer than three numbers."},
        // Each value is a 12-bit value.
        {"# mesh\n0 0 0\n70000 -70000 abc\n", "cube.3dl, line 3, R: \"70000\" is not a whole number from 0 to 4095."},
        {"0 0 0\n4095 -1 0\n", "cube.3dl, line 2, G: \"-1\" is not a whole number from 0 to 4095."},
        {"0 0 0\n0 4095 4096\n", "cube.3dl, line 2, B: \"4096\" is not a whole number from 0 to 4095."},
        {"0 0 0\nnan inf 1e9\n", "cube.3dl, line 2, R: \"nan\" is not a whole number from 0 to 4095."},
    };
    for (const auto &[cube, message] : faults) {
        SCOPED_TRACE(cube);
        QString faulty = QString::fromLatin1(cube);
        QTextStream faultyIn(&faulty);
        // The texts with a bad number are also far too short, yet the bad number is what gets
        // reported, because it is met first.
        EXPECT_FALSE(ReadCube(faultyIn, QStringLiteral("cube.3dl"), samples, error));
        EXPECT_EQ(error, QString::fromLatin1(message));
    }
}

} // namespace
