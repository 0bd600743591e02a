#pragma once

#include <string>

namespace synthcap {

enum class Mosaic { Bayer, RgbIr };

// Geometry, sample width and colour filter layout of a RAW capture.
//
// Channel numbers: Bayer 0 R, 1 Gr (green on the red rows), 2 Gb, 3 B;
// RGB-IR 0 R, 1 G, 2 B, 3 IR. Pixel (x, y) is column x, row y, counted from
// the top-left sample.
struct SensorFormat
{
    int width = 640;
    int height = 480;
    int bits = 12; // 8..16; 8 bits are one byte a sample, 9..16 one 16-bit little-endian word
    Mosaic mosaic = Mosaic::Bayer;
    int bayer = 0; // 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR
    int irPattern = 0; // 0..7 (GRGBI .. IGBGR) when the mosaic is RGB-IR
    int frames = 1;

    int BytesPerSample() const { return bits <= 8 ? 1 : 2; }
    int MaxCode() const { return (1 << bits) - 1; }
    long long SamplesPerFrame() const { return static_cast<long long>(width) * height; }
    long long BytesPerFrame() const { return SamplesPerFrame() * BytesPerSample(); }

    // Channel number of the sample at (x, y) (see above).
    int Channel(int x, int y) const;
    // Colour carried by a channel: 0 R, 1 G, 2 B, 3 IR (Gr and Gb both carry G).
    int ChannelColour(int channel) const;
    // Names of the channels in channel order ("R", "Gr", "Gb", "B" or "R", "G", "B", "IR").
    const char *ChannelName(int channel) const;
    // The Bayer index the RAW options imply: the Bayer order, or for RGB-IR the
    // arrangement that goes with the IR pattern.
    int ImpliedBayer() const;
    // The name of the layout: "RGGB" .. "BGGR" or "GRGBI" .. "IGBGR".
    std::string LayoutName() const;

    // Empty when the format can be rendered, else the reason. Rendered sizes are
    // multiples of 8 from 16 to 8192.
    std::string Validate() const;
    bool operator==(const SensorFormat &o) const
    {
        return width == o.width && height == o.height && bits == o.bits && mosaic == o.mosaic && bayer == o.bayer &&
               irPattern == o.irPattern && frames == o.frames;
    }
};

// Layout names as the RAW options name them; -1 for an unknown name.
const char *BayerName(int bayer);
const char *IrPatternName(int pattern);
int BayerFromName(const std::string &name);
int IrPatternFromName(const std::string &name);

} // namespace synthcap
