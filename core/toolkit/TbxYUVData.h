#pragma once

#include "OrbBuffer.h"
#include "TbxCoreExport.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class QFileEx;

// Static helpers for YUV frames: strides and frame sizes, frame files, packed 10-bit lines,
// conversion to 24-bit pixels and bitmap export with the board's colour-space matrix.
// Sizes are byte counts. Every reader, writer and converter checks the header against the
// buffers it is given and does nothing (returning false, see GetLastError) when they disagree.
class TBXCORE_EXPORT TbxYUVData
{
public:
    // 32 bytes; in front of a frame's bytes in capture buffers.
    struct YUVHead {
        quint32 width;
        quint32 height;
        quint32 lumaRowLength;   // bytes per luma line (of the buffer; for readers: of the file)
        quint32 chromaRowLength; // bytes per interleaved chroma line
        quint32 reserved;
        quint32 bitDepth;        // 0: 8 bits, 1: 10 bits
        quint32 pixelFormat;     // 0, 2: 4:2:2; 1: 4:2:0 planar; 3: 4:2:0 semi-planar; 4: 4:0:0
        quint32 compactMode;     // 2: one raw block
    };

    enum VideoStandard : qint32 {
        VIDEO_STANDARD_BT601 = 0,
        VIDEO_STANDARD_BT709 = 1,
    };

    // Rows R, G, B; columns Y, U, V; units of 1/4096.
    struct YUVtoRGBCoeff {
        qint64 coeff[9];
        qint32 lumaOffset;
    };

    static constexpr quint32 HEAD_SIZE = 32;

    static quint32 CalcStride(const YUVHead *h);
    static quint32 CalcNonCompactFrameSize(const YUVHead *h);
    static quint32 CalcCompactFrameSize(const YUVHead *h);

    static bool Save420sp8bit(QFileEx &f, const YUVHead *h, const uchar *data, quint32 len);
    static bool Save400n8bit(QFileEx &f, const YUVHead *h, const uchar *data, quint32 len);
    static bool Save420p8bit(QFileEx &f, const YUVHead *h, const uchar *data, quint32 len);
    static bool Save420sp10bit(QFileEx &f, const YUVHead *h, const uchar *packed, quint32 len);

    static bool Read420sp8bit(const YUVHead *h, QFileEx &f, uchar *data, quint32 len);
    static bool Read400n8bit(const YUVHead &h, QFileEx &f, uchar &data, quint32 len);
    static bool Read420p8bit(const YUVHead &h, QFileEx &f, uchar &data, quint32 len);
    static bool Read420sp10bit(const YUVHead *h, QFileEx &f, uchar *data, quint32 len);

    // buffer: a YUVHead followed by size - 32 frame bytes.
    static bool BufferToFile(QFileEx &f, const uchar *buffer, quint32 size, bool flag);
    // The bytes BufferToFile writes, into bytes (left as it was on failure), for a file that is
    // then written as a whole.
    static bool BufferToBytes(const uchar *buffer, quint32 size, QByteArray &bytes);
    static bool FileToBuffer(const YUVHead *h, QFileEx &f, uchar *data, quint32 size);

    // Packed lines (luma at multiples of the luma row length, chroma behind them) to dense
    // lines of width samples, and back into lines at multiples of CalcStride.
    static bool Align420sp10bit(const YUVHead *h, const uchar *packed, quint16 *samples, quint32 packedLen,
                                quint32 samplesLen);
    static bool Compress420sp10bit(const YUVHead *h, const quint16 *samples, uchar *packed, quint32 samplesLen,
                                   quint32 packedLen);

    // To height lines of B, G, R pixels, each line padded to a multiple of 4 bytes.
    static bool Convert420sp8bit(YUVtoRGBCoeff c, const YUVHead *h, const uchar *yuv, uchar *out, quint32 yuvLen,
                                 quint32 outLen);
    static bool Convert400n8bit(YUVtoRGBCoeff c, const YUVHead *h, const uchar *yuv, uchar *out, quint32 yuvLen,
                                quint32 outLen);
    static bool Convert420sp10bit(YUVtoRGBCoeff c, const YUVHead *h, const quint16 *samples, uchar *out,
                                  quint32 samplesLen, quint32 outLen);
    // Lines of an 8-bit 4:2:0 semi-planar frame (chroma V then U) from an even line on, to the
    // pixels YUVtoRGB gives but in the order red, green, blue: row i reads luma line i and chroma
    // line i / 2 and gets 3 x width bytes, then zeros up to a multiple of 4 bytes. The caller's
    // buffers hold every line: strides of at least the width (luma), the width rounded up to even
    // (chroma) and the padded row (rgb); false for shorter strides or an unknown standard.
    static bool Rows420sp8bitToRGB(VideoStandard s, bool limitedRange, const uchar *luma, quint64 lumaStride,
                                   const uchar *chroma, quint64 chromaStride, quint32 width, quint32 rows, uchar *rgb,
                                   quint64 rgbStride);
    // Formats 3 and 4 with compact mode 0; anything else leaves out untouched.
    static bool YUVtoRGB(VideoStandard s, bool limitedRange, const YUVHead *h, const uchar *yuv, uchar *out,
                         quint32 yuvLen, quint32 outLen);

    // Reads the board's colour-space group, then writes the 8-bit 4:2:0 frame as a 24-bit bitmap
    // named fileName in the temporary folder; the file's path, or "" on failure.
    static QString CreateBmpFromYCbCr(const QString &fileName, YUVHead &h, OrbBuffer<uchar> &luma,
                                      OrbBuffer<uchar> &chroma);

    // Longest wait of CreateBmpFromYCbCr for the colour-space group read, in milliseconds;
    // 0 (the default) waits as long as the read request's own time limit.
    static void SetCscReadTimeout(int ms);

    // Text of the last failure in the calling thread.
    static QString GetLastError();

private:
    // The frame writers on any target: f takes each run of bytes, false when it could not.
    using FrameSink = std::function<bool(const uchar *data, quint32 count)>;
    static bool Put420sp8bit(const FrameSink &f, const YUVHead *h, const uchar *data, quint32 len);
    static bool Put400n8bit(const FrameSink &f, const YUVHead *h, const uchar *data, quint32 len);
    static bool Put420p8bit(const FrameSink &f, const YUVHead *h, const uchar *data, quint32 len);
    static bool Put420sp10bit(const FrameSink &f, const YUVHead *h, const uchar *packed, quint32 len);
    static bool BufferTo(const FrameSink &f, const uchar *buffer, quint32 size);
};
