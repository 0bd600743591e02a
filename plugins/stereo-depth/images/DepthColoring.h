#pragma once

#include <opencv2/core.hpp>

#include <QtGlobal>

#include <vector>

namespace TbxStereoDepth {

// How a depth unit frame is coloured.
struct TbxDpuDisplayParam {
    quint8 alpha = 1;          // gain of the normalised value, 1 to 255
    quint8 beta = 0;           // offset in colour-table entries
    quint8 dispMax = 0;        // the value at the top of the scale; 0: the frame's maximum
    qint16 dispInvalid = -1;   // the code of an invalid sample
    quint8 fractionalBits = 6; // fractional bits of the fixed-point samples
};

// Entry k of the Turbo colour map as red, green and blue in 0 ... 1.
struct ColorEntry {
    double red;
    double green;
    double blue;
};
ColorEntry ColorTableEntry(int k);

// Replaces a single-channel frame (unsigned 16-bit fixed point, or any other type taken as real
// values) by its 8-bit blue, green, red colouring through the colour table. A 16-bit frame that
// wraps foreign bytes has its raw invalid codes cleared to 0 in those bytes.
void ColorizeDepthFrame(cv::Mat &frame, const TbxDpuDisplayParam &param, bool chip14);

// The matching parameters of the depth conversion as the register table holds them.
struct DepthConversion {
    quint32 fb = 0;   // numerator of depth = fb / disparity, fixed point
    int normBits = 0; // fractional bits of fb
    quint16 invalid = 0;
};
// The current values of the table's "dpu_match_grp_attr" on the page "DPU"; 0 for what is missing.
DepthConversion ReadDepthConversion();
// Depth of each disparity sample: (fb >> (normBits - 6)) / d, 0 for d = 0 or the invalid code,
// kept in 16 bits.
std::vector<quint16> DisparityToDepth(const quint16 *disparity, size_t count, const DepthConversion &conversion);

// Bytes a confidence frame of width x height needs at this row stride (0: width / 2).
quint64 ConfidenceBytes(int width, int height, quint32 stride);
// The 4-bit confidence samples, two a byte with the even column in the low nibble, as width x
// height 16-bit samples; the caller has checked the byte count with ConfidenceBytes.
std::vector<quint16> UnpackConfidence(const uchar *bytes, int width, int height, quint32 stride);

} // namespace TbxStereoDepth
