#include "records/NoiseFigures.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

void Channels(const QImage &image, int x, int y, qint64 v[4])
{
    const QRgb p = image.pixel(x, y);
    v[0] = qRed(p);
    v[1] = qGreen(p);
    v[2] = qBlue(p);
    v[3] = static_cast<qint64>(0.299f * v[0] + 0.587f * v[1] + 0.114f * v[2]);
}

} // namespace

NoiseFigures NoiseFigures::Compute(const QImage &image, const QRect &area)
{
    NoiseFigures figures;
    const int left = std::clamp(area.left(), 0, image.width());
    const int top = std::clamp(area.top(), 0, image.height());
    const int right = std::clamp(area.right(), left, image.width());
    const int bottom = std::clamp(area.bottom(), top, image.height());
    const qint64 n = static_cast<qint64>(right - left) * (bottom - top);
    if (n == 0)
        return figures;

    qint64 sums[4] = {0, 0, 0, 0};
    qint64 v[4];
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            Channels(image, x, y, v);
            for (int c = 0; c < 4; ++c)
                sums[c] += v[c];
        }
    qint64 means[4];
    for (int c = 0; c < 4; ++c)
        means[c] = sums[c] / n;

    double squares[4] = {0.0, 0.0, 0.0, 0.0};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            Channels(image, x, y, v);
            for (int c = 0; c < 4; ++c) {
                const double d = static_cast<double>(v[c] - means[c]);
                squares[c] += d * d;
            }
        }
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
