#pragma once

#include "OrbBuffer.h"
#include "toolkit/TbxYUVData.h"

#include <QImage>
#include <QString>

namespace TbxStereoDepth {

// Holds one YUV frame taken from a caller's bytes and turns it into the RGB image of a slot, which
// viewers show without copying. One object, reached through getInstance.
class TbxYuvFrameHelper
{
public:
    static constexpr int SLOTS = 7;

    static TbxYuvFrameHelper *getInstance();

    void SetHead(const TbxYUVData::YUVHead &head);
    // Takes one frame of the head set before from data (count bytes, rows at the head's strides)
    // and fills the image of the slot; false with the error text set.
    bool ConvertToImage(const uchar *data, quint32 count, int slot);
    // The slot's image; null outside 0 to 6.
    const QImage *GetImage(int slot) const;
    QString GetLastError() const { return m_lastError; }

    // The file that holds the last frame shown, in the current folder.
    static QString ReadDataFileName() { return QStringLiteral("yuvReadData.yuv"); }

private:
    bool UpdateImage(int slot);
    bool Fail(const char *error);

    QImage m_images[SLOTS];
    TbxYUVData::YUVHead m_head{};
    // The frame as one block of dense rows; m_frameHead describes it.
    OrbBuffer<uchar> m_frame;
    TbxYUVData::YUVHead m_frameHead{};
    QString m_lastError;
};

} // namespace TbxStereoDepth
