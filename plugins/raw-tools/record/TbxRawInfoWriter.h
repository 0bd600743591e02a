#pragma once

#include <QString>

namespace RawTools {

class TbxRawFileInst;

// The ISP information file of a record as text: the common block and one block per exposure,
// every line ending in a line feed. It reads back into the same record.
class TbxRawInfoWriter
{
public:
    static QString CommonBlock(const TbxRawFileInst &record);
    static QString FrameBlocks(const TbxRawFileInst &record);
    // Both blocks, written to path as a whole (UTF-8); false with error on failure, the old file
    // then keeps its bytes.
    static bool Save(const TbxRawFileInst &record, const QString &path, QString *error = nullptr);
};

} // namespace RawTools
