/*
 * Paints 24-patch charts from Lab values, works out the colour differences a checker should find,
 * and converts pictures to NV12 frames. Render rounds the colours to bytes, optionally passes them
 * through Encode and Decode to match what a frame can carry, and only then paints them and
 * computes the truth. GridRects derives sampling rectangles from the inner parts that Render
 * stores.
 */
#include "ChartFixture.h"

#include "ChartLayout.h"
#include "colorimetry.h"

#include "toolkit/QValueMan.h"

#include <algorithm>
#include <cmath>

namespace chartfixture {

namespace {

// The board converter's BT.709 full-range matrix in units of 1/4096: R = Y + 6308 V,
// G = Y - 750 U - 1880 V, B = Y + 7438 U (U and V less 128), sums truncated.
constexpr double kR = 6308.0 / 4096.0;
constexpr double kGu = 750.0 / 4096.0;
constexpr double kGv = 1880.0 / 4096.0;
constexpr double kB = 7438.0 / 4096.0;

int ToByte(double v)
{
    // Rounds to nearest before clamping, unlike Decode, which truncates as the converter does.
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

// Y, U and V that the converter turns into r, g, b (aiming half a level above, as it truncates).
std::array<double, 3> Encode(double r, double g, double b)
{
    r += 0.5;
    g += 0.5;
    b += 0.5;
    // Putting U = (B - Y) / kB and V = (R - Y) / kR into the equation for G and solving for Y
    // gives this quotient. Equal r, g and b make both differences zero, so U and V come out at
    // 128.
    const double y = (g + kGu * b / kB + kGv * r / kR) / (1.0 + kGu / kB + kGv / kR);
    return {y, (b - y) / kB + 128.0, (r - y) / kR + 128.0};
}

int Decode(qint64 sum)
{
    // The shift divides by 4096. The clamp is needed because byte triples can lie outside the RGB
    // range: Y 255 with V 127 above centre gives 450 for red, cut to 255.
    return std::clamp(static_cast<int>(sum >> 12), 0, 255);
}

// The colour an NV12 frame can carry nearest to rgb: encoded to 8-bit Y, U, V and converted back.
std::array<int, 3> Carriable(const std::array<int, 3> &rgb)
{
    const std::array<double, 3> yuv = Encode(rgb[0], rgb[1], rgb[2]);
    const qint64 y = ToByte(yuv[0]);
    const qint64 u = ToByte(yuv[1]) - 128;
    const qint64 v = ToByte(yuv[2]) - 128;
    return {Decode(4096 * y + 6308 * v), Decode(4096 * y - 750 * u - 1880 * v), Decode(4096 * y + 7438 * u)};
}

} // namespace

LabSet ReferenceLab()
{
    QValueMan store;
    store.Initialize();
    LabSet lab{};
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i)
        store.GetDefaultLAB(i, lab[i][0], lab[i][1], lab[i][2]);
    return lab;
}

LabSet PerturbedLab()
{
    LabSet lab = ReferenceLab();
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        // The moduli give L* offsets from -2 to 2 and a* and b* offsets from -3 to 3; patch 0
        // moves by -2, -3, -3. No patch has all three offsets at zero.
        lab[i][0] += static_cast<float>((i % 5) - 2);
        lab[i][1] += static_cast<float>(((i * 7) % 9) - 4) * 0.75f;
        lab[i][2] += static_cast<float>(((i * 5) % 7) - 3);
    }
    return lab;
}

RenderedChart Render(int width, int height, const LabSet &lab, const LabSet &reference, bool nv12Colours)
{
    RenderedChart chart;
    chart.image = QImage(width, height, QImage::Format_RGB888);
    chart.image.fill(QColor(128, 128, 128));
    const std::vector<synthcap::PatchPlacement> places = synthcap::PlacePatches(width, height, 6, 4, {});
    double sum = 0.0;
    double squares = 0.0;
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        double r = 0.0;
        double g = 0.0;
        double b = 0.0;
        lab2rgb(lab[i][0], lab[i][1], lab[i][2], &r, &g, &b);
        const double unit[3] = {r, g, b};
        for (int c = 0; c < 3; ++c)
            chart.rgb[i][c] = ToByte(unit[c] * 255.0);
        // Has to come before painting and before the difference below, so that picture and truth
        // use the same colour.
        if (nv12Colours)
            chart.rgb[i] = Carriable(chart.rgb[i]);
        const synthcap::Rect &p = places[static_cast<size_t>(i)].patch;
        // The placement rectangles include their right and bottom ends, hence the <= in both
        // loops.
        for (int y = p.top; y <= p.bottom; ++y) {
            uchar *row = chart.image.scanLine(y);
            for (int x = p.left; x <= p.right; ++x)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = static_cast<uchar>(chart.rgb[i][c]);
        }
        const synthcap::Rect &in = places[static_cast<size_t>(i)].inner;
        chart.inner.push_back(QRect(QPoint(in.left, in.top), QPoint(in.right, in.bottom)));

        double L = 0.0;
        double A = 0.0;
        double B = 0.0;
        // Starts from the 8-bit colour rather than from lab, so the truth includes the rounding
        // that a reader of the picture will see.
        rgb2lab(chart.rgb[i][0] / 255.0, chart.rgb[i][1] / 255.0, chart.rgb[i][2] / 255.0, &L, &A, &B);
        double ch = 0.0;
        double de = 0.0;
        cie2000_uncorr(reference[i][0], reference[i][1], reference[i][2], L, A, B, &ch, &de);
        chart.de00[i] = de;
        sum += de;
        squares += de * de;
    }
    chart.mean = sum / ColorBase::CC_PATCH_NUM;
    // Root mean square about zero, not about the mean: differences of 3 and 4 alone would give
    // 3.54.
    chart.sigma = std::sqrt(squares / ColorBase::CC_PATCH_NUM);
    // Among equal differences the first patch wins, here and for the smallest.
    chart.largest = static_cast<int>(std::max_element(chart.de00.begin(), chart.de00.end()) - chart.de00.begin());
    chart.smallest = static_cast<int>(std::min_element(chart.de00.begin(), chart.de00.end()) - chart.de00.begin());
    return chart;
}

std::array<QRect, ColorBase::CC_PATCH_NUM> GridRects(const RenderedChart &chart)
{
    std::array<QRect, ColorBase::CC_PATCH_NUM> rects;
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        const QRect &in = chart.inner[static_cast<size_t>(i)];
        // An inner part from 10 to 20 becomes left 12 and right 19; with right exclusive, columns
        // 12 to 18 are sampled, two pixels in from either side.
        rects[static_cast<size_t>(i)] = QRect(QPoint(in.left() + 2, in.top() + 2), QPoint(in.right() - 1, in.bottom() - 1));
    }
    return rects;
}

EmulatorYuvFrame Nv12Frame(const QImage &picture)
{
    // The byte access in yuvAt relies on three packed bytes per pixel, whatever format the caller
    // passes.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    EmulatorYuvFrame frame;
    frame.width = static_cast<quint32>(rgb.width());
    frame.height = static_cast<quint32>(rgb.height());
    frame.pixelFormat = 3;
    const int w = rgb.width();
    const int h = rgb.height();
    frame.luma.assign(static_cast<size_t>(w) * h, 0);
    // An odd height rounds up to one more chroma row. The fill of 128 is neutral chroma.
    frame.chroma.assign(static_cast<size_t>(w) * ((h + 1) / 2), 128);
    auto yuvAt = [&rgb](int x, int y) {
        const uchar *p = rgb.constScanLine(y) + 3 * x;
        return Encode(p[0], p[1], p[2]);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frame.luma[static_cast<size_t>(y) * w + x] = static_cast<quint16>(ToByte(yuvAt(x, y)[0]));
    for (int y = 0; y < h; y += 2) {
        for (int x = 0; x < w; x += 2) {
            double u = 0.0;
            double v = 0.0;
            int n = 0;
            // Cells at an odd right or bottom edge hold fewer than four pixels, so the averages
            // divide by the counted n, which is at least 1.
            for (int dy = 0; dy < 2 && y + dy < h; ++dy)
                for (int dx = 0; dx < 2 && x + dx < w; ++dx) {
                    const std::array<double, 3> yuv = yuvAt(x + dx, y + dy);
                    u += yuv[1];
                    v += yuv[2];
                    ++n;
                }
            // A chroma row has w entries and covers two picture rows: with w 640, the cell at x 4,
            // y 6 starts at 3 * 640 + 4 = 1924, V first.
            const size_t at = static_cast<size_t>(y / 2) * w + x;
            frame.chroma[at] = static_cast<quint16>(ToByte(v / n));
            // With an odd width the last cell has room for V alone; writing U would land in the
            // next row or past the end.
            if (x + 1 < w)
                frame.chroma[at + 1] = static_cast<quint16>(ToByte(u / n));
        }
    }
    return frame;
}

} // namespace chartfixture
