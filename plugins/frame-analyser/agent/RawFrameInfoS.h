#pragma once

#include <QMetaType>

namespace TbxFrame {

// The description of one RAW Bayer frame.
struct RawFrameInfoS {
    int width = 0;
    int height = 0;
    unsigned int bits = 0;       // 8, 10, 12 or 16
    unsigned int iso = 0;        // of a captured frame; 0 for files
    unsigned int bayer = 0;      // 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR
    unsigned int blackLevel = 0; // of a captured frame, 14-bit scale; 0 for files
    int offset = 0;              // bytes in front of the first frame of a file
    bool compact = false;        // frames packed in lines of the table's alignment
};

enum RawResultE : int { RAW_RESULT_FAIL = 0, RAW_RESULT_SUCCESS = 1 };

// The channel (0 R, 1 Gr, 2 Gb, 3 B) of a pixel by Bayer order and phase (2 * odd row + odd column).
int BayerChannel(unsigned int bayer, int column, int row);

} // namespace TbxFrame

Q_DECLARE_METATYPE(TbxFrame::RawResultE)
