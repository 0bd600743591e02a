#pragma once

#include "widgets/XriteDefs.h"

#include <QSize>
#include <QString>

class QTextStream;

// The ROI text of a colour-checker chart: one line "[left, top, right, bottom]" a patch,
// in patch order, 24 or 140 lines; CR LF on writing, LF or CR LF on reading.
namespace TbxCalibRoiText {

// Patches of a chart mode: 140 for the 140-patch chart, 24 for every other mode.
int PatchCount(qint32 chartMode);

// The lines of the result's rectangles for its chart mode.
QString Format(const XRITE::XRITE_RESULT_S &result);

// Reads every line of the stream into rectangles 0, 1, ... of rects (which starts with
// every rectangle null: 0, 0, -1, -1); only the rectangles are filled. False at the first
// line that is not "[" four comma-separated parts "]", or whose part is no whole number (error
// then names the part and the line of path); lines keeps the number read. Lines beyond the
// record are counted, not stored.
bool Read(QTextStream &stream, const QString &path, XRITE::XRITE_RESULT_S &rects, int &lines, QString &error);

// Whether rectangles 0 .. lines - 1 each lie in an image of size (left <= right and top <=
// bottom, all within the image); false with error naming path and the line of the first that
// does not.
bool CheckInImage(const XRITE::XRITE_RESULT_S &rects, int lines, const QSize &size, const QString &path,
                  QString &error);

} // namespace TbxCalibRoiText
