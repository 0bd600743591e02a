#pragma once

#include "toolkit/TbxYUVData.h"

#include <QByteArray>
#include <QImage>

// One board frame as the checker window receives it: the data package (the 32-byte YUV head,
// then the frame) and, once converted, the head and the picture as an RGB888 image.
struct BoardFrame {
    QByteArray package;
    TbxYUVData::YUVHead head{};
    QImage image; // null for a frame of zero size

    // Converts the package with BT.709 in full range. False (frame dropped) when the package
    // cannot hold its head, the head's frame does not fit the package, or memory runs out. A head
    // of zero width or height gives true with a null image; formats the converter does not know
    // give a black picture.
    bool Convert();
};
