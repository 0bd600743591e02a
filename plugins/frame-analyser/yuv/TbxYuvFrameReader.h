#pragma once

#include "OrbBuffer.h"

#include "toolkit/TbxYUVData.h"

#include <QImage>
#include <QString>

namespace TbxFrame {

// The analyser's YUV frame reader: the description of a .yuv file's frames from its name or the
// options dialog, one frame at a time read by number and converted into an RGB888 picture. A new
// description (parsed or typed) is held apart and becomes the open file's only once the first
// frame of a new file loads with it. One per plug-in, GUI thread only.
class TbxYuvFrameReader
{
public:
    TbxYuvFrameReader();
    ~TbxYuvFrameReader();
    TbxYuvFrameReader(const TbxYuvFrameReader &) = delete;
    TbxYuvFrameReader &operator=(const TbxYuvFrameReader &) = delete;

    static TbxYuvFrameReader *GetInstance();

    // Back to the state of a new plug-in: no file, frame, picture or descriptions, no text.
    void Reset();

    // The description of the file about to be opened, from its name; fields parsed before a
    // failing one stay.
    bool ParseFileName(const QString &path);
    // The description of the file about to be opened, for the options dialog to edit.
    TbxYUVData::YUVHead *GetHead() { return &m_pending; }
    // The description of the open file.
    const TbxYUVData::YUVHead &GetOpenHead() const { return m_head; }
    // Frame n (from 1) of a new file with the pending description, or of the open file (empty path).
    bool LoadFrame(quint32 frame, const QString &path);
    bool ConvertToRgb();
    QImage &GetImage() { return m_image; }
    QString GetLastError() const { return m_lastError; }
    // Of the file opened last: empty when it holds a whole number of frames of its format, else
    // the text that names it with its size and the frame size.
    QString GetSizeRemark() const { return m_sizeRemark; }
    // Frame count, then the frame number last asked for.
    const quint32 *GetFrameCount() const { return m_counts; }
    void SetVideoStandard(int standard) { m_videoStandard = standard; }
    void SetLimitedRange(bool limited) { m_limitedRange = limited; }

private:
    // The description the options dialog opens with before any file: the board's 1920 x 1080
    // frame in the one format the analyser shows, 8-bit semi-planar 4:2:0, linear.
    static TbxYUVData::YUVHead OpeningHead();
    bool ParseNameFields(const QStringList &fields);
    bool ParseResolution(const QStringList &fields);
    bool Fail(const QString &text);

    QImage m_image;
    quint32 m_counts[2] = {0, 0};
    QString m_lastError;
    QString m_sizeRemark;
    TbxYUVData::YUVHead m_head = {};
    TbxYUVData::YUVHead m_pending = OpeningHead();
    int m_videoStandard = 0;
    bool m_limitedRange = false;
    QString m_filePath;
    OrbBuffer<unsigned char> m_frame;
};

} // namespace TbxFrame
