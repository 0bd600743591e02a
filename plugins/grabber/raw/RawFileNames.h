#pragma once

#include "raw/RawFrameHead.h"

#include <QString>

namespace TbxGrab {

// What the RAW file names are made of, besides the frame's header.
struct RawNameParts {
    QString folder;
    QString modeName;        // "Linear", "WDR(2in1)", ...
    quint32 captureType = 0; // 0 one pipe, 1 stitch, 2 several pipes
    quint32 pipe = 0;        // the pipe of the file's slot (several pipes)
    quint32 packagesPerFrame = 0;
    quint32 requestedTimes = 0;
    quint32 capTimes = 0;
    // Custom names.
    QString prefix;
    quint32 startNumber = 0;
};

// "<folder>/RAW_<w>x<h>_<bits>bits_<Bayer>_<mode>[_<per frame>x<times>|_Pipe<n>]_<stamp>.raw"; false
// with error set for a stitch capture without packages per frame.
bool MakeRawFileName(const RawFrameHead &head, const RawNameParts &parts, const QString &stamp, QString &name,
                     QString &error);
// "<folder>/<number>_[<prefix>_]<w>x<h>_<bits>bits_<Bayer>_[ratios]iso.._ag.._dg.._ispdg.._exp.._nococnt<n>"
// with "_<per frame>x<times>.raw", "_pipe<n>.raw" or ".raw" by capture type.
bool MakeRawCustomFileName(const RawFrameHead &head, const RawNameParts &parts, QString &name, QString &error);

// The name with the capture count of "_nococnt<n>.<suffix>" replaced by count; the name itself when
// it has no such part.
QString WithSavedCount(const QString &path, const QString &suffix, quint32 count);

} // namespace TbxGrab
