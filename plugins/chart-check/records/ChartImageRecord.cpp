/*
 * Keeps the pixel pointer and geometry in step with the shared picture that owns the pixels;
 * clearing passes a null picture through the same setter.
 */
#include "records/ChartImageRecord.h"

void ChartImageRecord::SetImage(const QImage &picture)
{
    image = picture;
    pixels = image.isNull() ? nullptr : image.constBits();
    width = image.width();
    height = image.height();
    bytesPerLine = image.isNull() ? 0 : image.bytesPerLine();
    depth = image.isNull() ? 0 : image.depth();
}

void ChartImageRecord::Clear()
{
    SetImage(QImage());
    for (QRect &patch : patches)
        patch = QRect();
    inst = ColorBase::CcInstS{};
    snr = ColorBase::CcSnrS{};
}
