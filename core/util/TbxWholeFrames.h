#pragma once

#include "TbxCoreExport.h"

#include <QString>

// Whether a frame file holds a whole number of frames of the format it is read in, and the text
// that names the file with both figures when it does not.
class TBXCORE_EXPORT TbxWholeFrames
{
public:
    // Empty when bytes (the file's bytes from its first frame on) is a whole number of frames of
    // frameBytes, and for a frame size of 0; otherwise the text naming path, both figures, the
    // whole frames read and the bytes over. format describes the frame ("1280 x 720, 8 bits").
    static QString Remark(const QString &path, quint64 bytes, quint64 frameBytes, const QString &format);
};
