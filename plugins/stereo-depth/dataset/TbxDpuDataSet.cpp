/*
 * Maps a slot number from 0 to 6 to a key name, a path member and an expected byte count. The name
 * table, PathField and the switch in ExpectedBytes share one slot order, so a change to one has to
 * be made in the others.
 */
#include "dataset/TbxDpuDataSet.h"

namespace TbxStereoDepth {

namespace {

const char *const NAME_PARTS[TbxDpuDataSet::FILES] = {"beforeCorrectionLeft", "beforeCorrectionRight", "afterCorrectionLeft",
                                                      "afterCorrectionRight", "disp", "conf", "depth"};

} // namespace

QString TbxDpuDataSet::NamePart(int slot)
{
    return slot >= 0 && slot < FILES ? QLatin1String(NAME_PARTS[slot]) : QString();
}

const QString *TbxDpuDataSet::PathField(int slot) const
{
    const QString *paths[FILES] = {&beforeCorrectionLeft, &beforeCorrectionRight, &afterCorrectionLeft, &afterCorrectionRight,
                                   &disp, &conf, &depth};
    return slot >= 0 && slot < FILES ? paths[slot] : nullptr;
}

QString TbxDpuDataSet::Path(int slot) const
{
    const QString *path = PathField(slot);
    return path ? *path : QString();
}

void TbxDpuDataSet::SetPath(int slot, const QString &path)
{
    // The cast is sound because SetPath itself is not const; a slot outside 0 to 6 changes
    // nothing.
    if (const QString *field = PathField(slot))
        *const_cast<QString *>(field) = path;
}

quint64 TbxDpuDataSet::ExpectedBytes(int slot) const
{
    const qint64 before = qint64(beforeWidth) * beforeHeight;
    const qint64 after = qint64(afterWidth) * afterHeight;
    qint64 bytes = 0;
    switch (slot) {
    case 0:
    case 1:
        bytes = before;
        break;
    case 2:
    case 3:
        bytes = after;
        break;
    case 4:
    case 6:
        bytes = 2 * after;
        break;
    case 5:
        // Two samples share a byte: 640 x 480 gives 153600.
        bytes = after / 2;
        break;
    default:
        break;
    }
    // A negative product gives 0 rather than wrapping to a huge unsigned count.
    return bytes > 0 ? quint64(bytes) : 0;
}

} // namespace TbxStereoDepth
