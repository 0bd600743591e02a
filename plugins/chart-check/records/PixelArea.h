#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>

// A rectangle of a picture's pixels (left, top inclusive; right, bottom exclusive), clipped to
// the picture, and a walk over its red, green and blue values whatever the pixel format.
struct PixelArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    PixelArea(const QImage &image, const QRect &area)
        : left(std::clamp(area.left(), 0, image.width()))
        , top(std::clamp(area.top(), 0, image.height()))
        , right(std::clamp(area.right(), left, image.width()))
        , bottom(std::clamp(area.bottom(), top, image.height()))
    {
    }

    qint64 PixelCount() const { return static_cast<qint64>(right - left) * (bottom - top); }

    // For the rows first ... last - 1 of the area: packedRow(pixels, count) with the row's R, G, B
    // bytes where the picture holds them packed (RGB888), otherwise pixel(red, green, blue) for
    // every pixel of the rows.
    template <typename PackedRow, typename Pixel>
    void ForRows(const QImage &image, int first, int last, PackedRow packedRow, Pixel pixel) const
    {
        if (image.format() == QImage::Format_RGB888) {
            for (int y = first; y < last; ++y)
                packedRow(image.constScanLine(y) + 3 * left, right - left);
            return;
        }
        PixelArea rows = *this;
        rows.top = first;
        rows.bottom = last;
        rows.ForEach(image, pixel);
    }

    // visit(red, green, blue) for every pixel, row by row.
    template <typename Visit>
    void ForEach(const QImage &image, Visit visit) const
    {
        if (image.format() == QImage::Format_RGB888) {
            for (int y = top; y < bottom; ++y) {
                const uchar *p = image.constScanLine(y) + 3 * left;
                for (int x = left; x < right; ++x, p += 3)
                    visit(int(p[0]), int(p[1]), int(p[2]));
            }
            return;
        }
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const QRgb v = image.pixel(x, y);
                visit(qRed(v), qGreen(v), qBlue(v));
            }
    }
};
