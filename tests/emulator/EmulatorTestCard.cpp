/*
 * Makes a synthetic picture, eight colour bars above a grey ramp, and gives it out as raw Bayer
 * samples, as an NV21 frame or as packed RGB. RawFrame and Rgb ask At for each pixel, while
 * YuvFrame paints rectangles; they agree because all take their edges from BarsBottom and BarEdge.
 * BarsSeen works the other way and finds the bars in a picture that has been through a conversion
 * or a codec.
 */
#include "EmulatorTestCard.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int BARS = 8;
const EmulatorTestCard::Colour kBars[BARS] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                              {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};

// Rounds down to even, 1081 to 1080: NV21 shares one chroma pair among 2 by 2 pixels, so an odd
// edge would mix two colours.
quint32 Even(quint64 v) { return quint32(v & ~quint64(1)); }

// The bar whose colour the pixel shows (each channel within the tolerance), -1 for none.
int BarOf(QRgb pixel)
{
    // The bars' channels are 0 or 255, and 56 is less than half of that, so a pixel fits one bar
    // at most: 200 still counts as 255, while 100 fits none.
    constexpr int TOLERANCE = 56;
    for (int bar = 0; bar < BARS; ++bar) {
        const EmulatorTestCard::Colour &c = kBars[bar];
        if (std::abs(qRed(pixel) - c.r) <= TOLERANCE && std::abs(qGreen(pixel) - c.g) <= TOLERANCE
            && std::abs(qBlue(pixel) - c.b) <= TOLERANCE)
            return bar;
    }
    return -1;
}

// Runs shorter than minRun are dropped, such as the blur between two bars, and a bar broken up by
// them is listed once.
std::vector<int> BarsAlong(const QImage &picture, int row, int minRun)
{
    std::vector<int> bars;
    int current = -1;
    int run = 0;
    const auto close = [&]() {
        if (current >= 0 && run >= minRun && (bars.empty() || bars.back() != current))
            bars.push_back(current);
    };
    for (int x = 0; x < picture.width(); ++x) {
        const int bar = BarOf(picture.pixel(x, row));
        if (bar == current) {
            ++run;
            continue;
        }
        close();
        current = bar;
        run = 1;
    }
    // The last run ends at the picture's edge, with no change of colour to close it.
    close();
    return bars;
}

} // namespace

EmulatorTestCard::EmulatorTestCard(quint32 width, quint32 height)
    : m_width(std::max<quint32>(Even(width), 2))
    , m_height(std::max<quint32>(Even(height), 2))
{
}

quint32 EmulatorTestCard::BarsBottom() const { return Even(quint64(m_height) * 2 / 3); }

// 1920 columns give edges 240 apart; with 100 columns bar 3 starts at 36, as 37 is rounded down.
quint32 EmulatorTestCard::BarEdge(quint32 bar) const { return Even(quint64(m_width) * bar / BARS); }

quint8 EmulatorTestCard::Ramp(quint32 x) const
{
    // The last even column is width - 2, so the ramp ends at exactly 255; the lower bound of 1
    // avoids a division by zero at width 2.
    const quint32 span = std::max<quint32>(m_width - 2, 1);
    return quint8(std::min<quint64>(quint64(Even(x)) * 255 / span, 255));
}

EmulatorTestCard::Colour EmulatorTestCard::At(quint32 x, quint32 y) const
{
    if (y >= BarsBottom()) {
        const int grey = Ramp(x);
        return Colour{grey, grey, grey};
    }
    // Searched from the right, so the first edge at or left of x decides; bar 0 takes what
    // remains.
    int bar = BARS - 1;
    while (bar > 0 && x < BarEdge(quint32(bar)))
        --bar;
    return kBars[bar];
}

EmulatorRawFrame EmulatorTestCard::RawFrame(quint32 depthCode) const
{
    EmulatorRawFrame frame;
    frame.width = m_width;
    frame.height = m_height;
    frame.depthCode = depthCode;
    frame.bayer = 0;
    frame.iso = 100;
    const quint32 top = (1u << EmulatorRawFrame::Bits(depthCode)) - 1;
    frame.samples.resize(size_t(m_width) * m_height);
    for (quint32 y = 0; y < m_height; ++y) {
        for (quint32 x = 0; x < m_width; ++x) {
            const Colour c = At(x, y);
            // Even rows alternate red and green, odd rows green and blue.
            const int channel = (y % 2 == 0) ? (x % 2 == 0 ? c.r : c.g) : (x % 2 == 0 ? c.g : c.b);
            // Scales 0..255 to the full sample range, and the 127 rounds to the nearest: at 12
            // bits 255 gives 4095 and 128 gives 2056.
            frame.samples[size_t(y) * m_width + x] = quint16((quint32(channel) * top + 127) / 255);
        }
    }
    return frame;
}

EmulatorYuvFrame EmulatorTestCard::YuvFrame() const
{
    EmulatorNv21Painter painter(m_width, m_height, Bt601());
    const quint32 bottom = BarsBottom();
    for (quint32 bar = 0; bar < quint32(BARS); ++bar) {
        const quint32 left = BarEdge(bar);
        const quint32 right = bar + 1 < quint32(BARS) ? BarEdge(bar + 1) : m_width;
        painter.FillRect(int(left), 0, int(right - left), int(bottom), kBars[bar]);
    }
    // Two columns at a time, as Ramp gives both columns of an even pair the same grey.
    for (quint32 x = 0; x < m_width; x += 2)
        painter.FillRect(int(x), int(bottom), 2, int(m_height - bottom), At(x, bottom));
    return painter.Frame();
}

std::vector<uchar> EmulatorTestCard::Rgb() const
{
    std::vector<uchar> rgb;
    rgb.reserve(size_t(m_width) * m_height * 3);
    for (quint32 y = 0; y < m_height; ++y) {
        for (quint32 x = 0; x < m_width; ++x) {
            const Colour c = At(x, y);
            rgb.push_back(uchar(c.r));
            rgb.push_back(uchar(c.g));
            rgb.push_back(uchar(c.b));
        }
    }
    return rgb;
}

// Each row is tried and the one showing the most bars counts, the upper one on a tie, so rows in
// the ramp do no harm. A null picture gives an empty list.
std::vector<int> EmulatorTestCard::BarsSeen(const QImage &picture, int minRun)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<int> best;
    for (int row = 0; row < rgb.height(); ++row) {
        std::vector<int> bars = BarsAlong(rgb, row, minRun);
        if (bars.size() > best.size())
            best = std::move(bars);
    }
    return best;
}

EmulatorNv21Painter::Csc EmulatorTestCard::Bt601()
{
    // In thousandths: the luma weights add up to 1000 and each chroma row to 0, so greys keep
    // their level and get a chroma of 128.
    return {299, 587, 114, 0, 0, -169, -331, 500, 0, 128, 500, -419, -81, 0, 128};
}
