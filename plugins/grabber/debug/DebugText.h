#pragma once

#include <QByteArray>
#include <QtEndian>

namespace TbxGrab {

// Little-endian fields of a dump.
inline quint8 DumpU8(const uchar *p, quint64 offset) { return p[offset]; }
inline quint16 DumpU16(const uchar *p, quint64 offset) { return qFromLittleEndian<quint16>(p + offset); }
inline qint16 DumpS16(const uchar *p, quint64 offset) { return qFromLittleEndian<qint16>(p + offset); }
inline quint32 DumpU32(const uchar *p, quint64 offset) { return qFromLittleEndian<quint32>(p + offset); }
inline qint32 DumpS32(const uchar *p, quint64 offset) { return qFromLittleEndian<qint32>(p + offset); }
inline quint64 DumpU64(const uchar *p, quint64 offset) { return qFromLittleEndian<quint64>(p + offset); }

// A BLC or AWB record carries its frame number at its start and its end; only a record whose two
// numbers are equal and not 0 is written.
inline bool IsWholeRecord(quint32 first, quint32 last) { return first == last && first != 0; }

// The text of a decoder, in bytes as the file gets them: numbers right-aligned in a field width
// (0: no padding, longer numbers are not cut), hexadecimal in lower case without "0x".
class DebugText
{
public:
    DebugText &Put(const char *text)
    {
        m_bytes.append(text);
        return *this;
    }
    DebugText &Unsigned(quint64 value, int width = 0, int base = 10);
    DebugText &Signed(qint64 value, int width = 0);
    DebugText &Hex(quint64 value, int width = 0) { return Unsigned(value, width, 16); }
    // label padded with spaces to column, then the value in decimal or as "0x" and hexadecimal,
    // then CR LF.
    DebugText &Line(const char *label, int column, qint64 value);
    DebugText &HexLine(const char *label, int column, quint64 value);
    // The heading of a frame block of the BLC and AWB texts.
    DebugText &FrameHeading(quint32 first, quint32 last);

    QByteArray &Bytes() { return m_bytes; }

private:
    void Pad(const char *digits, int length, int width);
    void Label(const char *label, int column);

    QByteArray m_bytes;
};

} // namespace TbxGrab
