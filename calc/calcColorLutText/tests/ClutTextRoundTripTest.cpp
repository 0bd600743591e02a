/*
 * Prints lookup-table records through the clut_lut_print functions, decodes the text again and
 * checks that each node keeps the bits its layout can hold. Three tests send RandomRecord data
 * with planted edge values through ExpectRoundTrip, which joins printer, decoder and comparison.
 * The last test needs no decoder: it plants one out-of-range node at a time and expects an error
 * result, a message on stdout and an empty stream.
 */
#include "ClutTextDecoder.h"
#include "ClutTextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

using clut_test::PrintText;
using clut_test::RandomRecord;
using tbtest::ClutForm;
using tbtest::ClutLayout;
using tbtest::DecodedClut;

// One printer with the layout and form its text must be decoded as; they are set by hand in the
// tables below and have to agree with what print writes.
template <typename Record>
struct Writer {
    const char *name;
    int (*print)(const Record *, FILE *);
    ClutLayout layout;
    ClutForm form;
};

/* Decodes what `writer` printed for `record` and compares it with the tables reduced to
 * `mask` (0: the values themselves) and with the gains. */
template <typename Record, int N>
void ExpectRoundTrip(const Writer<Record> &writer, const Record &record, int32_t mask)
{
    int status = -1;
    const std::string text = PrintText(writer.print, &record, &status);
    // A failed ASSERT returns from this helper only, so the calling loop still goes on to the next
    // writer.
    ASSERT_EQ(0, status) << writer.name;
    DecodedClut decoded;
    std::string error;
    ASSERT_TRUE(tbtest::DecodeClutText(text, writer.layout, writer.form, &decoded, &error))
        << writer.name << ": " << error;
    // The comparison below indexes N * N * N entries, so a decode with another node count must
    // stop here.
    ASSERT_EQ(N, decoded.nodes);
    // Masking a negative node gives its two's complement bits as an unsigned number: -512 & 0x3FF
    // is 512, the value the decoder is expected to return.
    const auto reduce = [mask](int32_t v) { return mask ? (v & mask) : v; };
    const auto compare = [&](const int32_t (&table)[N][N][N], const std::vector<int32_t> &back, const char *channel) {
        size_t mismatches = 0;
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N; ++j)
                for (int k = 0; k < N; ++k) {
                    const size_t e = static_cast<size_t>(i) * N * N + static_cast<size_t>(j) * N + k;
                    // The counter rises only on a mismatch, because && skips it otherwise; the
                    // first three are reported in detail and the rest only counted, so a wholly
                    // wrong table does not flood the log.
                    if (back[e] != reduce(table[i][j][k]) && mismatches++ < 3)
                        ADD_FAILURE() << writer.name << " " << channel << "[" << i << "][" << j << "][" << k
                                      << "]: " << table[i][j][k] << " came back as " << back[e];
                }
        EXPECT_EQ(0u, mismatches) << writer.name << " " << channel;
    };
    compare(record.red_lut, decoded.red, "red");
    compare(record.green_lut, decoded.green, "green");
    compare(record.blue_lut, decoded.blue, "blue");
    // Plain text of the packed layouts carries no gains, so there hasGains must be false and the
    // gain values are not compared.
    const bool gains = writer.form == ClutForm::SensorConfig || writer.layout == ClutLayout::Header17v0;
    EXPECT_EQ(gains, decoded.hasGains) << writer.name;
    if (gains) {
        EXPECT_EQ(record.red_gain, decoded.redGain) << writer.name;
        EXPECT_EQ(record.green_gain, decoded.greenGain) << writer.name;
        EXPECT_EQ(record.blue_gain, decoded.blueGain) << writer.name;
    }
}

} // namespace

TEST(ClutTextRoundTrip, SeventeenNodeLayoutsKeepTheirTenBits)
{
    const Writer<clut_calibrate_17v1> writers[] = {
        {"17v1", clut_lut_print_17v1, ClutLayout::Packed17v1, ClutForm::Plain},
        {"17v1_cmos_ex", clut_lut_print_17v1_cmos_ex, ClutLayout::Packed17v1, ClutForm::SensorConfig},
        {"17v2", clut_lut_print_17v2, ClutLayout::Packed17v2, ClutForm::Plain},
        {"17v2_cmos_ex", clut_lut_print_17v2_cmos_ex, ClutLayout::Packed17v2, ClutForm::SensorConfig},
    };
    for (unsigned seed : {1u, 2u}) {
        auto record = RandomRecord<clut_calibrate_17v1>(seed);
        record->red_lut[3][4][5] = 1023;
        record->green_lut[16][0][7] = -512;  // a two's complement node packs as 512
        // All ten bits are set, so this node has to come back as 1023.
        record->blue_lut[0][16][16] = -1;
        for (const auto &writer : writers)
            ExpectRoundTrip<clut_calibrate_17v1, 17>(writer, *record, 0x3FF);
    }
}

TEST(ClutTextRoundTrip, TwentySevenNodeLayoutKeepsItsTwelveBits)
{
    const Writer<clut_calibrate_27v1> writers[] = {
        {"27v1", clut_lut_print_27v1, ClutLayout::Packed27v1, ClutForm::Plain},
        {"27v1_cmos_ex", clut_lut_print_27v1_cmos_ex, ClutLayout::Packed27v1, ClutForm::SensorConfig},
    };
    for (unsigned seed : {3u, 4u}) {
        auto record = RandomRecord<clut_calibrate_27v1>(seed);
        record->red_lut[26][26][26] = 4095;
        // The lowest value twelve bits hold in two's complement; it comes back as 2048.
        record->blue_lut[13][0][1] = -2048;
        for (const auto &writer : writers)
            ExpectRoundTrip<clut_calibrate_27v1, 27>(writer, *record, 0xFFF);
    }
}

TEST(ClutTextRoundTrip, HeaderKeepsTheSignedValues)
{
    const Writer<clut_calibrate_17v0> writer = {"17v0", clut_lut_print_17v0, ClutLayout::Header17v0, ClutForm::Plain};
    auto record = RandomRecord<clut_calibrate_17v0>(5, -32768, 32767);
    record->red_lut[0][0][0] = 7;
    record->green_lut[1][2][3] = -999;
    // Mask 0 compares the values as they are, so -999 must come back as -999.
    ExpectRoundTrip<clut_calibrate_17v0, 17>(writer, *record, 0);
}

// A node that its form cannot hold (the packed words keep 10 or 12 bits, read unsigned or as two's
// complement; the header text S16)
// is refused with its table and position, and nothing is written.
TEST(ClutTextRoundTrip, NodesBeyondTheFormAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char *name;
        std::function<int(FILE *)> print;
    };
    // The random values all fit their forms, so the node a case plants is the only reason for a
    // refusal. Cases that share a record overwrite the same node, which keeps one bad node at a
    // time.
    auto lut17 = RandomRecord<clut_calibrate_17v1>(6);
    auto lut27 = RandomRecord<clut_calibrate_27v1>(7);
    auto header = RandomRecord<clut_calibrate_17v0>(8, -32768, 32767);
    // Most values lie one step past a limit, such as 1024 and -513 for ten bits. 65541 is 65536 +
    // 5, so a range check made after narrowing to 16 bits would see a valid 5.
    const Case cases[] = {
        {"17v1 1024", [&](FILE *f) { lut17->red_lut[3][4][5] = 1024; return clut_lut_print_17v1(lut17.get(), f); }},
        {"17v1_cmos_ex -513",
         [&](FILE *f) { lut17->red_lut[3][4][5] = -513; return clut_lut_print_17v1_cmos_ex(lut17.get(), f); }},
        {"17v2 65541", [&](FILE *f) { lut17->red_lut[3][4][5] = 65541; return clut_lut_print_17v2(lut17.get(), f); }},
        {"17v2_cmos_ex INT_MIN", [&](FILE *f) {
             lut17->red_lut[3][4][5] = INT32_MIN;
             return clut_lut_print_17v2_cmos_ex(lut17.get(), f);
         }},
        {"27v1 4096", [&](FILE *f) { lut27->blue_lut[26][0][1] = 4096; return clut_lut_print_27v1(lut27.get(), f); }},
        {"27v1_cmos_ex -2049",
         [&](FILE *f) { lut27->blue_lut[26][0][1] = -2049; return clut_lut_print_27v1_cmos_ex(lut27.get(), f); }},
        {"17v0 32768", [&](FILE *f) { header->green_lut[1][2][3] = 32768; return clut_lut_print_17v0(header.get(), f); }},
        {"17v0 -32769",
         [&](FILE *f) { header->green_lut[1][2][3] = -32769; return clut_lut_print_17v0(header.get(), f); }},
    };
    for (const Case &c : cases) {
        char *buffer = nullptr;
        size_t size = 0;
        FILE *memory = open_memstream(&buffer, &size);
        ASSERT_NE(nullptr, memory);
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, c.print(memory)) << c.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        // open_memstream brings buffer and size up to date only on a flush or close, so the stream
        // is closed before size is read; the buffer is then the caller's to free.
        fclose(memory);
        EXPECT_EQ(0u, size) << c.name;
        free(buffer);
        EXPECT_TRUE(printed.find("_lut[") != std::string::npos && printed.find("outside the node range") != std::string::npos)
            << c.name << ": " << printed;
    }
    // Replaces the INT32_MIN left by the last 17-node case; the same record must now print, which
    // shows that this node alone caused the refusals.
    lut17->red_lut[3][4][5] = 0;
    FILE *sink = fopen("/dev/null", "w");
    ASSERT_NE(nullptr, sink);
    EXPECT_EQ(0, clut_lut_print_17v1(lut17.get(), sink));
    fclose(sink);
}
