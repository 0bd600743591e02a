#pragma once

#include <QtGlobal>

// Row converters of YUV frames to 24-bit pixels, sixteen pixels a step on processors with SSSE3
// and thirty-two (8-bit 4:2:0 rows) with AVX2 (internal to the toolkit). Each converts the first
// pixels of a row in whole steps and returns how many it converted; the caller converts the rest.
// The results are those of the sample-by-sample formulas: R = c0 y + c2 v, G = c3 y + c4 u + c5 v,
// B = c6 y + c7 u, with y the luma less the offset and u, v the chroma less 128, each sum shifted
// down by 12 bits and clamped to 0 ... 255.
namespace YuvRows {

// The byte order of a pixel.
enum class Order { BlueFirst, RedFirst };

struct Coefficients {
    qint32 c[9];
    qint32 lumaOffset;
};

// Whether coefficients and offset fit the step converters (16-bit factors, sums within 32 bits
// for samples up to 14 bits).
bool Fits(const qint64 coeff[9], qint64 lumaOffset, Coefficients &fitted);

// 8-bit luma and interleaved V, U chroma bytes.
quint32 Row420Bytes(const Coefficients &k, const uchar *luma, const uchar *chroma, quint32 width, uchar *out,
                    Order order);
// Little-endian 16-bit samples, each divided by 4 first; B, G, R pixels.
quint32 Row420Words(const Coefficients &k, const uchar *luma, const uchar *chroma, quint32 width, uchar *out);
// Luma alone: B = c6 y, G = c3 y, R = c0 y, each divided by 4096 and clamped; B, G, R pixels.
quint32 Row400Bytes(const Coefficients &k, const uchar *luma, quint32 width, uchar *out);

} // namespace YuvRows
