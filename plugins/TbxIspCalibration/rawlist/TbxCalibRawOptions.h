#pragma once

#include <QString>
#include <QtGlobal>

// Geometry and colour filter arrangement with which RAW files are read. The RAW manager
// keeps the current options; every RAW keeps a copy of the options it was read with.
struct RAW_OPTIONS_S
{
    bool set = false;       // the user has confirmed the options
    quint32 width = 1920;   // 120 .. 8192
    quint32 height = 1080;  // 120 .. 8192
    qint32 bits = 1;        // bit-depth index: 0 = 10, 1 = 12, 2 = 16 bits
    qint32 bayer = 0;       // 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR
    qint32 irPattern = -1;  // RGB-IR 4x4 pattern 0 .. 7, -1 = plain Bayer
};

// The bit-depth table and the frame arithmetic of RAW options.
namespace TbxCalibRawFormat {

static constexpr int BitDepthCount = 3;
static constexpr int BitDepths[BitDepthCount] = {10, 12, 16};

static constexpr quint32 MinFrameSide = 120;
static constexpr quint32 MaxFrameSide = 8192;

// The bit depth of a bit-depth index; 0 for an index outside the table.
inline int BitDepth(qint32 bitsIndex)
{
    return bitsIndex >= 0 && bitsIndex < BitDepthCount ? BitDepths[bitsIndex] : 0;
}

// Bytes of one sample of a bit depth: 1 up to 8 bits, 2 up to 16, 4 above.
inline int BytesPerSample(int bitDepth)
{
    return (bitDepth - 1) / 8 + 1;
}

// Bytes of one frame; 0 when the options give no frame (an unknown bit depth or no pixels).
inline qint64 FrameBytes(const RAW_OPTIONS_S &options)
{
    const int depth = BitDepth(options.bits);
    if (depth == 0)
        return 0;
    return static_cast<qint64>(options.width) * options.height * BytesPerSample(depth);
}

// Why RAW files cannot be read with the options, naming the field; empty when they can: sides
// of 120 to 8192, a bit-depth index of the table, a Bayer order 0 to 3 and an RGB-IR pattern
// -1 to 7.
inline QString OptionsError(const RAW_OPTIONS_S &options)
{
    const auto outside = [](const char *field, qint64 value, int low, int high) {
        return QStringLiteral("The RAW option %1 %2 is not within %3 to %4.")
            .arg(QLatin1String(field)).arg(value).arg(low).arg(high);
    };
    if (options.width < MinFrameSide || options.width > MaxFrameSide)
        return outside("Width", options.width, int(MinFrameSide), int(MaxFrameSide));
    if (options.height < MinFrameSide || options.height > MaxFrameSide)
        return outside("Height", options.height, int(MinFrameSide), int(MaxFrameSide));
    if (BitDepth(options.bits) == 0)
        return outside("Bits", options.bits, 0, BitDepthCount - 1);
    if (options.bayer < 0 || options.bayer > 3)
        return outside("Bayer", options.bayer, 0, 3);
    if (options.irPattern < -1 || options.irPattern > 7)
        return outside("IRPattern", options.irPattern, -1, 7);
    return QString();
}

// Options of a RAW that was neither read nor created: no geometry, no bit depth, no pattern.
inline RAW_OPTIONS_S EmptyOptions()
{
    RAW_OPTIONS_S options;
    options.width = 0;
    options.height = 0;
    options.bits = -1;
    options.bayer = -1;
    options.irPattern = -1;
    return options;
}

} // namespace TbxCalibRawFormat
