#include "records/NoiseFigures.h"

#include "records/PixelArea.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

qint64 Luma(int r, int g, int b)
{
    return static_cast<qint64>(0.299f * r + 0.587f * g + 0.114f * b);
}

} // namespace

NoiseFigures NoiseFigures::Compute(const QImage &image, const QRect &area)
{
    NoiseFigures figures;
    const PixelArea pixels(image, area);
    const qint64 n = pixels.PixelCount();
    if (n == 0)
        return figures;

    qint64 sums[4] = {0, 0, 0, 0};
    pixels.ForEach(image, [&sums](int r, int g, int b) {
        sums[0] += r;
        sums[1] += g;
        sums[2] += b;
        sums[3] += Luma(r, g, b);
    });
    qint64 means[4];
    for (int c = 0; c < 4; ++c)
        means[c] = sums[c] / n;

    double squares[4] = {0.0, 0.0, 0.0, 0.0};
    pixels.ForEach(image, [&](int r, int g, int b) {
        const qint64 v[4] = {r, g, b, Luma(r, g, b)};
        for (int c = 0; c < 4; ++c) {
            const double d = static_cast<double>(v[c] - means[c]);
            squares[c] += d * d;
        }
    });
    for (int c = 0; c < 4; ++c) {
        const double sigma = std::sqrt(squares[c] / static_cast<double>(n));
        figures.db[c] = sigma == 0.0 ? 0.0f : static_cast<float>(-20.0 * std::log10(sigma / 255.0));
    }
    return figures;
}

QString NoiseFigures::Text() const
{
    return QStringLiteral("R: %1    G: %2    B: %3    Y: %4")
        .arg(db[0], 0, 'f', 3)
        .arg(db[1], 0, 'f', 3)
        .arg(db[2], 0, 'f', 3)
        .arg(db[3], 0, 'f', 3);
}
