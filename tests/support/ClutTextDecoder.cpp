/*
 * Parses a CLUT text back into red, green and blue tables and stops at the first departure from
 * its layout. DecodeClutText picks the path: DecodeHeader reads decimal tables row by row, while
 * DecodePacked gathers 32-bit words with DataWords and hands them to the decoder of the layout.
 * Those decoders take the nodes in BankNodes order and store them through Index. Fail throws from
 * any depth, and the two public functions turn the exception into a false return and an error
 * text.
 */
#include "ClutTextDecoder.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tbtest {

namespace {

// Also the size of a 27-node group: 9 words are 288 bits, which hold 8 nodes of 36 bits.
constexpr int kWordsPerLine = 9;

/* A layout fault: carried to DecodeClutText, which turns it into its error text. */
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string &what)
{
    throw LayoutError(what);
}

struct Node {
    int i, j, k;
};

/* The nodes of each parity bank (bank = i odd + 2 j odd + 4 k odd), k outermost, i innermost. */
std::vector<std::vector<Node>> BankNodes(int n)
{
    // Banks differ in size because an odd n has one more even index than odd ones. For n = 17 (9
    // even, 8 odd), bank 0 has 9 * 9 * 9 = 729 nodes and bank 7 has 8 * 8 * 8 = 512.
    std::vector<std::vector<Node>> banks(8);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                banks[(i % 2) + 2 * (j % 2) + 4 * (k % 2)].push_back({i, j, k});
    return banks;
}

std::vector<std::string> SplitLines(const std::string &text, bool *endsWithBreak)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t pos; (pos = text.find('\n', start)) != std::string::npos; start = pos + 1)
        lines.push_back(text.substr(start, pos - start));
    *endsWithBreak = start == text.size();
    // Text after the last break is a line of its own. An empty text gives no lines and counts as
    // ending with a break.
    if (!*endsWithBreak)
        lines.push_back(text.substr(start));
    return lines;
}

/* A right-aligned decimal of at least `width` characters; a minus sign only when `signedValue`. */
long long Number(const std::string &field, size_t width, bool signedValue, const std::string &where)
{
    const size_t first = field.find_first_not_of(' ');
    // Blanks may only pad a field up to its width, so a longer field has to start with its first
    // character.
    if (field.size() < width || first == std::string::npos || (field.size() > width && first != 0))
        Fail(where + ": \"" + field + "\" is not a number of width " + std::to_string(width));
    size_t digit = first;
    const bool negative = signedValue && field[digit] == '-';
    if (negative)
        ++digit;
    // Refuses a lone minus sign and leading zeros such as "007", but lets a single "0" through.
    if (digit == field.size() || (field[digit] == '0' && digit + 1 != field.size()))
        Fail(where + ": \"" + field + "\" is not a plain decimal");
    long long value = 0;
    for (size_t c = digit; c < field.size(); ++c) {
        // The bound is tested before the multiplication, so value stays far below the 64-bit limit
        // however many digits follow. A blank between digits fails here too.
        if (!std::isdigit(static_cast<unsigned char>(field[c])) || value > 10000000000LL)
            Fail(where + ": \"" + field + "\" is not a plain decimal");
        value = value * 10 + (field[c] - '0');
    }
    return negative ? -value : value;
}

uint32_t Word(const std::string &field, const std::string &where)
{
    const long long value = Number(field, 11, false, where);
    if (value > 0xFFFFFFFFLL)
        Fail(where + ": " + field + " exceeds 32 bits");
    return static_cast<uint32_t>(value);
}

/* A gain is its signed 16-bit value widened to 32 bits and printed unsigned. */
int16_t Gain(const std::string &field, const std::string &where)
{
    const uint32_t word = Word(field, where);
    // A gain of -2 is printed as 4294967294 and becomes -2 again here. A word such as 40000 stays
    // 40000 and is refused, as it does not fit 16 bits.
    const int32_t value = static_cast<int32_t>(word);
    if (value < -32768 || value > 32767)
        Fail(where + ": " + field + " is no widened 16-bit gain");
    return static_cast<int16_t>(value);
}

// The index may lie past the end, which is reported as a missing line. Messages count lines from
// 1.
void Expect(const std::vector<std::string> &lines, size_t index, const std::string &wanted)
{
    if (index >= lines.size())
        Fail("line " + std::to_string(index + 1) + ": missing, expected \"" + wanted + "\"");
    if (lines[index] != wanted)
        Fail("line " + std::to_string(index + 1) + ": \"" + lines[index] + "\", expected \"" + wanted + "\"");
}

void Allocate(int nodes, DecodedClut *out)
{
    const size_t count = static_cast<size_t>(nodes) * nodes * nodes;
    out->nodes = nodes;
    out->red.assign(count, 0);
    out->green.assign(count, 0);
    out->blue.assign(count, 0);
}

// Here k runs fastest, while BankNodes runs i fastest, so decoders must convert each node instead
// of storing in sequence. With 17 nodes, (1, 2, 3) gives 289 + 34 + 3 = 326.
size_t Index(int nodes, const Node &node)
{
    return static_cast<size_t>(node.i) * nodes * nodes + static_cast<size_t>(node.j) * nodes + node.k;
}

/* The words of the data lines: nine to a line, each "%11u" and a comma; only the last line may
 * be shorter, and in the sensor-configuration form its last word has no comma. */
std::vector<uint32_t> DataWords(const std::vector<std::string> &lines, size_t first, size_t count,
                                bool lastWithoutComma)
{
    std::vector<uint32_t> words;
    for (size_t l = first; l < first + count; ++l) {
        const std::string where = "line " + std::to_string(l + 1);
        std::string line = lines[l];
        const bool last = l + 1 == first + count;
        // With the comma added, the last line passes the same 12-character field checks as the
        // others. If it already had one, its length is no longer a multiple of 12 and it is
        // refused.
        if (last && lastWithoutComma)
            line += ',';
        if (line.empty() || line.size() % 12 != 0)
            Fail(where + ": not a run of \"%11u,\" fields");
        const size_t fields = line.size() / 12;
        // Nine words make a full line of 108 characters. A last line may hold one to nine words;
        // an empty one has failed above.
        if (fields > kWordsPerLine || (!last && fields != kWordsPerLine))
            Fail(where + ": " + std::to_string(fields) + " words");
        for (size_t f = 0; f < fields; ++f) {
            if (line[f * 12 + 11] != ',')
                Fail(where + ": field " + std::to_string(f + 1) + " is not followed by a comma");
            words.push_back(Word(line.substr(f * 12, 11), where));
        }
    }
    return words;
}

void Decode10(uint32_t word, int nodes, const Node &node, DecodedClut *out)
{
    // Three 10-bit values fill bits 0 to 29, so the top two bits must be clear.
    if (word >> 30)
        Fail("word " + std::to_string(word) + " sets bits 30 or 31");
    const size_t index = Index(nodes, node);
    // Red is in the lowest bits: the word 1050627 is 3 + 2 * 1024 + 1 * 1048576 and gives red 3,
    // green 2, blue 1.
    out->red[index] = static_cast<int32_t>(word & 0x3FF);
    out->green[index] = static_cast<int32_t>((word >> 10) & 0x3FF);
    out->blue[index] = static_cast<int32_t>((word >> 20) & 0x3FF);
}

void Decode17v1(const std::vector<uint32_t> &words, DecodedClut *out)
{
    // One word for each of the 17 * 17 * 17 nodes. The check comes first because the loop below
    // reads words without testing the end.
    if (words.size() != 4913)
        Fail(std::to_string(words.size()) + " words, expected 4913");
    size_t w = 0;
    for (const std::vector<Node> &bank : BankNodes(17))
        for (const Node &node : bank)
            Decode10(words[w++], 17, node, out);
}

void Decode17v2(const std::vector<uint32_t> &words, DecodedClut *out)
{
    // Banks 0 to 3 (k even) take 729 positions and banks 4 to 7 (k odd) take 648, with four words
    // at each position.
    if (words.size() != 4 * (729 + 648))
        Fail(std::to_string(words.size()) + " words, expected 5508");
    const std::vector<std::vector<Node>> banks = BankNodes(17);
    size_t w = 0;
    for (int half = 0; half < 2; ++half) {
        // The first bank of a half has i and j even and is its longest, so its size sets the
        // number of positions for all four.
        const size_t positions = banks[static_cast<size_t>(4 * half)].size();
        for (size_t p = 0; p < positions; ++p) {
            for (int b = 4 * half; b < 4 * half + 4; ++b) {
                const uint32_t word = words[w++];
                // Shorter banks are padded with zero words. Bank 3 has 8 * 8 * 9 = 576 nodes, so
                // its words at positions 576 to 728 must be 0.
                if (p < banks[static_cast<size_t>(b)].size())
                    Decode10(word, 17, banks[static_cast<size_t>(b)][p], out);
                else if (word != 0)
                    Fail("bank " + std::to_string(b) + " position " + std::to_string(p) + " is past its end but not 0");
            }
        }
    }
}

/* Bit `bit` of a group's 288-bit stream (bit 0 = bit 0 of its first word). */
uint64_t StreamBits(const uint32_t *group, size_t bit, int count)
{
    uint64_t value = 0;
    for (int b = 0; b < count; ++b) {
        const size_t at = bit + static_cast<size_t>(b);
        // Going bit by bit lets a value cross a word boundary: node 0 of a group takes all of word
        // 0 and the low four bits of word 1.
        value |= static_cast<uint64_t>((group[at / 32] >> (at % 32)) & 1u) << b;
    }
    return value;
}

void Decode27v1(const std::vector<uint32_t> &words, DecodedClut *out)
{
    const std::vector<std::vector<Node>> banks = BankNodes(27);
    size_t expected = 0;
    for (const std::vector<Node> &bank : banks)
        expected += kWordsPerLine * ((bank.size() + 7) / 8);
    // Each bank is rounded up to whole groups on its own. Bank 1 has 13 * 14 * 14 = 2548 nodes,
    // hence 319 groups and 2871 words.
    if (words.size() != expected)
        Fail(std::to_string(words.size()) + " words, expected " + std::to_string(expected));
    size_t w = 0;
    for (const std::vector<Node> &bank : banks) {
        for (size_t start = 0; start < bank.size(); start += 8, w += kWordsPerLine) {
            const uint32_t *group = &words[w];
            // The last group of a bank may be partial; the next bank still starts on a new group.
            const size_t nodes = std::min<size_t>(8, bank.size() - start);
            for (size_t q = 0; q < nodes; ++q) {
                // Node q starts at bit 36 * q, with red in the low 12 bits, then green, then blue.
                const uint64_t v = StreamBits(group, 36 * q, 36);
                const size_t index = Index(27, bank[start + q]);
                out->red[index] = static_cast<int32_t>(v & 0xFFF);
                out->green[index] = static_cast<int32_t>((v >> 12) & 0xFFF);
                out->blue[index] = static_cast<int32_t>((v >> 24) & 0xFFF);
            }
            // The unused rest of a partial group must be zero. The last group of bank 1 holds 4
            // nodes, so bits 144 to 287 are checked.
            for (size_t bit = 36 * nodes; bit < 32 * kWordsPerLine; ++bit) {
                if (StreamBits(group, bit, 1))
                    Fail("a partial group sets bit " + std::to_string(bit) + " past its nodes");
            }
        }
    }
}

void DecodePacked(const std::string &text, ClutLayout layout, ClutForm form, DecodedClut *out)
{
    bool endsWithBreak = false;
    const std::vector<std::string> lines = SplitLines(text, &endsWithBreak);
    size_t first = 0, count = lines.size();
    const bool sensorConfig = form == ClutForm::SensorConfig;
    if (sensorConfig) {
        // Three gains, the opening brace, one data line and the closing brace are the least
        // possible. This also keeps the fixed indices below in range and the subtraction of 5 from
        // wrapping.
        if (lines.size() < 6)
            Fail(std::to_string(lines.size()) + " lines are too few");
        const char *names[] = {"red gain", "green gain", "blue gain"};
        int16_t gains[3];
        for (size_t g = 0; g < 3; ++g) {
            if (lines[g].size() != 12 || lines[g][11] != ',')
                Fail(std::string(names[g]) + ": \"" + lines[g] + "\" is not a \"%11u,\" line");
            gains[g] = Gain(lines[g].substr(0, 11), names[g]);
        }
        out->hasGains = true;
        out->redGain = gains[0];
        out->greenGain = gains[1];
        out->blueGain = gains[2];
        Expect(lines, 3, "{");
        Expect(lines, lines.size() - 1, "},");
        // SplitLines drops the breaks, so the last one has to be checked through its flag.
        if (!endsWithBreak)
            Fail("the closing \"},\" has no line break");
        first = 4;
        count = lines.size() - 5;
    } else {
        // 17v1 ends on its last word and a comma; the others end their last line as usual.
        const bool wantBreak = layout != ClutLayout::Packed17v1;
        if (endsWithBreak != wantBreak)
            Fail(wantBreak ? "the text does not end with a line break" : "the text ends with a line break");
    }
    const std::vector<uint32_t> words = DataWords(lines, first, count, sensorConfig);
    // The decoders write by index, so the tables must have their full size before they run.
    Allocate(layout == ClutLayout::Packed27v1 ? 27 : 17, out);
    if (layout == ClutLayout::Packed17v1)
        Decode17v1(words, out);
    else if (layout == ClutLayout::Packed17v2)
        Decode17v2(words, out);
    else
        Decode27v1(words, out);
}

// Starts at line l, the first block's opening brace, and returns the line after the closing "};".
// A table takes 17 * 19 + 1 = 324 lines.
size_t DecodeHeaderTable(const std::vector<std::string> &lines, size_t l, std::vector<int32_t> &table)
{
    for (int i = 0; i < 17; ++i) {
        Expect(lines, l++, "        {");
        for (int j = 0; j < 17; ++j, ++l) {
            const std::string where = "line " + std::to_string(l + 1);
            if (l >= lines.size())
                Fail(where + ": missing");
            const std::string &line = lines[l];
            const std::string open = "            {", close = "},";
            // The length is tested before the end is compared, so that the braces cannot overlap
            // and the subtractions cannot wrap.
            if (line.compare(0, open.size(), open) != 0 || line.size() < open.size() + close.size() ||
                line.compare(line.size() - close.size(), close.size(), close) != 0)
                Fail(where + ": \"" + line + "\" is not a table row");
            const std::string values = line.substr(open.size(), line.size() - open.size() - close.size());
            size_t start = 0;
            for (int k = 0; k < 17; ++k) {
                // Every value needs a comma after it, the 17th included, so a row ends in ",},".
                // Anything left after the 17th comma is refused below.
                const size_t comma = values.find(',', start);
                if (comma == std::string::npos)
                    Fail(where + ": " + std::to_string(k) + " values, expected 17");
                // Short values are padded to 4 characters, as in "   7"; longer ones such as
                // "12345" stand without blanks.
                const long long value = Number(values.substr(start, comma - start), 4, true, where);
                if (value < INT32_MIN || value > INT32_MAX)
                    Fail(where + ": value beyond 32 bits");
                // The same position as Index gives, with 289 = 17 * 17.
                table[static_cast<size_t>(i) * 289 + static_cast<size_t>(j) * 17 + static_cast<size_t>(k)] =
                    static_cast<int32_t>(value);
                start = comma + 1;
            }
            if (start != values.size())
                Fail(where + ": more than 17 values");
        }
        Expect(lines, l++, "        },");
    }
    Expect(lines, l++, "};");
    return l;
}

void DecodeHeader(const std::string &text, DecodedClut *out)
{
    bool endsWithBreak = false;
    const std::vector<std::string> lines = SplitLines(text, &endsWithBreak);
    if (!endsWithBreak)
        Fail("the text does not end with a line break");
    Allocate(17, out);
    size_t l = 0;
    Expect(lines, l++, "/* Generated by Tunebench */");
    Expect(lines, l++, "");
    Expect(lines, l++, "S16 as16R[17][17][17] =");
    Expect(lines, l++, "{");
    // The red table's brace is on a line of its own, unlike those of green and blue, so it is
    // matched before this call.
    l = DecodeHeaderTable(lines, l, out->red);
    Expect(lines, l++, "S16 as16G[17][17][17] ={");
    l = DecodeHeaderTable(lines, l, out->green);
    Expect(lines, l++, "S16 as16B[17][17][17] ={");
    l = DecodeHeaderTable(lines, l, out->blue);
    Expect(lines, l++, "");
    const std::string tail = "// __CLUT_LUT_H__";
    // Three 12-character fields come before the tail. The exact length makes the fixed offsets in
    // the loop below valid.
    if (l >= lines.size() || lines[l].size() != 36 + tail.size() || lines[l].compare(36, tail.size(), tail) != 0)
        Fail("line " + std::to_string(l + 1) + ": not the gain line");
    int16_t gains[3];
    for (size_t g = 0; g < 3; ++g) {
        if (lines[l][g * 12 + 11] != ',')
            Fail("gain line: field " + std::to_string(g + 1) + " is not followed by a comma");
        gains[g] = Gain(lines[l].substr(g * 12, 11), "gain line");
    }
    if (l + 1 != lines.size())
        Fail("text after the gain line");
    out->hasGains = true;
    out->redGain = gains[0];
    out->greenGain = gains[1];
    out->blueGain = gains[2];
}

} // namespace

// The result is cleared at the start and again after a fault, so a failed call leaves no
// half-filled tables. Only layout faults are caught; other exceptions pass through.
bool DecodeClutText(const std::string &text, ClutLayout layout, ClutForm form, DecodedClut *out,
                    std::string *error)
{
    *out = DecodedClut();
    try {
        if (layout == ClutLayout::Header17v0) {
            if (form != ClutForm::Plain)
                Fail("the header has no sensor-configuration form");
            DecodeHeader(text, out);
        } else {
            DecodePacked(text, layout, form, out);
        }
    } catch (const LayoutError &fault) {
        *error = fault.what();
        *out = DecodedClut();
        return false;
    }
    error->clear();
    return true;
}

// Skips the text stage but keeps the checks on word count, padding and top bits. No gains are set,
// as the words carry none.
bool DecodeClut17v2Words(const std::vector<uint32_t> &words, DecodedClut *out, std::string *error)
{
    *out = DecodedClut();
    try {
        Allocate(17, out);
        Decode17v2(words, out);
    } catch (const LayoutError &fault) {
        *error = fault.what();
        *out = DecodedClut();
        return false;
    }
    error->clear();
    return true;
}

} // namespace tbtest
