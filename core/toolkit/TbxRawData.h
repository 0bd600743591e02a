#pragma once

#include "TbxCoreExport.h"

#include <QString>
#include <QtGlobal>

class QFileEx;

// Static helpers for RAW Bayer frames: packed board lines (8, 10, 12 or 16 bits per sample,
// aligned to the table's alignment), unpacked frames (one byte or one 16-bit word per sample)
// and frame files. Sizes are byte counts. Every unpacker, packer and reader checks the frame
// description against its buffers and does nothing (returning false, see GetLastError) when
// they disagree.
class TBXCORE_EXPORT TbxRawData
{
public:
    struct BasicInfo {
        quint32 width;     // samples per line
        quint32 height;    // lines
        quint32 rowLength; // bytes per line of the packed data handed in, or of the file read
        quint32 bitDepth;  // 0: 8 bits, 1: 10 bits, 2: 12 bits, 3: 16 bits
    };

    // Capture header in front of a captured frame; it starts with a BasicInfo.
    static constexpr quint32 CAPTURE_HEAD_SIZE = 152;

    // 0 for depth codes outside 0..3.
    static quint32 CalcStride(const BasicInfo *i);
    static quint32 CalcNonCompactFrameSize(const BasicInfo *i);
    static quint32 CalcCompactFrameSize(const BasicInfo *i);

    static bool Align8bit(const BasicInfo *i, const uchar *packed, uchar *out, quint32 packedLen, quint32 outLen);
    static bool Align10bit(const BasicInfo *i, const uchar *packed, quint16 *out, quint32 packedLen, quint32 outLen);
    static bool Align12bit(const BasicInfo *i, const uchar *packed, quint16 *out, quint32 packedLen, quint32 outLen);
    static bool Align16bit(const BasicInfo *i, const uchar *packed, quint16 *out, quint32 packedLen, quint32 outLen);
    static bool AlignBuffer(const BasicInfo *i, const uchar *packed, uchar *out, quint32 packedLen, quint32 outLen);
    // buffer: a capture header followed by the packed frame it describes; out receives the
    // header and the unpacked frame behind it.
    static bool AlignBuffer(const uchar *buffer, quint32 size, uchar *out, quint32 outLen);

    // Lines of width samples into packed lines at multiples of CalcStride.
    static bool Compress10bit(const BasicInfo *i, const quint16 *samples, uchar *packed, quint32 samplesLen,
                              quint32 packedLen);
    static bool Compress12bit(const BasicInfo *i, const quint16 *samples, uchar *packed, quint32 samplesLen,
                              quint32 packedLen);

    static bool ReadRaw8bit(const BasicInfo *i, QFileEx &f, uchar *data, quint32 len);
    static bool ReadRaw16bit(const BasicInfo *i, QFileEx &f, uchar *data, quint32 len);
    static bool ReadRaw10bit(const BasicInfo *i, QFileEx &f, uchar *data, quint32 len);
    static bool ReadRaw12bit(const BasicInfo *i, QFileEx &f, uchar *data, quint32 len);
    static bool FileToBuffer(const BasicInfo *i, QFileEx &f, uchar *data, quint32 len);

    // Text of the last failure in the calling thread.
    static QString GetLastError();
};
