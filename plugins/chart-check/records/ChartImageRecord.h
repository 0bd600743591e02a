#pragma once

#include "toolkit/ColorBase.h"

#include <QImage>
#include <QRect>

// One chart picture as the checker window measures it: the picture (a shared copy, so that no
// new frame or source switch can free the pixels while a sampling run or a dialog reads them),
// its geometry, the 24 patch rectangles in image pixels (right and bottom exclusive for the
// sampler) and the measurement.
struct ChartImageRecord {
    QImage image;
    const uchar *pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    int depth = 0;
    QRect patches[ColorBase::CC_PATCH_NUM];
    ColorBase::CcInstS inst{};
    ColorBase::CcSnrS snr{};

    ChartImageRecord() { Clear(); }

    // Takes a shared copy of the picture and its geometry; patches and measurement stay.
    void SetImage(const QImage &picture);
    // Forgets the picture, the patches and the measurement.
    void Clear();
    bool HasImage() const { return !image.isNull(); }
};
