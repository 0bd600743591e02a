#pragma once

#include "TbxCoreExport.h"
#include "xml/TbxCommTypes.h"

#include <cstddef>

// Bit-field codec between values and little-endian byte buffers, and the 32-bit byte sum.
// Every operation takes the number of bytes available at the buffer position and refuses
// (returns false) whatever does not fit into them; words are read as far as the buffer holds
// and taken as zero beyond it. Nothing allocates.
class TBXCORE_EXPORT TbxBitCodec
{
public:
    // Encoder placement: how many bytes of the word are written back, and the field's bits.
    struct BitField {
        quint32 byteCount = 0;
        quint32 lsb = 0;
        quint32 msb = 0;
    };

    // Decoders: the field lsb..msb of the 64- or 32-bit word at the buffer; signed kinds sign-extend.
    static bool GetBitsFromBuffer(qint64 &value, const unsigned char *buffer, size_t size, quint32 lsb, quint32 msb);
    static bool GetBitsFromBuffer(quint64 &value, const unsigned char *buffer, size_t size, quint32 lsb, quint32 msb);
    static bool GetBitsFromBuffer(qint32 &value, const unsigned char *buffer, size_t size, quint32 lsb, quint32 msb);
    static bool GetBitsFromBuffer(quint32 &value, const unsigned char *buffer, size_t size, quint32 lsb, quint32 msb);

    // Encoders: the low bits of value replace the field; the first byteCount bytes are written back.
    static bool SetBitsToBuffer(qint64 value, unsigned char *buffer, size_t size, const BitField &field);
    static bool SetBitsToBuffer(quint64 value, unsigned char *buffer, size_t size, const BitField &field);
    static bool SetBitsToBuffer(qint32 value, unsigned char *buffer, size_t size, const BitField &field);
    static bool SetBitsToBuffer(quint32 value, unsigned char *buffer, size_t size, const BitField &field);

    // Type dispatch: a value held as a double to and from the buffer.
    static bool GetValFromBuffer(double &value, TbxComm::TbxDataTypeE type, const unsigned char *buffer, size_t size,
                                 quint32 lsb, quint32 msb);
    static bool SetValToBuffer(double value, const TbxComm::RegData &placement, unsigned char *buffer, size_t size);

    // A BOOL field of one bit: a flag whose set state files hold as -1 or 1; decoded as 1, and
    // encoding either value sets the bit.
    static bool IsOneBitBool(const TbxComm::RegData &placement);
    // A flag's value as the register model holds it: 1 for a set flag (any value that truncates to
    // a non-zero integer, -1 as well as 1), 0 for a clear one and for NaN.
    static double OneBitBoolValue(double value);

    // Bytes written back for a type: 4 1 2 4 8 4 1 2 4 8 4 4 8 1 for types 0 to 13, 0 otherwise.
    static quint32 GetByteCount(TbxComm::TbxDataTypeE type);

    // The little-endian 32-bit word at the buffer; bytes beyond size read as zero.
    static quint32 ReadWord32(const unsigned char *buffer, size_t size);

    // Sum of the bytes as unsigned values, modulo 2^32.
    static quint32 CalcCheckSum(const unsigned char *data, quint32 size);
};
