#pragma once

#include <QtGlobal>

namespace RawTools {

// What the options dialog proposes and remembers: the last values given on OK.
struct TbxRawOptions {
    quint32 width = 1920;
    quint32 height = 1080;
    quint32 bitDepth = 0;
    quint32 bayer = 0;
    quint32 mode = 0;
    quint32 spare = 0;
};

} // namespace RawTools
