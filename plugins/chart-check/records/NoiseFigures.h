#pragma once

#include <QString>

class QImage;
class QRect;

// Pixel noise of a rectangle of a picture in decibels, -20 log10(sigma / 255) per channel
// (red, green, blue, luma), 0 where sigma is 0.
struct NoiseFigures {
    float db[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // Over the pixels of area (left, top, right, bottom; right and bottom exclusive), clipped to
    // the image; the channels read by value whatever the pixel format.
    static NoiseFigures Compute(const QImage &image, const QRect &area);
    // "R: %1    G: %2    B: %3    Y: %4", three decimals each.
    QString Text() const;
};
