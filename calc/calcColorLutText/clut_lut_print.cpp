/*
 * Turns a LUT record into text, either as C array tables or as packed 32-bit words. The packed
 * printers run through PrintPacked, which checks the arguments and the node range, splits the
 * lattice into banks, and lets an Emitter feed a WordList whose total comes from the matching
 * Counter. Absent arguments, nodes out of range and a lack of memory are reported before the first
 * write, so a later failure comes from the stream.
 */
#include "clut_lut_print.h"

#include "boundscheck.h"
#include "clut_banks.h"
#include "clut_text_sink.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace {

using clut::LatticeBanks;
using clut::TextSink;
using clut::WordList;

const char kVersion[] = "V2.0.0";

constexpr uint32_t kMask10 = 0x3FF;
// 64 bits wide so that Node12 can shift blue to bits 24-35 without losing its top four bits.
constexpr uint64_t kMask12 = 0xFFF;
constexpr size_t kNodesPerGroup = 8;
constexpr size_t kWordsPerGroup = 9;
constexpr int kNodeBits = 36;

void ReportNull(const char *function, int line, const char *what)
{
    printf("%s: LINE: %d %s is null pointer!\n", function, line, what);
}

/* True when every node of the three tables lies in lo..hi; otherwise reports the first node
 * outside it, so that nothing is written for a value the text form would cut. */
template <typename Record>
bool NodesWithin(const char *function, const Record &lut, int nodes, int32_t lo, int32_t hi)
{
    const size_t count = static_cast<size_t>(nodes) * nodes * nodes;
    const std::pair<const char *, const int32_t *> tables[] = {
        {"red_lut", &lut.red_lut[0][0][0]}, {"green_lut", &lut.green_lut[0][0][0]}, {"blue_lut", &lut.blue_lut[0][0][0]}};
    for (const auto &table : tables) {
        for (size_t index = 0; index < count; ++index) {
            const int32_t value = table.second[index];
            if (value < lo || value > hi) {
                const size_t plane = static_cast<size_t>(nodes) * nodes;
                // The flat index is turned back into [i][j][k]: for 17 nodes, index 300 gives 300
                // / 289 = 1, 300 / 17 % 17 = 0 and 300 % 17 = 11.
                printf("%s: %s[%zu][%zu][%zu] is %d, outside the node range %d to %d!\n", function, table.first,
                       index / plane, index / nodes % nodes, index % nodes, static_cast<int>(value),
                       static_cast<int>(lo), static_cast<int>(hi));
                return false;
            }
        }
    }
    return true;
}

/* One 17-node entry: red in bits 0-9, green in 10-19, blue in 20-29. */
uint32_t Word10(const LatticeBanks &banks, int bank, size_t entry)
{
    // The mask keeps a negative value inside its field: -1 is stored as 0xFFFF and becomes 0x3FF
    // instead of spilling into the next channel.
    return (banks.Entry(clut::kRed, bank, entry) & kMask10) |
           (banks.Entry(clut::kGreen, bank, entry) & kMask10) << 10 |
           (banks.Entry(clut::kBlue, bank, entry) & kMask10) << 20;
}

/* One 27-node entry: 36 bits, red in bits 0-11, green in 12-23, blue in 24-35. */
uint64_t Node12(const LatticeBanks &banks, int bank, size_t entry)
{
    return (banks.Entry(clut::kRed, bank, entry) & kMask12) |
           (banks.Entry(clut::kGreen, bank, entry) & kMask12) << 12 |
           (banks.Entry(clut::kBlue, bank, entry) & kMask12) << 24;
}

size_t Count17v1(const LatticeBanks &banks)
{
    size_t total = 0;
    for (int bank = 0; bank < clut::kBanks; ++bank)
        total += banks.BankSize(bank);
    return total;
}

void Emit17v1(const LatticeBanks &banks, WordList &words)
{
    for (int bank = 0; bank < clut::kBanks; ++bank) {
        for (size_t entry = 0; entry < banks.BankSize(bank); ++entry)
            words.Add(Word10(banks, bank, entry));
    }
}

/* Two halves: banks 0-3, then banks 4-7, position by position, 0 where a bank has ended. */
size_t Count17v2(const LatticeBanks &banks)
{
    // Banks 0 and 4 are the longest of their halves and set the number of positions: 4 * (729 +
    // 648) = 5508 words for 17 nodes.
    return 4 * (banks.BankSize(0) + banks.BankSize(4));
}

void Emit17v2(const LatticeBanks &banks, WordList &words)
{
    for (int first : {0, 4}) {
        for (size_t position = 0; position < banks.BankSize(first); ++position) {
            // From position 648 of the first half only bank 0 still has entries, so the other
            // three columns get 0.
            for (int bank = first; bank < first + 4; ++bank)
                words.Add(position < banks.BankSize(bank) ? Word10(banks, bank, position) : 0u);
        }
    }
}

/* Each group of eight nodes is a 288-bit stream in nine words; a shorter last group is zero-filled. */
size_t Count27v1(const LatticeBanks &banks)
{
    size_t total = 0;
    // Rounds up in each bank, as a group never spans two banks: bank 1 of 27 nodes has 13 * 14 *
    // 14 = 2548 entries, hence 319 groups.
    for (int bank = 0; bank < clut::kBanks; ++bank)
        total += kWordsPerGroup * ((banks.BankSize(bank) + kNodesPerGroup - 1) / kNodesPerGroup);
    return total;
}

void Emit27v1(const LatticeBanks &banks, WordList &words)
{
    for (int bank = 0; bank < clut::kBanks; ++bank) {
        const size_t size = banks.BankSize(bank);
        for (size_t group = 0; group < size; group += kNodesPerGroup) {
            uint32_t packed[kWordsPerGroup] = {};
            for (size_t node = 0; node < kNodesPerGroup && group + node < size; ++node) {
                // Node 1 starts at bit 36, so it is shifted by 4 into word 1. Node 7 starts at bit
                // 252, and its 36 bits shifted by 28 just fill the 64 bits that words 7 and 8
                // take.
                const size_t bit = node * kNodeBits;
                const uint64_t shifted = Node12(banks, bank, group + node) << (bit % 32);
                packed[bit / 32] |= static_cast<uint32_t>(shifted);
                if (bit / 32 + 1 < kWordsPerGroup)
                    packed[bit / 32 + 1] |= static_cast<uint32_t>(shifted >> 32);
            }
            for (uint32_t word : packed)
                words.Add(word);
        }
    }
}

using Counter = size_t (*)(const LatticeBanks &);
using Emitter = void (*)(const LatticeBanks &, WordList &);

// Shared body of the packed printers. The function argument is the caller's __func__, so messages
// name the exported printer. count and emit must describe the same layout, because the word list
// recognises its last word by the count.
template <typename Record>
int PrintPacked(const char *function, const Record *lut, FILE *stream, int nodes, WordList::Form form,
                Counter count, Emitter emit)
{
    if (lut == nullptr || stream == nullptr) {
        ReportNull(function, __LINE__, lut == nullptr ? "lut" : "stream");
        return -1;
    }
    // A node holds an unsigned or a two's complement value of 10 (17 nodes) or 12 (27 nodes) bits.
    const int32_t highest = static_cast<int32_t>(nodes == CLUT_NODES_17 ? kMask10 : kMask12);
    // The lower limit is -512 for 17 nodes and -2048 for 27. The check comes before Split, which
    // cuts to 16 bits without a report, and before the masks, where 1024 would become 0.
    if (!NodesWithin(function, *lut, nodes, -(highest + 1) / 2, highest))
        return -1;
    const std::unique_ptr<LatticeBanks> banks =
        LatticeBanks::Split(nodes, &lut->red_lut[0][0][0], &lut->green_lut[0][0][0], &lut->blue_lut[0][0][0]);
    if (!banks) {
        printf("%s: LINE: %d out of memory!\n", function, __LINE__);
        return -1;
    }
    TextSink sink(stream);
    if (form == WordList::Form::SensorConfig) {
        // Gains go out red, green, blue, the reverse of their order in the record.
        for (int16_t gain : {lut->red_gain, lut->green_gain, lut->blue_gain})
            sink.Print("%11u,\n", clut::WidenedGain(gain));
        sink.Print("{\n");
    }
    WordList words(sink, count(*banks), form);
    emit(*banks, words);
    // The last word leaves its line open, so the closing text starts with a line break.
    if (form == WordList::Form::SensorConfig)
        sink.Print("\n},\n");
    return sink.Ok() ? 0 : -1;
}

// The opening text carries the declaration and the outer brace, which the last line here closes.
// Values and rows all end in a comma, which a C initialiser allows after its last element.
void PrintHeaderTable(TextSink &sink, const char *opening, const int32_t (&table)[17][17][17])
{
    sink.Print("%s", opening);
    for (const auto &block : table) {
        sink.Print("        {\n");
        for (const auto &row : block) {
            sink.Print("            {");
            for (int32_t value : row)
                sink.Print("%4d,", static_cast<int>(value));
            sink.Print("},\n");
        }
        sink.Print("        },\n");
    }
    sink.Print("};\n");
}

} // namespace

int clut_version(char *buffer, unsigned int length)
{
    // sizeof counts the terminating zero, so 6 is too short and 7 is enough. Testing first keeps a
    // short buffer away from strcpy_s, which may clear it on failure.
    if (buffer == nullptr || length < sizeof kVersion)
        return -1;
    return strcpy_s(buffer, length, kVersion) == EOK ? 0 : -1;
}

int clut_lut_print_17v0(const clut_calibrate_17v0 *lut, FILE *stream)
{
    if (lut == nullptr || stream == nullptr) {
        ReportNull(__func__, __LINE__, lut == nullptr ? "lut" : "stream");
        return -1;
    }
    // The tables are declared S16, so the limits are those of a 16-bit integer rather than of the
    // packed fields.
    if (!NodesWithin(__func__, *lut, CLUT_NODES_17, INT16_MIN, INT16_MAX))
        return -1;
    TextSink sink(stream);
    sink.Print("/* Generated by Tunebench */\n\n");
    PrintHeaderTable(sink, "S16 as16R[17][17][17] =\n{\n", lut->red_lut);
    PrintHeaderTable(sink, "S16 as16G[17][17][17] ={\n", lut->green_lut);
    PrintHeaderTable(sink, "S16 as16B[17][17][17] ={\n", lut->blue_lut);
    sink.Print("\n");
    sink.Print("%11u,%11u,%11u,// __CLUT_LUT_H__\n", clut::WidenedGain(lut->red_gain),
               clut::WidenedGain(lut->green_gain), clut::WidenedGain(lut->blue_gain));
    return sink.Ok() ? 0 : -1;
}

int clut_lut_print_17v1(const clut_calibrate_17v1 *lut, FILE *stream)
{
    return PrintPacked(__func__, lut, stream, CLUT_NODES_17, WordList::Form::Plain, Count17v1, Emit17v1);
}

int clut_lut_print_17v1_cmos_ex(const clut_calibrate_17v1 *lut, FILE *stream)
{
    return PrintPacked(__func__, lut, stream, CLUT_NODES_17, WordList::Form::SensorConfig, Count17v1, Emit17v1);
}

int clut_lut_print_17v2(const clut_calibrate_17v1 *lut, FILE *stream)
{
    return PrintPacked(__func__, lut, stream, CLUT_NODES_17, WordList::Form::Plain, Count17v2, Emit17v2);
}

int clut_lut_print_17v2_cmos_ex(const clut_calibrate_17v1 *lut, FILE *stream)
{
    return PrintPacked(__func__, lut, stream, CLUT_NODES_17, WordList::Form::SensorConfig, Count17v2, Emit17v2);
}

int clut_lut_print_27v1(const clut_calibrate_27v1 *lut, FILE *stream)
{
    return PrintPacked(__func__, lut, stream, CLUT_NODES_27, WordList::Form::Plain, Count27v1, Emit27v1);
}

int clut_lut_print_27v1_cmos_ex(const clut_calibrate_27v1 *lut, FILE *stream)
{
    return PrintPacked(__func__, lut, stream, CLUT_NODES_27, WordList::Form::SensorConfig, Count27v1, Emit27v1);
}
