// Rows of calcColorLutText: the version text and the seven LUT text printers. A printer's one
// piece of user data is the node values of its tables: one node takes the swept value, the
// others a valid ramp. The printers write to a stream the caller opened; the rows append to a
// file, so that a refusal must leave it as it was.
#include "sweep.h"

#include "clut_lut_print.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kTextFile[] = "lut.txt";

template <typename Record>
std::unique_ptr<Record> RampRecord(int32_t highest)
{
    std::unique_ptr<Record> record(new Record());
    int32_t *tables[] = {&record->red_lut[0][0][0], &record->green_lut[0][0][0], &record->blue_lut[0][0][0]};
    const size_t count = sizeof record->red_lut / sizeof(int32_t);
    for (int32_t *table : tables)
        for (size_t e = 0; e < count; ++e)
            table[e] = static_cast<int32_t>(e % (static_cast<size_t>(highest) + 1));
    record->red_gain = 256;
    record->green_gain = 256;
    record->blue_gain = 256;
    return record;
}

int32_t AsNode(long long value)
{
    if (value < INT32_MIN)
        return INT32_MIN;
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

template <typename Record>
void PrinterRow(sweep::Row &row, int bits, int (*print)(const Record *, FILE *))
{
    // A packed node's field holds its low bits, which the block may read unsigned or as two's
    // complement (the calibration's offsets are signed): -2^(bits-1) to 2^bits - 1. The C header
    // holds signed 16-bit numbers.
    const long long lowest = -(1LL << (bits - 1));
    const long long highest = bits == 16 ? (1LL << 15) - 1 : (1LL << bits) - 1;
    row.whole("node", sweep::Kind::Whole, bits == 16 ? 1000 : 1 << (bits - 1))
        .width(bits)
        .field({"red_lut"})
        .domain(double(lowest), double(highest));
    for (const char *table : {"green_lut", "blue_lut"})
        row.whole(table, sweep::Kind::Whole, bits == 16 ? 1000 : 1 << (bits - 1))
            .width(bits)
            .domain(double(lowest), double(highest));
    // Gains in 256ths in a signed 16-bit field: a gain is not negative.
    for (const char *gain : {"red_gain", "green_gain", "blue_gain"})
        row.whole(gain, sweep::Kind::Whole, 256).domain(0, 32767)
            .without({"INT_MIN", "INT_MAX", "UINT_MAX", "above high bound"},
                     "a signed 16-bit field: the row cannot pass a value beyond it")
            .knownFault({"-1", "below low bound"},
                        "the printers write a negative gain widened to 32 bits (-1 as 4294967295) instead of refusing it");
    row.call = [bits, print](const sweep::Args &a, sweep::Call &c) {
        auto record = RampRecord<Record>((1 << bits) - 1);
        record->red_lut[3][4][5] = AsNode(a.whole("node"));
        record->green_lut[5][4][3] = AsNode(a.whole("green_lut"));
        record->blue_lut[1][2][3] = AsNode(a.whole("blue_lut"));
        record->red_gain = static_cast<int16_t>(a.whole("red_gain"));
        record->green_gain = static_cast<int16_t>(a.whole("green_gain"));
        record->blue_gain = static_cast<int16_t>(a.whole("blue_gain"));
        c.outputFile(kTextFile, kTextFile);
        FILE *stream = fopen(kTextFile, "a");
        c.expect(stream != nullptr, "the text file opens");
        if (stream == nullptr)
            return c.accepted();
        const long before = ftell(stream);
        const int status = print(record.get(), stream);
        const long after = ftell(stream);
        fclose(stream);
        if (status != 0)
            return c.refused();
        c.expect(after > before, "the printer wrote its text");
        return c.accepted();
    };
}

} // namespace

SWEEP_ROW(calcColorLutText, "clut_version")
{
    // Any buffer of at least the text's 7 bytes.
    row.whole("length", sweep::Kind::Buffer, 64).field({"length", "buffer"}).domain(7, UINT_MAX)
        .because("any length of the caller's buffer that holds the text")
        .without({"-1", "INT_MIN", "above high bound"},
                 "the length is an unsigned int, in which -1, INT_MIN and 2^32 are UINT_MAX, 2^31 and 0");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        char buffer[64] = "unchanged";
        c.output(buffer, "buffer");
        // A length beyond the buffer is the caller's promise; the row keeps it to the buffer it has.
        const long long length = a.whole("length");
        const unsigned int given = length < 0 || length > 64 ? 64u : static_cast<unsigned int>(length);
        if (clut_version(buffer, given) != 0)
            return c.refused("buffer length below 7");
        c.expect(std::string(buffer) == "V2.0.0", "the version text");
        return c.accepted();
    };
}

// The C header text holds signed 16-bit numbers.
SWEEP_ROW(calcColorLutText, "clut_lut_print_17v0") { PrinterRow<clut_calibrate_17v0>(row, 16, clut_lut_print_17v0); }
SWEEP_ROW(calcColorLutText, "clut_lut_print_17v1") { PrinterRow<clut_calibrate_17v1>(row, 10, clut_lut_print_17v1); }
SWEEP_ROW(calcColorLutText, "clut_lut_print_17v1_cmos_ex")
{
    PrinterRow<clut_calibrate_17v1>(row, 10, clut_lut_print_17v1_cmos_ex);
}
SWEEP_ROW(calcColorLutText, "clut_lut_print_17v2") { PrinterRow<clut_calibrate_17v1>(row, 10, clut_lut_print_17v2); }
SWEEP_ROW(calcColorLutText, "clut_lut_print_17v2_cmos_ex")
{
    PrinterRow<clut_calibrate_17v1>(row, 10, clut_lut_print_17v2_cmos_ex);
}
SWEEP_ROW(calcColorLutText, "clut_lut_print_27v1") { PrinterRow<clut_calibrate_27v1>(row, 12, clut_lut_print_27v1); }
SWEEP_ROW(calcColorLutText, "clut_lut_print_27v1_cmos_ex")
{
    PrinterRow<clut_calibrate_27v1>(row, 12, clut_lut_print_27v1_cmos_ex);
}
