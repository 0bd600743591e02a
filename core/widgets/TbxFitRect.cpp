/*
 * Scales a frame into an area by trying the full width first and falling back to the full height
 * when the result is too tall.
 */
#include "widgets/TbxFitRect.h"

#include <algorithm>

QRect AspectFitRect(QSize frame, const QRect &area)
{
    if (frame.width() <= 0 || frame.height() <= 0 || area.width() <= 0 || area.height() <= 0)
        return area;
    const qint64 fw = frame.width();
    const qint64 fh = frame.height();
    qint64 w = area.width();
    // Half the divisor is added to round to the nearest pixel: 640 x 480 in a width of 300 gives
    // (144000 + 320) / 640 = 225.
    qint64 h = (w * fh + fw / 2) / fw;
    if (h > area.height()) {
        h = area.height();
        w = (h * fw + fh / 2) / fh;
    }
    // Rounding can reach 0: 4000 x 1 in a width of 10 gives (10 + 2000) / 4000 = 0.
    w = std::max<qint64>(w, 1);
    h = std::max<qint64>(h, 1);
    return QRect(area.left() + int((area.width() - w) / 2), area.top() + int((area.height() - h) / 2), int(w), int(h));
}
