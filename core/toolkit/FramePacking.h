#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class QFileEx;

// Internal helpers of the RAW and YUV frame units: line alignment, layout checks and the
// packed 10- and 12-bit line formats (little-endian, samples in order).
class FramePacking
{
public:
    // The loaded table's "DEFAULT_ALIGN", or 32 when it has none (or no usable value).
    static quint32 TableAlignment();
    static quint64 RoundUp(quint64 value, quint64 alignment);
    // count lines of lineBytes each, pitch apart from offset, inside a buffer of len bytes, with
    // a pitch that holds a line. Fills error (naming what) when they do not.
    static bool CheckLines(quint64 offset, quint64 count, quint64 pitch, quint64 lineBytes, quint64 len,
                           const char *what, QString &error);
    // a * b, or the largest value when the product does not fit in 64 bits, so that a size
    // computed from a header's fields never wraps below the buffer it is compared with.
    static quint64 Product(quint64 a, quint64 b);
    // Whether the open file holds count more bytes after its position.
    static bool FileHolds(QFileEx &f, quint64 count);
    // count little-endian 16-bit samples from the file into a new block. The file's size is
    // checked before anything is allocated; null (with error) when it holds fewer bytes.
    static std::unique_ptr<quint16[]> ReadSamples16(QFileEx &f, quint64 count, QString &error);
    // Four samples in five bytes: s0 | s1 << 10 | s2 << 20 | s3 << 30.
    static void Unpack10(const uchar *src, quint16 *dst, quint32 groups);
    static void Pack10(const quint16 *src, uchar *dst, quint32 groups);
    // Two samples in three bytes: s0 | s1 << 12.
    static void Unpack12(const uchar *src, quint16 *dst, quint32 pairs);
    static void Pack12(const quint16 *src, uchar *dst, quint32 pairs);
};
