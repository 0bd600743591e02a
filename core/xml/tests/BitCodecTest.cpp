/*
 * Exercises the bit codec that moves numbers between byte buffers and fields given by their lowest
 * and highest bit. The tests use fixed words with known bytes, then random fields checked against
 * a 64-bit reference built here from plain shifts. Integer access through GetBitsFromBuffer and
 * SetBitsToBuffer is tested apart from the typed access through doubles, because a double cannot
 * carry every 64-bit integer. Refused calls must return false and leave the buffer as it was.
 */
#include "XmlTestUtil.h"

#include "xml/TbxBitCodec.h"

#include <random>
#include <vector>

using namespace TbxComm;

namespace {

using Bytes = std::vector<unsigned char>;

// Builds a mask with ones from lsb to msb, both included: 4 and 7 give a width of 4, so 0xF
// shifted left by 4, which is 0xF0. Needs lsb <= msb <= 63.
quint64 Mask64(quint32 lsb, quint32 msb)
{
    const quint32 width = msb - lsb + 1;
    // The full width is handled apart because shifting a 64-bit value by 64 is undefined in C++.
    return (width == 64 ? ~quint64(0) : ((quint64(1) << width) - 1)) << lsb;
}

// Assembles the bytes with byte 0 lowest, so {0x34, 0x12} gives 0x1234 whatever the byte order of
// the host. The count may exceed neither 8 nor the vector's size.
quint64 LoadReference(const Bytes &bytes, size_t count)
{
    quint64 word = 0;
    for (size_t i = 0; i < count; ++i)
        word |= quint64(bytes[i]) << (8 * i);
    return word;
}

// Fills in just the type and the bit positions; the remaining RegData members keep what its
// construction gives them.
RegData Placement(TbxDataTypeE type, quint32 lsb, quint32 msb)
{
    RegData data;
    data.type = type;
    data.lsb = lsb;
    data.msb = msb;
    return data;
}

} // namespace

TEST(BitCodec, DecodesFieldsOfKnownWords)
{
    const Bytes a5 = {0xA5, 0x00, 0x00, 0x00};
    const Bytes top = {0x00, 0x00, 0x00, 0x80};
    const Bytes ff00 = {0x00, 0xFF, 0, 0, 0, 0, 0, 0};
    const Bytes ones(8, 0xFF);

    quint32 u32 = 0;
    qint32 s32 = 0;
    // Bits 4 to 7 of 0xA5 are 1010. Read as unsigned that is 10; read as signed, bit 7 is the
    // sign, so the result is 10 - 16 = -6.
    ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(u32, a5.data(), a5.size(), 4, 7));
    EXPECT_EQ(u32, 10u);
    ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(s32, a5.data(), a5.size(), 4, 7));
    EXPECT_EQ(s32, -6);
    ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(s32, top.data(), top.size(), 0, 31));
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int constant.
    EXPECT_EQ(s32, -2147483647 - 1);
    ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(u32, top.data(), top.size(), 0, 31));
    EXPECT_EQ(u32, 2147483648u);

    qint64 s64 = 0;
    quint64 u64 = 0;
    // The field is the second byte, 0xFF. Its top bit has to be extended through all 64 bits to
    // give -1 instead of 255.
    ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(s64, ff00.data(), ff00.size(), 8, 15));
    EXPECT_EQ(s64, -1);
    ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(u64, ones.data(), ones.size(), 0, 63));
    EXPECT_EQ(u64, ~quint64(0));

    double value = 0;
    ASSERT_TRUE(TbxBitCodec::GetValFromBuffer(value, TBX_TYPE_U64, ones.data(), ones.size(), 0, 63));
    // 2^64 - 1 needs 64 significant bits and a double has 53, so the value rounds up to 2^64.
    EXPECT_EQ(value, 1.8446744073709552e19);
}

TEST(BitCodec, EncodesOnlyTheFieldAndItsBytes)
{
    // The field lists the byte count, then the lowest and the highest bit. The buffer is compared
    // whole, so a change outside the field fails as well.
    struct Case {
        const char *name;
        Bytes before;
        quint32 value;
        TbxBitCodec::BitField field;
        Bytes after;
    };
    // In the first row bits 4 to 6 are cleared, 0xFF becoming 0x8F, and 5 shifted left by 4 adds
    // 0x50, which gives 0xDF. A byte count of 0 succeeds without touching the buffer.
    const std::vector<Case> cases = {
        {"bits 4..6 of ones", {0xFF, 0xFF, 0xFF, 0xFF}, 5, {4, 4, 6}, {0xDF, 0xFF, 0xFF, 0xFF}},
        {"low byte of a word", {0x11, 0x22, 0x33, 0x44}, 0xAB, {1, 0, 7}, {0xAB, 0x22, 0x33, 0x44}},
        {"byte count 0 writes nothing", {0x11, 0x22}, 0xFF, {0, 0, 7}, {0x11, 0x22}},
    };
    for (const Case &c : cases) {
        Bytes bytes = c.before;
        EXPECT_TRUE(TbxBitCodec::SetBitsToBuffer(c.value, bytes.data(), bytes.size(), c.field)) << c.name;
        EXPECT_EQ(bytes, c.after) << c.name;
    }
}

TEST(BitCodec, ConvertsValuesByType)
{
    struct Case {
        TbxDataTypeE type;
        double value;
        quint32 lsb;
        quint32 msb;
        Bytes after; // the buffer starts as eight 0xEE bytes
    };
    // Integer types drop the fraction, so -3.7 becomes -3. Values too large wrap in the unsigned
    // rows: 300 leaves 44 (0x2C) in a U8, and 5e9 - 2^32 = 705032704 (0x2A05F200) in a U32. For
    // S32, 5e9 and NaN both give 0x80000000. FLOAT and DOUBLE write their whole width whatever the
    // bit positions say, and 1e300 becomes a float infinity. BOOL changes one bit: 0xEE turns into
    // 0xFE when bit 4 is set and 0xCE when bit 5 is cleared.
    const std::vector<Case> cases = {
        {TBX_TYPE_U8, 300, 0, 7, {0x2C, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_S16, -1, 0, 15, {0xFF, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_S32, 3.7, 0, 31, {0x03, 0x00, 0x00, 0x00, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_S32, -3.7, 0, 31, {0xFD, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_S32, 5e9, 0, 31, {0x00, 0x00, 0x00, 0x80, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_S32, std::nan(""), 0, 31, {0x00, 0x00, 0x00, 0x80, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_U32, 5e9, 0, 31, {0x00, 0xF2, 0x05, 0x2A, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_U32, -1, 0, 31, {0xFF, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_U64, 1e19, 0, 63, {0x00, 0x00, 0xE8, 0x89, 0x04, 0x23, 0xC7, 0x8A}},
        {TBX_TYPE_S64, -2, 0, 63, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {TBX_TYPE_FLOAT, 1.5, 3, 9, {0x00, 0x00, 0xC0, 0x3F, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_FLOAT, 1e300, 0, 31, {0x00, 0x00, 0x80, 0x7F, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_DOUBLE, 1.5, 0, 0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}},
        {TBX_TYPE_BOOL, 1, 4, 4, {0xFE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {TBX_TYPE_BOOL, 0, 5, 5, {0xCE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case &c : cases) {
        // The 0xEE filler makes a write beyond the type's own bytes visible.
        Bytes bytes(8, 0xEE);
        ASSERT_TRUE(TbxBitCodec::SetValToBuffer(c.value, Placement(c.type, c.lsb, c.msb), bytes.data(), bytes.size()))
            << c.type << " " << c.value;
        EXPECT_EQ(bytes, c.after) << c.type << " " << c.value;
    }
}

TEST(BitCodec, OneBitBoolReadsZeroOrOne)
{
    Bytes bytes = {0x00, 0x00, 0x00, 0x00};
    // Starts at a value that neither read may return, so a decoder that left the output alone
    // would fail.
    double value = -7;
    ASSERT_TRUE(TbxBitCodec::SetValToBuffer(1, Placement(TBX_TYPE_BOOL, 3, 3), bytes.data(), bytes.size()));
    EXPECT_EQ(bytes[0], 0x08);
    // Ordinary sign extension would turn a single set bit into -1; a one-bit BOOL has to read as
    // 1.
    ASSERT_TRUE(TbxBitCodec::GetValFromBuffer(value, TBX_TYPE_BOOL, bytes.data(), bytes.size(), 3, 3));
    EXPECT_EQ(value, 1.0);
    // The set bit 3 (0x08) has to survive writing bit 2 (0x04), hence 0x0C.
    ASSERT_TRUE(TbxBitCodec::SetValToBuffer(-1, Placement(TBX_TYPE_BOOL, 2, 2), bytes.data(), bytes.size()));
    EXPECT_EQ(bytes[0], 0x0C);
    ASSERT_TRUE(TbxBitCodec::SetValToBuffer(0, Placement(TBX_TYPE_BOOL, 3, 3), bytes.data(), bytes.size()));
    ASSERT_TRUE(TbxBitCodec::GetValFromBuffer(value, TBX_TYPE_BOOL, bytes.data(), bytes.size(), 3, 3));
    EXPECT_EQ(value, 0.0);
    // A wider BOOL field stays signed.
    ASSERT_TRUE(TbxBitCodec::GetValFromBuffer(value, TBX_TYPE_BOOL, bytes.data(), bytes.size(), 2, 3));
    EXPECT_EQ(value, 1.0);
    // Both bits set is -1 in two-bit two's complement, whereas the 01 read just before is 1.
    ASSERT_TRUE(TbxBitCodec::SetValToBuffer(3, Placement(TBX_TYPE_BOOL, 2, 3), bytes.data(), bytes.size()));
    ASSERT_TRUE(TbxBitCodec::GetValFromBuffer(value, TBX_TYPE_BOOL, bytes.data(), bytes.size(), 2, 3));
    EXPECT_EQ(value, -1.0);
}

// Random (type, LSB, MSB, value) against a 64-bit reference: the encoder touches exactly the field
// within the type's bytes, and the decoder gives the value back.
TEST(BitCodec, RandomRoundTripMatchesReference)
{
    struct Kind {
        TbxDataTypeE type;
        quint32 bytes;
        bool isSigned;
    };
    // BOOL is absent because its one-bit fields read as 0 or 1, while a one-bit field of the
    // signed kinds here is expected to read as 0 or -1. STRING counts as one unsigned byte.
    const Kind kinds[] = {
        {TBX_TYPE_S8, 1, true},   {TBX_TYPE_S16, 2, true},  {TBX_TYPE_S32, 4, true},  {TBX_TYPE_SL, 4, true},
        {TBX_TYPE_S64, 8, true},  {TBX_TYPE_U8, 1, false},  {TBX_TYPE_U16, 2, false}, {TBX_TYPE_U32, 4, false},
        {TBX_TYPE_UL, 4, false},  {TBX_TYPE_U64, 8, false}, {TBX_TYPE_STRING, 1, false},
    };
    // The fixed seed repeats the same sequence on each run, so a failing iteration can be
    // reproduced.
    std::mt19937_64 rng(20240611);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        const Kind &kind = kinds[rng() % (sizeof(kinds) / sizeof(kinds[0]))];
        const quint32 bits = kind.bytes * 8;
        quint32 lsb = quint32(rng() % bits);
        // The remainder lies between 0 and bits - lsb - 1, so msb stays inside the element and
        // never falls below lsb.
        quint32 msb = lsb + quint32(rng() % (bits - lsb));
        if (iteration % 10 == 0) { // full-width fields, 64 bits included
            lsb = 0;
            msb = bits - 1;
        }
        const quint32 width = msb - lsb + 1;
        // Values exactly representable as a double.
        const quint32 valueBits = std::min<quint32>(width, 53);
        quint64 raw = rng() & (valueBits == 64 ? ~quint64(0) : ((quint64(1) << valueBits) - 1));
        qint64 expected = qint64(raw);
        // Repeats the decoder's sign extension: with a width of 4, raw 1010 has its top bit set,
        // and filling the bits above gives -6. Fields wider than 53 bits hold raw values below
        // 2^53, so their sign bit is clear and they stay positive.
        if (kind.isSigned && valueBits == width && ((raw >> (width - 1)) & 1))
            expected = qint64(raw | ~((quint64(1) << width) - 1));

        // The four extra bytes stand guard behind the element; the codec is told a size of
        // kind.bytes only.
        Bytes buffer(kind.bytes + 4);
        for (auto &b : buffer)
            b = static_cast<unsigned char>(rng());
        const Bytes before = buffer;

        SCOPED_TRACE(testing::Message() << "type " << kind.type << " bits " << lsb << ".." << msb << " value "
                                        << expected);
        ASSERT_TRUE(
            TbxBitCodec::SetValToBuffer(double(expected), Placement(kind.type, lsb, msb), buffer.data(), kind.bytes));

        const quint64 mask = Mask64(lsb, msb);
        // Keeps the old bits outside the field and puts the value inside. The mask also cuts off
        // the sign bits of a negative value that would spill above msb.
        const quint64 reference = (LoadReference(before, kind.bytes) & ~mask) | ((quint64(expected) << lsb) & mask);
        EXPECT_EQ(LoadReference(buffer, kind.bytes), reference);
        for (size_t i = kind.bytes; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], before[i]) << "byte " << i << " beyond the element";

        double decoded = 0;
        ASSERT_TRUE(TbxBitCodec::GetValFromBuffer(decoded, kind.type, buffer.data(), kind.bytes, lsb, msb));
        EXPECT_EQ(decoded, double(expected));

        // The integer decoders agree with the reference at full 64-bit precision.
        if (kind.bytes == 8) {
            // Reading into an unsigned variable avoids sign extension, so negative S64 fields can
            // be compared as plain bits too.
            quint64 field = 0;
            ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(field, buffer.data(), kind.bytes, lsb, msb));
            EXPECT_EQ(field, (reference & mask) >> lsb);
        }
    }
}

TEST(BitCodec, IntegerKindsRoundTripFullWidth)
{
    std::mt19937_64 rng(7);
    for (int i = 0; i < 1000; ++i) {
        // The value never passes through a double here, so all 64 random bits have to come back.
        // Signed results are cast to unsigned to compare bit patterns.
        const quint64 v = rng();
        Bytes bytes(8, 0);
        ASSERT_TRUE(TbxBitCodec::SetBitsToBuffer(v, bytes.data(), bytes.size(), {8, 0, 63}));
        quint64 u = 0;
        qint64 s = 0;
        ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(u, bytes.data(), bytes.size(), 0, 63));
        ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(s, bytes.data(), bytes.size(), 0, 63));
        EXPECT_EQ(u, v);
        EXPECT_EQ(quint64(s), v);

        const quint32 w = quint32(v);
        ASSERT_TRUE(TbxBitCodec::SetBitsToBuffer(qint32(w), bytes.data(), 4, {4, 0, 31}));
        quint32 u32 = 0;
        qint32 s32 = 0;
        ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(u32, bytes.data(), 4, 0, 31));
        ASSERT_TRUE(TbxBitCodec::GetBitsFromBuffer(s32, bytes.data(), 4, 0, 31));
        EXPECT_EQ(u32, w);
        EXPECT_EQ(quint32(s32), w);
    }
}

TEST(BitCodec, RefusesWhatDoesNotFitTheBuffer)
{
    // A trailing one-byte element decodes and encodes within its byte.
    Bytes tail = {0x7F};
    double value = 0;
    ASSERT_TRUE(TbxBitCodec::GetValFromBuffer(value, TBX_TYPE_U8, tail.data(), tail.size(), 0, 7));
    EXPECT_EQ(value, 127.0);
    ASSERT_TRUE(TbxBitCodec::SetValToBuffer(200, Placement(TBX_TYPE_U8, 0, 7), tail.data(), tail.size()));
    EXPECT_EQ(tail[0], 200);
    Bytes pair = {0x34, 0x12};
    ASSERT_TRUE(TbxBitCodec::GetValFromBuffer(value, TBX_TYPE_U16, pair.data(), pair.size(), 0, 15));
    EXPECT_EQ(value, 0x1234);

    struct Case {
        const char *name;
        TbxDataTypeE type;
        size_t size;
        quint32 lsb;
        quint32 msb;
    };
    // Each row breaks one condition: the buffer is too short for the field, the bits are reversed
    // or lie outside the type, or the type has no bytes. In the two-byte row, bit 16 would fall
    // into a third byte.
    const Case refused[] = {
        {"U16 in one byte", TBX_TYPE_U16, 1, 0, 15},
        {"U32 field past two bytes", TBX_TYPE_U32, 2, 8, 16},
        {"S32 in three bytes", TBX_TYPE_S32, 3, 0, 31},
        {"U64 in seven bytes", TBX_TYPE_U64, 7, 0, 63},
        {"FLOAT in three bytes", TBX_TYPE_FLOAT, 3, 0, 31},
        {"DOUBLE in seven bytes", TBX_TYPE_DOUBLE, 7, 0, 63},
        {"empty buffer", TBX_TYPE_U8, 0, 0, 7},
        {"LSB above MSB", TBX_TYPE_U32, 4, 9, 8},
        {"MSB beyond the word", TBX_TYPE_U32, 8, 0, 32},
        {"U8 field beyond its byte", TBX_TYPE_U8, 4, 4, 11},
        {"no basic type", TBX_TYPE_NONE, 8, 0, 7},
    };
    for (const Case &c : refused) {
        // The storage has eight bytes whatever size the row claims, so a write past the claimed
        // size lands in memory that the comparison covers.
        Bytes bytes(8, 0x5A);
        const Bytes before = bytes;
        EXPECT_FALSE(TbxBitCodec::SetValToBuffer(1, Placement(c.type, c.lsb, c.msb), bytes.data(), c.size)) << c.name;
        EXPECT_EQ(bytes, before) << c.name;
        double out = 42;
        EXPECT_FALSE(TbxBitCodec::GetValFromBuffer(out, c.type, bytes.data(), c.size, c.lsb, c.msb)) << c.name;
        // An untouched output is required just for these types; for the integer types a caller
        // should not count on the output after a refusal.
        if (c.type == TBX_TYPE_FLOAT || c.type == TBX_TYPE_DOUBLE || c.type == TBX_TYPE_NONE) {
            EXPECT_EQ(out, 42) << c.name;
        }
    }

    double out = 42;
    EXPECT_FALSE(TbxBitCodec::GetValFromBuffer(out, TBX_TYPE_DOUBLE, nullptr, 8, 0, 63));
    EXPECT_EQ(out, 42);
    EXPECT_FALSE(TbxBitCodec::SetValToBuffer(1, Placement(TBX_TYPE_U32, 0, 31), nullptr, 4));
    quint32 word = 0;
    EXPECT_FALSE(TbxBitCodec::GetBitsFromBuffer(word, nullptr, 4, 0, 31));
}

TEST(BitCodec, RawWordAndByteSum)
{
    const Bytes bytes = {0xFE, 0xFF, 0x12, 0x34};
    // Byte 0 is the lowest, so the bytes read backwards as 0x3412FFFE. A buffer of one byte leaves
    // the upper bits zero, and a null pointer gives 0.
    EXPECT_EQ(TbxBitCodec::ReadWord32(bytes.data(), bytes.size()), 0x3412FFFEu);
    EXPECT_EQ(TbxBitCodec::ReadWord32(bytes.data(), 1), 0xFEu);
    EXPECT_EQ(TbxBitCodec::ReadWord32(nullptr, 4), 0u);

    const Bytes three = {0x01, 0x02, 0xFF};
    EXPECT_EQ(TbxBitCodec::CalcCheckSum(three.data(), quint32(three.size())), 258u);
    EXPECT_EQ(TbxBitCodec::CalcCheckSum(three.data(), 0), 0u);
    EXPECT_EQ(TbxBitCodec::CalcCheckSum(nullptr, 5), 0u);
    // 16843010 bytes of 0xFF sum to 4294967550, which wraps to 254.
    const Bytes many(16843010, 0xFF);
    EXPECT_EQ(TbxBitCodec::CalcCheckSum(many.data(), quint32(many.size())), 254u);
    // Every length and start around the sixteen-byte steps sums as byte by byte.
    Bytes mixed(80);
    // The factor 37 is odd, so the 80 bytes all differ modulo 256 and a skipped or doubled byte
    // shifts the sum.
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = static_cast<unsigned char>(i * 37 + 11);
    for (size_t start = 0; start < 4; ++start) {
        for (size_t length = 0; start + length <= mixed.size(); ++length) {
            quint32 expected = 0;
            for (size_t i = start; i < start + length; ++i)
                expected += mixed[i];
            EXPECT_EQ(TbxBitCodec::CalcCheckSum(mixed.data() + start, quint32(length)), expected) << start << " " << length;
        }
    }

    // BOOL occupies four bytes even when its field is a single bit.
    EXPECT_EQ(TbxBitCodec::GetByteCount(TBX_TYPE_BOOL), 4u);
    EXPECT_EQ(TbxBitCodec::GetByteCount(TBX_TYPE_STRING), 1u);
    EXPECT_EQ(TbxBitCodec::GetByteCount(TBX_TYPE_NONE), 0u);
}
