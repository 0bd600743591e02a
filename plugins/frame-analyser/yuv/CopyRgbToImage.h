#pragma once

#include "OrbBuffer.h"

class QImage;

namespace TbxFrame {

// Copies rows of blue, green, red pixels (each row at a multiple of four bytes) into an RGB888
// image; false, copying nothing, unless the buffer holds width x height x 4 bytes.
bool CopyRgbToImage(const OrbBuffer<unsigned char> &rgb, QImage &image);

} // namespace TbxFrame
