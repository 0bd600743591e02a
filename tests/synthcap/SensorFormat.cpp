/*
 * Maps pixel positions to colour filter channels, and layout numbers to names and back. A channel
 * number has meaning only together with the mosaic, which decides its colour and name. The RGB-IR
 * names, site rows and implied Bayer values share one index, so they must be reordered together.
 * Channel uses the layout number without masking it and relies on the range that Validate checks.
 */
#include "SensorFormat.h"

namespace synthcap {

namespace {

const char *const kBayerNames[4] = {"RGGB", "GRBG", "GBRG", "BGGR"};
const char *const kIrPatternNames[8] = {"GRGBI", "RGBGI", "GBGRI", "BGRGI", "IGRGB", "IRGBG", "IBGRG", "IGBGR"};

// The 4 x 4 sites of each RGB-IR layout, row by row.
const char *const kIrSites[8][4] = {
    {"GRGB", "IGIG", "GBGR", "IGIG"}, {"RGBG", "GIGI", "BGRG", "GIGI"},
    {"GBGR", "IGIG", "GRGB", "IGIG"}, {"BGRG", "GIGI", "RGBG", "GIGI"},
    {"IGIG", "GRGB", "IGIG", "GBGR"}, {"GIGI", "RGBG", "GIGI", "BGRG"},
    {"GIGI", "BGRG", "GIGI", "RGBG"}, {"IGIG", "GBGR", "IGIG", "GRGB"},
};

// Bayer arrangement that the RAW options pair with each IR pattern.
const int kIrImpliedBayer[8] = {1, 0, 1, 0, 3, 2, 2, 3};

int IrSiteChannel(char site)
{
    switch (site) {
    case 'R': return 0;
    case 'G': return 1;
    case 'B': return 2;
    default: return 3;
    }
}

} // namespace

int SensorFormat::Channel(int x, int y) const
{
    // The row and column parities form a number from 0 to 3, and the XOR shifts it to the layout's
    // origin. For GRBG (1), the top row gives 1, 0 (Gr, R) and the next 3, 2 (B, Gb).
    if (mosaic == Mosaic::Bayer)
        return bayer ^ (((y & 1) << 1) | (x & 1));
    // The row comes first: pattern 0 at x = 5, y = 2 reads "GBGR" at index 1, which is B, channel
    // 2.
    return IrSiteChannel(kIrSites[irPattern][y & 3][x & 3]);
}

int SensorFormat::ChannelColour(int channel) const
{
    if (mosaic == Mosaic::Bayer) {
        static const int colours[4] = {0, 1, 1, 2};
        return colours[channel & 3];
    }
    return channel & 3;
}

const char *SensorFormat::ChannelName(int channel) const
{
    static const char *const bayerNames[4] = {"R", "Gr", "Gb", "B"};
    static const char *const irNames[4] = {"R", "G", "B", "IR"};
    return mosaic == Mosaic::Bayer ? bayerNames[channel & 3] : irNames[channel & 3];
}

int SensorFormat::ImpliedBayer() const
{
    return mosaic == Mosaic::Bayer ? bayer : kIrImpliedBayer[irPattern & 7];
}

std::string SensorFormat::LayoutName() const
{
    return mosaic == Mosaic::Bayer ? BayerName(bayer) : IrPatternName(irPattern);
}

std::string SensorFormat::Validate() const
{
    // Multiples of 8 hold whole 2 x 2 and 4 x 4 filter tiles.
    if (width < 16 || width > 8192 || width % 8 != 0)
        return "width must be a multiple of 8 from 16 to 8192";
    if (height < 16 || height > 8192 || height % 8 != 0)
        return "height must be a multiple of 8 from 16 to 8192";
    if (bits < 8 || bits > 16)
        return "bits must be 8 to 16";
    // Only the index of the mosaic in use is checked; the other may hold any value.
    if (mosaic == Mosaic::Bayer && (bayer < 0 || bayer > 3))
        return "bayer must be 0 to 3";
    if (mosaic == Mosaic::RgbIr && (irPattern < 0 || irPattern > 7))
        return "irPattern must be 0 to 7";
    if (frames < 1 || frames > 500)
        return "frames must be 1 to 500";
    return {};
}

// An unknown index gives an empty string, not null, because LayoutName builds a std::string from
// the result.
const char *BayerName(int bayer) { return bayer >= 0 && bayer < 4 ? kBayerNames[bayer] : ""; }

const char *IrPatternName(int pattern) { return pattern >= 0 && pattern < 8 ? kIrPatternNames[pattern] : ""; }

int BayerFromName(const std::string &name)
{
    for (int i = 0; i < 4; ++i)
        if (name == kBayerNames[i])
            return i;
    return -1;
}

int IrPatternFromName(const std::string &name)
{
    for (int i = 0; i < 8; ++i)
        if (name == kIrPatternNames[i])
            return i;
    return -1;
}

} // namespace synthcap
