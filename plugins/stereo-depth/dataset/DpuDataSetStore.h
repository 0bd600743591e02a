#pragma once

#include "dataset/TbxDpuDataSet.h"

#include "OrbBuffer.h"
#include "toolkit/TbxYUVData.h"

#include <QString>

namespace TbxStereoDepth {

// The files of a data set: the INI file (GB2312 paths) and the frame files, every write checked.
class DpuDataSetStore
{
public:
    // The frame sizes an INI may give.
    static constexpr qint32 MAX_SIDE = 8192;

    // folder/dpuData_<stamp>.ini and folder/<name part>_<stamp>.yuv or .bin.
    static QString IniPath(const QString &folder, const QString &stamp);
    static QString FramePath(const QString &folder, int slot, const QString &stamp);
    // The data set of a save: the sizes and the paths of all seven files.
    static TbxDpuDataSet Describe(const QString &folder, const QString &stamp, qint32 beforeWidth, qint32 beforeHeight,
                                  qint32 afterWidth, qint32 afterHeight);

    // Writes the INI and reads it back; false when it does not hold what was written.
    static bool WriteIni(const QString &path, const TbxDpuDataSet &set);
    // The eleven keys; a missing key gives 0 or an empty text.
    // False with error naming the key, file and line when a size is no number; set is then unchanged.
    static bool ReadIni(const QString &path, TbxDpuDataSet &set, QString &error);
    // The checks of an open for a window keeping frameCount slots; false with the message, which
    // names the key and its value or the frame file.
    static bool Check(const TbxDpuDataSet &set, int frameCount, QString &error);
    // The data set of the INI at path with its first frameCount frame files, each exactly its
    // expected size; set and frames are written only when every check and read passed. False
    // with the message naming the INI or the frame file and the key.
    static bool Open(const QString &path, int frameCount, TbxDpuDataSet &set,
                     OrbBuffer<uchar> (&frames)[TbxDpuDataSet::FILES], QString &error);

    // A camera frame, written as its head describes it (no head in the file); the file is replaced.
    static bool WriteYuvFrame(const QString &path, const TbxYUVData::YUVHead &head, const uchar *data, quint32 count);
    // The bytes as they are; the file is replaced.
    static bool WriteBinFrame(const QString &path, const uchar *data, quint32 count);
    // Exactly count bytes of the file into a new buffer; false when the file holds fewer or they
    // cannot be read, with reason (when given) naming the file when it is no regular file or
    // cannot be opened.
    static bool ReadFrame(const QString &path, quint64 count, OrbBuffer<uchar> &out, QString *reason = nullptr);
};

} // namespace TbxStereoDepth
