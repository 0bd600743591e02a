/*
 * Checks the printed CLUT texts character by character, and the decoder that reads them back. Most
 * tests fill a record with zeros, one value or random nodes, print it through Print, which also
 * requires status 0, and cut the result into lines and 12-character fields. Expected line counts
 * and words are constants that follow from the bank sizes, so a change of layout shows up here.
 * Other tests run a C compiler over the header text and drive the printers into failed writes.
 */
#include "ClutTextDecoder.h"
#include "ClutTextTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using clut_test::PrintText;
using clut_test::RandomRecord;
using clut_test::ZeroRecord;

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    // getline yields no empty last line after a closing break, so tests that care about that break
    // look at the raw text.
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

/* The numbers of one line of "%11u," fields (the last comma may be missing). */
std::vector<unsigned long> Words(const std::string &line)
{
    std::vector<unsigned long> words;
    // A field is 11 characters and a comma, so fields start 12 apart. stoul skips the leading
    // blanks, and a last field without its comma is still read in full.
    for (size_t at = 0; at < line.size(); at += 12)
        words.push_back(std::stoul(line.substr(at, 11)));
    return words;
}

template <typename Record>
std::string Print(int (*printer)(const Record *, FILE *), const Record &record)
{
    int status = -1;
    const std::string text = PrintText(printer, &record, &status);
    EXPECT_EQ(0, status);
    return text;
}

template <typename Record>
void FillTables(Record &record, int32_t value)
{
    // The three tables have equal size, so the element count of red_lut serves them all: 4913 for
    // 17 nodes, 19683 for 27.
    int32_t *tables[] = {&record.red_lut[0][0][0], &record.blue_lut[0][0][0], &record.green_lut[0][0][0]};
    for (int32_t *table : tables)
        for (size_t e = 0; e < sizeof record.red_lut / sizeof(int32_t); ++e)
            table[e] = value;
}

} // namespace

TEST(ClutTextLayout, WordsPackTheChannelsOfANode)
{
    auto lut17 = ZeroRecord<clut_calibrate_17v1>();
    lut17->red_lut[0][0][0] = 1;
    lut17->green_lut[0][0][0] = 2;
    lut17->blue_lut[0][0][0] = 3;
    // 1 + 2 * 1024 + 3 * 1048576 = 3147777. Node (0, 0, 0) is the first entry of bank 0 in both
    // layouts.
    EXPECT_EQ("    3147777,", Lines(Print(clut_lut_print_17v1, *lut17))[0].substr(0, 12));
    EXPECT_EQ("    3147777,", Lines(Print(clut_lut_print_17v2, *lut17))[0].substr(0, 12));

    // Bank 0 of the 27-node lattice starts with the nodes (0, 0, 0) and (2, 0, 0).
    auto lut27 = ZeroRecord<clut_calibrate_27v1>();
    lut27->red_lut[0][0][0] = 1;
    lut27->green_lut[0][0][0] = 2;
    lut27->blue_lut[0][0][0] = 3;
    lut27->red_lut[2][0][0] = 4;
    lut27->green_lut[2][0][0] = 5;
    lut27->blue_lut[2][0][0] = 6;
    // Node (0, 0, 0) gives 1 + 2 * 4096 + 3 * 2^24 = 50339841 and leaves the low four bits of word
    // 1 at 0. Node (2, 0, 0) is 4 + 5 * 4096 + 6 * 2^24 = 100683780, shifted by 4 to 1610940480;
    // nothing reaches word 2.
    EXPECT_EQ("   50339841, 1610940480,          0,",
              Lines(Print(clut_lut_print_27v1, *lut27))[0].substr(0, 36));
}

TEST(ClutTextLayout, SeventeenNodeV1Lines)
{
    auto record = RandomRecord<clut_calibrate_17v1>(11);
    const std::string plain = Print(clut_lut_print_17v1, *record);
    const std::vector<std::string> lines = Lines(plain);
    // 4913 words are 545 full lines of nine and one of eight.
    ASSERT_EQ(546u, lines.size());
    EXPECT_EQ(8u * 12, lines.back().size());
    EXPECT_EQ(',', plain.back());  // no line break after the final comma
    for (size_t l = 0; l + 1 < lines.size(); ++l)
        ASSERT_EQ(9u * 12, lines[l].size()) << l;

    record->red_gain = -2;
    record->green_gain = 256;
    record->blue_gain = 0;
    const std::string sensor = Print(clut_lut_print_17v1_cmos_ex, *record);
    const std::vector<std::string> sensorLines = Lines(sensor);
    // Three gain lines, the opening brace, 546 data lines and the closing brace. Index 549 is thus
    // the last data line.
    ASSERT_EQ(3u + 1 + 546 + 1, sensorLines.size());
    EXPECT_EQ(" 4294967294,", sensorLines[0]);
    EXPECT_EQ("        256,", sensorLines[1]);
    EXPECT_EQ("          0,", sensorLines[2]);
    EXPECT_EQ("{", sensorLines[3]);
    EXPECT_EQ(lines.back().substr(0, 8 * 12 - 1), sensorLines[549]);  // the last word without comma
    EXPECT_EQ("},", sensorLines[550]);
    EXPECT_EQ("},\n", sensor.substr(sensor.size() - 3));
}

TEST(ClutTextLayout, SeventeenNodeV2HalvesFillEndedBanksWithZeros)
{
    auto record = ZeroRecord<clut_calibrate_17v1>();
    // 1 in each channel packs as 1 + 1024 + 1048576 = 1049601, so a 0 word can only be filling.
    FillTables(*record, 1);  // every node packs as a non-zero word
    const std::string plain = Print(clut_lut_print_17v2, *record);
    const std::vector<std::string> lines = Lines(plain);
    // 4 * 729 = 2916 words fill 324 lines and 4 * 648 = 2592 fill 288. The last line is full,
    // hence the break after the final comma.
    ASSERT_EQ(324u + 288, lines.size());
    EXPECT_EQ(",\n", plain.substr(plain.size() - 2));

    std::vector<unsigned long> words;
    for (const std::string &line : lines) {
        ASSERT_EQ(9u * 12, line.size());
        for (unsigned long w : Words(line))
            words.push_back(w);
    }
    // Positions of the first half: banks 0-3 have 729, 648, 648 and 576 entries; of the second
    // half: banks 4-7 have 648, 576, 576 and 512.
    const size_t sizes[2][4] = {{729, 648, 648, 576}, {648, 576, 576, 512}};
    size_t w = 0;
    for (const auto &half : sizes)
        for (size_t p = 0; p < half[0]; ++p)
            for (size_t b = 0; b < 4; ++b, ++w)
                ASSERT_EQ(p < half[b], words[w] != 0) << "word " << w;
    // Lines 289 to 324 (positions 648 to 728): one data word and three zeros per position.
    EXPECT_EQ("    1049601,          0,          0,          0,    1049601,", lines[288].substr(0, 60));

    const std::vector<std::string> sensor = Lines(Print(clut_lut_print_17v2_cmos_ex, *record));
    ASSERT_EQ(3u + 1 + 612 + 1, sensor.size());
    EXPECT_EQ(lines.back().substr(0, 9 * 12 - 1), sensor[615]);
    EXPECT_EQ("},", sensor[616]);
}

TEST(ClutTextLayout, TwentySevenNodeGroupsOfEightNodesInNineWords)
{
    auto record = ZeroRecord<clut_calibrate_27v1>();
    FillTables(*record, 0xFFF);  // every stream bit of a node is set
    const std::string plain = Print(clut_lut_print_27v1, *record);
    const std::vector<std::string> lines = Lines(plain);
    // All 19683 nodes in one run would need only 2461 groups; 2463 comes from rounding up in each
    // bank.
    ASSERT_EQ(2463u, lines.size());
    EXPECT_EQ(",\n", plain.substr(plain.size() - 2));

    // Lines per bank, and the last group's nodes: banks 1, 2, 4 end with 4 nodes (5 words and
    // 4 zeros), banks 3, 5, 6 with 6 (7 and 2), bank 7 with 5 (6 and 3).
    const size_t bankLines[8] = {343, 319, 319, 296, 319, 296, 296, 275};
    const size_t lastNodes[8] = {8, 4, 4, 6, 4, 6, 6, 5};
    size_t line = 0;
    for (int bank = 0; bank < 8; ++bank) {
        for (size_t l = 0; l < bankLines[bank]; ++l, ++line) {
            ASSERT_EQ(9u * 12, lines[line].size()) << line;
            const size_t nodes = l + 1 == bankLines[bank] ? lastNodes[bank] : 8;
            const std::vector<unsigned long> words = Words(lines[line]);
            for (size_t w = 0; w < 9; ++w) {
                // Number of bits set in word w. A last group of 4 nodes has 144 bits: words 0-3
                // are full, word 4 has 16 and expects 65535, words 5-8 expect 0. Comparing before
                // subtracting keeps the unsigned difference from wrapping.
                const size_t bits = std::min<size_t>(32, 36 * nodes > 32 * w ? 36 * nodes - 32 * w : 0);
                // 32 is handled apart because shifting by the full width of unsigned long is
                // undefined where that type has 32 bits.
                const unsigned long expected = bits == 32 ? 0xFFFFFFFFul : (1ul << bits) - 1;
                ASSERT_EQ(expected, words[w]) << "bank " << bank << " line " << line + 1 << " word " << w;
            }
        }
    }

    const std::string sensor = Print(clut_lut_print_27v1_cmos_ex, *record);
    const std::vector<std::string> sensorLines = Lines(sensor);
    ASSERT_EQ(3u + 1 + 2463 + 1, sensorLines.size());
    EXPECT_EQ(lines.back().substr(0, 9 * 12 - 1), sensorLines[2466]);
    EXPECT_EQ("},\n", sensor.substr(sensor.size() - 3));
}

TEST(ClutTextLayout, HeaderTablesCompileAsCInitialisers)
{
    // Covers the full 16-bit range, most of which the packed printers would refuse.
    auto record = RandomRecord<clut_calibrate_17v0>(21, -32768, 32767);
    record->red_gain = -2;
    record->green_gain = 512;
    record->blue_gain = 300;
    const std::string text = Print(clut_lut_print_17v0, *record);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(" 4294967294,        512,        300,// __CLUT_LUT_H__", lines.back());
    EXPECT_EQ("S16 as16R[17][17][17] =", lines[2]);
    EXPECT_EQ("{", lines[3]);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string tables = dir.filePath("clut_tables.h").toStdString();
    const std::string source = dir.filePath("check.c").toStdString();
    // The gain line is not C, so it and its line break are cut off. Each stream is a temporary
    // that closes at the end of its statement, so both files are complete before the compiler
    // reads them.
    std::ofstream(tables) << text.substr(0, text.size() - lines.back().size() - 1);
    // The header text uses S16 without defining it, so the typedef must come before the include.
    std::ofstream(source) << "typedef short S16;\n#include \"clut_tables.h\"\n"
                             "int check(void) { return as16R[16][16][16] + as16G[0][0][0] + as16B[8][8][8]; }\n";
    QProcess cc;
    cc.start(QStringLiteral(CLUT_TEST_CC),
             {"-std=c99", "-pedantic-errors", "-Wall", "-Wextra", "-Werror", "-fsyntax-only",
              QString::fromStdString(source)});
    ASSERT_TRUE(cc.waitForFinished(60000));
    EXPECT_EQ(0, cc.exitCode()) << cc.readAllStandardError().toStdString();
}

TEST(ClutTextLayout, VersionNeedsSevenBytes)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The six characters fit but their terminating zero does not, so 6 is refused and none of the
    // eight bytes may change.
    EXPECT_EQ(-1, clut_version(buffer, 6));
    EXPECT_EQ(0, std::memcmp("xxxxxxxx", buffer, 8));
    EXPECT_EQ(0, clut_version(buffer, 7));
    EXPECT_STREQ("V2.0.0", buffer);
    EXPECT_EQ(-1, clut_version(nullptr, 7));
}

TEST(ClutTextLayout, PrintersReportAbsentArgumentsAndWriteErrors)
{
    auto lut17 = RandomRecord<clut_calibrate_17v1>(31);
    auto lut27 = RandomRecord<clut_calibrate_27v1>(32);
    auto header = RandomRecord<clut_calibrate_17v0>(33);
    struct Printer {
        const char *name;
        std::function<int(FILE *)> run;
        std::function<int(FILE *)> runWithoutRecord;
    };
    // The lambdas hide the record type, so 17-node and 27-node printers share one table. They
    // refer to the records above, which must outlive it.
    const Printer printers[] = {
        {"17v0", [&](FILE *f) { return clut_lut_print_17v0(header.get(), f); },
         [](FILE *f) { return clut_lut_print_17v0(nullptr, f); }},
        {"17v1", [&](FILE *f) { return clut_lut_print_17v1(lut17.get(), f); },
         [](FILE *f) { return clut_lut_print_17v1(nullptr, f); }},
        {"17v1_cmos_ex", [&](FILE *f) { return clut_lut_print_17v1_cmos_ex(lut17.get(), f); },
         [](FILE *f) { return clut_lut_print_17v1_cmos_ex(nullptr, f); }},
        {"17v2", [&](FILE *f) { return clut_lut_print_17v2(lut17.get(), f); },
         [](FILE *f) { return clut_lut_print_17v2(nullptr, f); }},
        {"17v2_cmos_ex", [&](FILE *f) { return clut_lut_print_17v2_cmos_ex(lut17.get(), f); },
         [](FILE *f) { return clut_lut_print_17v2_cmos_ex(nullptr, f); }},
        {"27v1", [&](FILE *f) { return clut_lut_print_27v1(lut27.get(), f); },
         [](FILE *f) { return clut_lut_print_27v1(nullptr, f); }},
        {"27v1_cmos_ex", [&](FILE *f) { return clut_lut_print_27v1_cmos_ex(lut27.get(), f); },
         [](FILE *f) { return clut_lut_print_27v1_cmos_ex(nullptr, f); }},
    };
    for (const Printer &printer : printers) {
        EXPECT_EQ(-1, printer.run(nullptr)) << printer.name;

        char *buffer = nullptr;
        size_t size = 0;
        FILE *memory = open_memstream(&buffer, &size);
        ASSERT_NE(nullptr, memory);
        EXPECT_EQ(-1, printer.runWithoutRecord(memory)) << printer.name;
        // open_memstream brings size up to date only on a flush or close, so the stream is closed
        // before the check. The buffer is then the caller's to free.
        fclose(memory);
        EXPECT_EQ(0u, size) << printer.name;
        free(buffer);

        // A full disk: the output outgrows the stream's buffer, so the failed writes show.
        FILE *full = fopen("/dev/full", "wb");
        ASSERT_NE(nullptr, full);
        EXPECT_EQ(-1, printer.run(full)) << printer.name;
        fclose(full);
    }
}

TEST(ClutTextDecoder, RefusesTextsThatLeaveTheLayout)
{
    auto record = RandomRecord<clut_calibrate_17v1>(41);
    const std::string good = Print(clut_lut_print_17v1_cmos_ex, *record);
    tbtest::DecodedClut decoded;
    std::string error;
    // The unchanged text must decode first, so that a refusal below comes from the change made to
    // it.
    ASSERT_TRUE(tbtest::DecodeClutText(good, tbtest::ClutLayout::Packed17v1, tbtest::ClutForm::SensorConfig,
                                       &decoded, &error))
        << error;

    struct Case {
        const char *what;
        std::string text;
        tbtest::ClutLayout layout;
        tbtest::ClutForm form;
    };
    // The first brace with a line break follows the gain lines, so this is the start of the first
    // data word.
    const size_t dataStart = good.find("{\n") + 2;
    // A word holds 3 * 10 bits, so bits 30 and 31 are 0 in a valid text; 1073741824 is 2^30.
    std::string bit30 = good;
    bit30.replace(dataStart, 11, " 1073741824");  // the first data word with bit 30 set
    // Dropping 12 characters removes a whole field with its comma. Dropping one removes only a
    // blank, since a 30-bit word has at most 10 digits in its 11 characters, so the value stays
    // and just the width is wrong.
    const Case cases[] = {
        {"no closing line break", good.substr(0, good.size() - 1), tbtest::ClutLayout::Packed17v1,
         tbtest::ClutForm::SensorConfig},
        {"a word missing", good.substr(0, dataStart) + good.substr(dataStart + 12), tbtest::ClutLayout::Packed17v1,
         tbtest::ClutForm::SensorConfig},
        {"bit 30 set", bit30, tbtest::ClutLayout::Packed17v1, tbtest::ClutForm::SensorConfig},
        {"a narrow field", good.substr(0, dataStart) + good.substr(dataStart + 1), tbtest::ClutLayout::Packed17v1,
         tbtest::ClutForm::SensorConfig},
        {"read as another layout", good, tbtest::ClutLayout::Packed17v2, tbtest::ClutForm::SensorConfig},
        {"read as the plain form", good, tbtest::ClutLayout::Packed17v1, tbtest::ClutForm::Plain},
        {"plain form with a final line break", Print(clut_lut_print_17v1, *record) + "\n",
         tbtest::ClutLayout::Packed17v1, tbtest::ClutForm::Plain},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(tbtest::DecodeClutText(c.text, c.layout, c.form, &decoded, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // The same object took the successful decode above, so a refused text must leave nodes at
        // 0 and not at an earlier result.
        EXPECT_EQ(0, decoded.nodes) << c.what;
    }
}
