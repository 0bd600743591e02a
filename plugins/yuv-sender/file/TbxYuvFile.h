#pragma once

#include "toolkit/TbxYUVData.h"
#include "util/QFileEx.h"

#include <QString>
#include <QStringList>

namespace TbxYuv {

// One YUV file of the sender: the opened file, the geometry of its frames (from its name or from
// the options the engineer gives), its route, the range of frames to send with a group step and
// the check state of its row. The setters keep start <= end <= frames - 1 and
// 1 <= gop <= end - start + 1 whenever the file holds a frame.
class TbxYuvFile
{
public:
    TbxYuvFile() = default;
    ~TbxYuvFile() = default;
    TbxYuvFile(const TbxYuvFile &) = delete;
    TbxYuvFile &operator=(const TbxYuvFile &) = delete;

    // Opens the file read-only and reads its geometry from its name; needsOptions tells that the
    // geometry could not be told from the name or that the file is shorter than one frame.
    bool Open(const QString &path, bool &needsOptions);
    void ApplyOptions(const TbxYUVData::YUVHead &options);
    // The frame size and count from the head, the range reset to the whole file.
    void RecalcFrames();
    bool IsValid() const;

    // Reads the geometry and the route from a name of the form
    // <any>_<w>x<h>_<bits>_<pixel type>_<video type>[_<any>_<pipe|grp>N_chnN_...]; false when the
    // name does not follow it. Width and height may be written before a later part fails. A route
    // part that is no number leaves the route as it was and error naming it.
    static bool ParseFileName(const QStringList &parts, TbxYUVData::YUVHead &head, quint32 &pipe, quint32 &chn,
                              QString &error);
    static bool ParseBitWidth(const QString &part, quint32 &bitWidth);
    static bool ParsePixelType(const QString &part, quint32 &pixelType);
    static bool ParseVideoType(const QString &part, quint32 &videoType);

    TbxYUVData::YUVHead *GetHead() { return &head; }
    const TbxYUVData::YUVHead *GetHead() const { return &head; }
    QString GetFileName() const { return fileName; }
    // Why the route of the name was not read, after Open; empty when it was or there is none.
    QString GetNameError() const { return nameError; }
    QString GetFolder() const { return folder; }
    quint64 GetFileSize() const { return fileSize; }
    // Empty when the file holds a whole number of frames of its description; else the text that
    // names it with its size and the frame size.
    QString SizeRemark() const;

    quint32 GetCheckState() const { return checkState; }
    void SetCheckState(quint32 state) { checkState = state; }
    quint32 GetPipe() const { return pipe; }
    void SetPipe(quint32 value) { pipe = value; }
    quint32 GetChn() const { return chn; }
    void SetChn(quint32 value) { chn = value; }

    quint32 GetFrameCount() const { return frameCount; }
    quint32 GetFrameSize() const { return frameSize; }
    quint32 GetStartFrame() const { return startFrame; }
    void SetStartFrame(quint32 frame);
    quint32 GetEndFrame() const { return endFrame; }
    void SetEndFrame(quint32 frame);
    quint32 GetGop() const { return gop; }
    void SetGop(quint32 step);
    quint32 GetCurFrame() const { return curFrame; }
    void SetCurFrame(quint32 frame) { curFrame = frame; }

    void ResetCurFrame();
    // Frames of one pass: the range length divided by the GOP, rounded up.
    quint32 GetSendFrameCount() const;
    // Bytes of one frame in the board's line layout.
    quint32 GetCompactFrameSize() const;
    // Bytes of one pass, 64-bit: a long file passes 4 GiB.
    quint64 GetSendBytes() const;
    // Reads the current frame into buffer in the board's line layout.
    bool ReadCurFrame(uchar *buffer, quint32 length);

private:
    quint32 checkState = 2;
    quint32 frameCount = 0;
    TbxYUVData::YUVHead head = {};
    quint32 startFrame = 0;
    quint32 curFrame = 0;
    quint32 pipe = 0;
    quint32 chn = 0;
    quint32 endFrame = 0;
    quint32 gop = 1;
    QFileEx file;
    QString folder;
    QString fileName;
    QString nameError;
    quint64 fileSize = 0;
    quint32 frameSize = 0;
};

} // namespace TbxYuv
