/*
 * Reads and writes bit fields in little-endian byte buffers and sums bytes. The integer overloads
 * forward to DecodeField and EncodeField, instantiated for a 32- or 64-bit unsigned word; signed
 * reads then pass through SignExtend. GetValFromBuffer and SetValToBuffer choose the word by data
 * type and convert from or to double, with range checks ahead of the narrowing casts, since an
 * out-of-range cast is undefined in C++. Words are built byte by byte, so the host's byte order
 * and the buffer's alignment don't matter. No state is kept between calls.
 */
#include "xml/TbxBitCodec.h"

#include "boundscheck.h"
#include "tb_simd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

using namespace TbxComm;

namespace {

// Needs lsb <= msb < bits, which both callers check first. Bits 4 to 7 give width 4 and ((1 << 4)
// - 1) << 4 = 0xF0. A full-width field is answered apart, as shifting by the whole word size is
// undefined.
template <typename Word>
Word FieldMask(quint32 lsb, quint32 msb)
{
    constexpr quint32 bits = sizeof(Word) * 8;
    const quint32 width = msb - lsb + 1;
    if (width >= bits)
        return ~Word(0);
    return ((Word(1) << width) - 1) << lsb;
}

// count must not exceed sizeof(Word), or the shift would pass the word's width. Bytes 0x34, 0x12
// give 0x1234.
template <typename Word>
Word LoadLittleEndian(const unsigned char *buffer, size_t count)
{
    Word word = 0;
    for (size_t i = 0; i < count; ++i)
        word |= Word(buffer[i]) << (8 * i);
    return word;
}

// Writes just the low count bytes; what follows them in the buffer stays as it was.
template <typename Word>
void StoreLittleEndian(Word word, unsigned char *buffer, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<unsigned char>(word >> (8 * i));
}

// The unsigned field lsb..msb of the word at the buffer; false when it does not lie within the bytes given.
template <typename Word>
bool DecodeField(Word &field, const unsigned char *buffer, size_t size, quint32 lsb, quint32 msb)
{
    constexpr quint32 bits = sizeof(Word) * 8;
    if (!buffer || lsb > msb || msb >= bits)
        return false;
    // Capping at the word size also keeps available * 8 from overflowing for a huge size. With one
    // byte available, msb 7 passes and msb 8 is refused; with none, every field is.
    const size_t available = std::min(size, sizeof(Word));
    if (msb >= available * 8)
        return false;
    const Word word = LoadLittleEndian<Word>(buffer, available);
    field = (word & FieldMask<Word>(lsb, msb)) >> lsb;
    return true;
}

// Expects the field already shifted down to bit 0; lsb and msb serve only to give its width. Bits
// 4 to 6 holding 101 have the top bit set, so all bits above the third are filled and the result
// is -3. A full-width field already carries its sign.
template <typename Word>
Word SignExtend(Word field, quint32 lsb, quint32 msb)
{
    constexpr quint32 bits = sizeof(Word) * 8;
    const quint32 width = msb - lsb + 1;
    if (width < bits && ((field >> (width - 1)) & 1u))
        field |= ~((Word(1) << width) - 1);
    return field;
}

template <typename Word>
bool EncodeField(Word value, unsigned char *buffer, size_t size, const TbxBitCodec::BitField &field)
{
    constexpr quint32 bits = sizeof(Word) * 8;
    if (!buffer || field.lsb > field.msb || field.msb >= bits)
        return false;
    const size_t count = field.byteCount;
    if (count > sizeof(Word) || count > size)
        return false;
    // Zero bytes to write back counts as success and leaves the buffer alone, provided the field's
    // bits passed the check above.
    if (count == 0)
        return true;
    // Bits beyond the bytes written back would be lost.
    if (field.msb >= count * 8)
        return false;
    // Read, replace, write back, so neighbouring fields in the same bytes survive. Writing 0x123
    // to bits 4 to 7 of 0xABCD gives 0xAB3D: bits of the value that don't fit the field are
    // dropped without an error.
    const Word mask = FieldMask<Word>(field.lsb, field.msb);
    Word word = LoadLittleEndian<Word>(buffer, count);
    word = (word & ~mask) | ((value << field.lsb) & mask);
    StoreLittleEndian<Word>(word, buffer, count);
    return true;
}

// Truncates toward zero. The test is written as a negation so that NaN, which fails every
// comparison, also takes the minimum, as do values too large or too small.
qint32 ToSigned32(double x)
{
    if (!(x >= -2147483648.0 && x < 2147483648.0))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(x);
}

// The upper bound is 2^63 itself, excluded, because the largest qint64 has no exact double.
qint64 ToSigned64(double x)
{
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0))
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(x);
}

// Round to single precision as IEEE 754 does, without an out-of-range conversion.
float ToSingle(double x)
{
    if (std::isfinite(x) && std::fabs(x) > double(FLT_MAX)) {
        // Floats next to FLT_MAX are 2^104 apart, so half a step is 2^103. Anything below FLT_MAX
        // plus that rounds down to FLT_MAX; the midpoint and above go to infinity.
        const double halfUlp = std::ldexp(1.0, 103);
        const float magnitude =
            std::fabs(x) < double(FLT_MAX) + halfUlp ? FLT_MAX : std::numeric_limits<float>::infinity();
        return x < 0 ? -magnitude : magnitude;
    }
    return static_cast<float>(x);
}

// Works on the unsigned Word and casts to Signed at the end. On failure value is left untouched.
template <typename Signed, typename Word>
bool DecodeSigned(Signed &value, const unsigned char *buffer, size_t size, quint32 lsb, quint32 msb)
{
    Word field = 0;
    if (!DecodeField(field, buffer, size, lsb, msb))
        return false;
    value = static_cast<Signed>(SignExtend(field, lsb, msb));
    return true;
}


#if defined(__SSE2__) && defined(__x86_64__)
// Sixteen bytes a step: each sum of absolute differences against zero adds eight bytes into a
// 64-bit lane; the total wraps modulo 2^32 exactly as the byte-wise sum does. Returns the bytes
// summed into *sum.
quint32 SumSse2(const unsigned char *data, quint32 size, quint32 *sum)
{
    quint32 i = 0;
    __m128i lanes = _mm_setzero_si128();
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        // data may start at any address, so the load must be the unaligned one.
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        lanes = _mm_add_epi64(lanes, _mm_sad_epu8(bytes, zero));
    }
    *sum = quint32(quint64(_mm_cvtsi128_si64(lanes)) + quint64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes))));
    return i;
}
#endif

} // namespace

bool TbxBitCodec::GetBitsFromBuffer(qint64 &value, const unsigned char *buffer, size_t size, quint32 lsb, quint32 msb)
{
    return DecodeSigned<qint64, quint64>(value, buffer, size, lsb, msb);
}

bool TbxBitCodec::GetBitsFromBuffer(quint64 &value, const unsigned char *buffer, size_t size, quint32 lsb,
                                    quint32 msb)
{
    return DecodeField(value, buffer, size, lsb, msb);
}

// The 32-bit overloads refuse an msb above 31, even when the buffer holds more than four bytes.
bool TbxBitCodec::GetBitsFromBuffer(qint32 &value, const unsigned char *buffer, size_t size, quint32 lsb, quint32 msb)
{
    return DecodeSigned<qint32, quint32>(value, buffer, size, lsb, msb);
}

bool TbxBitCodec::GetBitsFromBuffer(quint32 &value, const unsigned char *buffer, size_t size, quint32 lsb,
                                    quint32 msb)
{
    return DecodeField(value, buffer, size, lsb, msb);
}

// The cast to unsigned keeps the bit pattern, so -1 fills the field with ones.
bool TbxBitCodec::SetBitsToBuffer(qint64 value, unsigned char *buffer, size_t size, const BitField &field)
{
    return EncodeField(static_cast<quint64>(value), buffer, size, field);
}

bool TbxBitCodec::SetBitsToBuffer(quint64 value, unsigned char *buffer, size_t size, const BitField &field)
{
    return EncodeField(value, buffer, size, field);
}

bool TbxBitCodec::SetBitsToBuffer(qint32 value, unsigned char *buffer, size_t size, const BitField &field)
{
    return EncodeField(static_cast<quint32>(value), buffer, size, field);
}

bool TbxBitCodec::SetBitsToBuffer(quint32 value, unsigned char *buffer, size_t size, const BitField &field)
{
    return EncodeField(value, buffer, size, field);
}

bool TbxBitCodec::IsOneBitBool(const RegData &placement)
{
    return placement.type == TBX_TYPE_BOOL && placement.lsb == placement.msb;
}

// 0.5 and -0.5 truncate to zero and count as clear. NaN is tested apart because it compares
// unequal to 0.0 and would otherwise come out as set.
double TbxBitCodec::OneBitBoolValue(double value)
{
    return std::isnan(value) || std::trunc(value) == 0.0 ? 0.0 : 1.0;
}

// The table is indexed by the enum's value, so its order and length must follow TbxDataTypeE up to
// TBX_TYPE_STRING.
quint32 TbxBitCodec::GetByteCount(TbxDataTypeE type)
{
    static const quint32 kByteCounts[] = {4, 1, 2, 4, 8, 4, 1, 2, 4, 8, 4, 4, 8, 1};
    if (type < 0 || type >= TBX_TYPE_NONE)
        return 0;
    return kByteCounts[type];
}

// Callers must check the return value: a refused integer field still sets value to 0, while a
// refused float, double or unknown type leaves it unchanged.
bool TbxBitCodec::GetValFromBuffer(double &value, TbxDataTypeE type, const unsigned char *buffer, size_t size,
                                   quint32 lsb, quint32 msb)
{
    // An element is read within its own bytes, as it is written.
    size = std::min<size_t>(size, GetByteCount(type));
    switch (type) {
    case TBX_TYPE_BOOL:
        // A one-bit flag reads 0 or 1 (as the register model holds it); wider BOOL fields are signed.
        if (lsb == msb) {
            quint32 v = 0;
            const bool ok = GetBitsFromBuffer(v, buffer, size, lsb, msb);
            value = double(v);
            return ok;
        }
        Q_FALLTHROUGH();
    case TBX_TYPE_S8:
    case TBX_TYPE_S16:
    case TBX_TYPE_S32:
    case TBX_TYPE_SL: {
        // The sign comes from the field's msb, not from the type's width: byte 0xFE reads as -2
        // over bits 0 to 7, but as 14 over bits 0 to 4 only if bit 4 were clear.
        qint32 v = 0;
        const bool ok = GetBitsFromBuffer(v, buffer, size, lsb, msb);
        value = double(v);
        return ok;
    }
    case TBX_TYPE_S64: {
        qint64 v = 0;
        const bool ok = GetBitsFromBuffer(v, buffer, size, lsb, msb);
        // A double holds 53 significant bits, so larger 64-bit values may be rounded: 2^53 + 1
        // reads as 2^53.
        value = double(v);
        return ok;
    }
    case TBX_TYPE_U8:
    case TBX_TYPE_U16:
    case TBX_TYPE_U32:
    case TBX_TYPE_UL:
    case TBX_TYPE_STRING: {
        quint32 v = 0;
        const bool ok = GetBitsFromBuffer(v, buffer, size, lsb, msb);
        value = double(v);
        return ok;
    }
    case TBX_TYPE_U64: {
        quint64 v = 0;
        const bool ok = GetBitsFromBuffer(v, buffer, size, lsb, msb);
        value = double(v);
        return ok;
    }
    case TBX_TYPE_FLOAT: {
        if (!buffer || size < sizeof(float))
            return false;
        // Float and double take the whole element and ignore lsb and msb. The bits are copied, not
        // converted.
        const quint32 word = LoadLittleEndian<quint32>(buffer, sizeof(float));
        float f = 0.0f;
        memcpy_s(&f, sizeof(f), &word, sizeof(word));
        value = double(f);
        return true;
    }
    case TBX_TYPE_DOUBLE: {
        if (!buffer || size < sizeof(double))
            return false;
        const quint64 word = LoadLittleEndian<quint64>(buffer, sizeof(double));
        double d = 0.0;
        memcpy_s(&d, sizeof(d), &word, sizeof(word));
        value = d;
        return true;
    }
    default:
        return false;
    }
}

bool TbxBitCodec::SetValToBuffer(double value, const RegData &placement, unsigned char *buffer, size_t size)
{
    // The byte count comes from the type, so an msb beyond the type's own bytes is refused by
    // EncodeField, however long the buffer is.
    const BitField field{GetByteCount(placement.type), placement.lsb, placement.msb};
    switch (placement.type) {
    case TBX_TYPE_BOOL:
    case TBX_TYPE_S8:
    case TBX_TYPE_S16:
    case TBX_TYPE_S32:
    case TBX_TYPE_SL:
        return SetBitsToBuffer(ToSigned32(value), buffer, size, field);
    case TBX_TYPE_S64:
        return SetBitsToBuffer(ToSigned64(value), buffer, size, field);
    case TBX_TYPE_U8:
    case TBX_TYPE_U16:
    case TBX_TYPE_U32:
    case TBX_TYPE_UL:
    case TBX_TYPE_STRING:
        // Going through 64 signed bits keeps the whole unsigned 32-bit range and gives negatives
        // their two's complement: -1 stores 0xFFFFFFFF, and 2^32 wraps to 0.
        return SetBitsToBuffer(static_cast<quint32>(static_cast<quint64>(ToSigned64(value))), buffer, size, field);
    case TBX_TYPE_U64: {
        const double two63 = 9223372036854775808.0;
        // Values from 2^63 up don't fit a qint64, so 2^63 is taken off before the conversion and
        // put back as the top bit.
        const quint64 v = value >= two63 ? (static_cast<quint64>(ToSigned64(value - two63)) | (quint64(1) << 63))
                                         : static_cast<quint64>(ToSigned64(value));
        return SetBitsToBuffer(v, buffer, size, field);
    }
    case TBX_TYPE_FLOAT: {
        if (!buffer || size < sizeof(float))
            return false;
        const float f = ToSingle(value);
        quint32 word = 0;
        memcpy_s(&word, sizeof(word), &f, sizeof(f));
        StoreLittleEndian(word, buffer, sizeof(word));
        return true;
    }
    case TBX_TYPE_DOUBLE: {
        if (!buffer || size < sizeof(double))
            return false;
        quint64 word = 0;
        memcpy_s(&word, sizeof(word), &value, sizeof(value));
        StoreLittleEndian(word, buffer, sizeof(word));
        return true;
    }
    default:
        return false;
    }
}

// A null buffer reads as 0, just as a zero word does. Two bytes 0x01, 0x02 give 0x0201.
quint32 TbxBitCodec::ReadWord32(const unsigned char *buffer, size_t size)
{
    if (!buffer)
        return 0;
    return LoadLittleEndian<quint32>(buffer, std::min(size, sizeof(quint32)));
}

quint32 TbxBitCodec::CalcCheckSum(const unsigned char *data, quint32 size)
{
    if (!data)
        return 0;
    quint32 sum = 0;
    quint32 i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    if (tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Sse2}) == tb_simd::Path::Sse2)
        i = SumSse2(data, size, &sum);
#endif
    // Starts where the vector path stopped: of 20 bytes it adds the last 4, or all 20 when that
    // path was not taken.
    for (; i < size; ++i)
        sum += data[i];
    return sum;
}
