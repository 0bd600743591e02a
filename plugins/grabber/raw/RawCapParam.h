#pragma once

#include <QString>
#include <QtGlobal>

namespace TbxGrab {

// The settings of one RAW capture as the window fills them.
struct RawCapParam {
    quint32 bits = quint32(-1);  // index of the bit-depth list: 0 8, 1 10, 2 12, 3 16 bits
    quint32 mode = quint32(-1);  // index of the sensor mode list
    quint32 capTimes = 0;        // captures asked for (1 to 4999)
    bool trigger = false;
    bool rawInfo = false;        // an information text beside each RAW file
    quint32 pipeCount = 1;
    quint32 capturePoint = 0;    // 0 default, 1 BAS, 2 FE
    quint32 pipes[8] = {};
    quint32 captureType = 0;     // 0 one pipe, 1 stitch, 2 several pipes
    quint32 nameMode = 0;        // 1: the file is named fileName, in the folder
    QString fileName;
};

} // namespace TbxGrab
