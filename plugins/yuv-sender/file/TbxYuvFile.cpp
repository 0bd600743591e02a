/*
 * Works out the frame layout of a raw YUV file from its name, keeps the range of frames to send,
 * and reads single frames for sending. Open splits the name at its underscores, ParseFileName
 * fills the head, and RecalcFrames divides the file size by the frame size. When the name does not
 * settle the layout, needsOptions tells the caller to supply one through ApplyOptions. The range
 * setters clamp against the frame count, so they depend on RecalcFrames having found a whole
 * frame.
 */
#include "file/TbxYuvFile.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeFrames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace TbxYuv {

namespace {

constexpr quint32 kMinSize = 120;
constexpr quint32 kMaxSize = 8192;
constexpr int kNameParts = 5;
constexpr int kRouteParts = 9;
constexpr quint32 kReadOnly = 1;

// A token's index is the pixel type stored in the head ("422p" is 0, "400" is 4), so reordering
// the table changes the format numbers.
const char *const kPixelTypeTokens[] = {"422p", "420p", "422sp", "420sp", "400"};
// Sought in this order: "linearDis" before "linear", which it contains.
const std::pair<const char *, quint32> kVideoTypeTokens[] = {
    {"linearDis", 3}, {"linear", 0}, {"64x16", 1}, {"16x8", 2}};

// A part of a file name as an unsigned 32-bit decimal number; false with error naming the part.
bool Unsigned(const QString &text, const QString &part, quint32 &value, QString &error)
{
    qint64 read = 0;
    if (!TbxFiniteNumber::ReadWholeIn(text, 0, UINT32_MAX, TbxFiniteNumber::Field(part), read, error))
        return false;
    value = quint32(read);
    return true;
}

// An even size the frames take.
bool ReadSize(const QString &text, quint32 &value)
{
    QString unused;
    return Unsigned(text, QString(), value, unused) && value >= kMinSize && value <= kMaxSize && value % 2 == 0;
}

} // namespace

bool TbxYuvFile::ParseBitWidth(const QString &part, quint32 &bitWidth)
{
    if (part == QLatin1String("8bits"))
        bitWidth = 0;
    else if (part == QLatin1String("10bits"))
        bitWidth = 1;
    else
        return false;
    return true;
}

bool TbxYuvFile::ParsePixelType(const QString &part, quint32 &pixelType)
{
    for (quint32 type = 0; type < std::size(kPixelTypeTokens); ++type) {
        if (part == QLatin1String(kPixelTypeTokens[type])) {
            pixelType = type;
            return true;
        }
    }
    return false;
}

// Looks for the token inside the part, not for equality, because the last part of a short name
// still has its extension, as in "linear.yuv".
bool TbxYuvFile::ParseVideoType(const QString &part, quint32 &videoType)
{
    for (const auto &[token, type] : kVideoTypeTokens) {
        if (part.contains(QLatin1String(token))) {
            videoType = type;
            return true;
        }
    }
    return false;
}

// Fields are written as they are read, so a false return can leave the head partly changed. The
// first part of the name is not looked at.
bool TbxYuvFile::ParseFileName(const QStringList &parts, TbxYUVData::YUVHead &head, quint32 &pipe, quint32 &chn,
                               QString &error)
{
    if (parts.size() < kNameParts)
        return false;
    const QString &size = parts[1];
    const int cross = size.indexOf(QLatin1Char('x'));
    if (cross <= 0 || cross == size.size() - 1)
        return false;
    if (!ReadSize(size.left(cross), head.width) || !ReadSize(size.mid(cross + 1), head.height))
        return false;
    if (!ParseBitWidth(parts[2], head.bitDepth) || !ParsePixelType(parts[3], head.pixelFormat)
        || !ParseVideoType(parts[4], head.compactMode))
        return false;
    if (parts.size() >= kRouteParts) {
        const QString &route = parts[6];
        // An "e" after the first letter marks the four-letter word: "pipe2" is read from index 4,
        // "grp2" from index 3.
        const bool pipeWord = route.indexOf(QLatin1Char('e'), 1) > 0;
        // "pipe2" and "grp2" both give 2; a route that is no number keeps the one before.
        quint32 pipeNumber = 0, chnNumber = 0;
        // Both numbers must read before either is stored. A bad one leaves its message in error,
        // yet the name as a whole is still accepted.
        if (Unsigned(route.mid(pipeWord ? 4 : 3), route, pipeNumber, error)
            && Unsigned(parts[7].mid(3), parts[7], chnNumber, error)) {
            pipe = pipeNumber;
            chn = chnNumber;
        }
    }
    return true;
}

// False means only that the file could not be opened. A name that does not parse still returns
// true with needsOptions set, so callers have to look at both.
bool TbxYuvFile::Open(const QString &path, bool &needsOptions)
{
    needsOptions = true;
    if (!file.Open(path, kReadOnly))
        return false;
    const QFileInfo info(path);
    folder = info.path();
    fileName = info.fileName();
    fileSize = quint64(file.GetFile()->size());
    nameError.clear();
    if (!ParseFileName(fileName.split(QLatin1Char('_')), head, pipe, chn, nameError))
        return true;
    RecalcFrames();
    // A frame size of 0 leaves needsOptions true, and so does a file shorter than one frame.
    if (frameSize != 0)
        needsOptions = fileSize < frameSize;
    return true;
}

void TbxYuvFile::ApplyOptions(const TbxYUVData::YUVHead &options)
{
    head = options;
    RecalcFrames();
}

void TbxYuvFile::RecalcFrames()
{
    frameSize = TbxYUVData::CalcNonCompactFrameSize(&head);
    if (frameSize == 0)
        return;
    // A partial frame at the end is dropped: 62,208,000 bytes in frames of 3,110,400 give 20
    // frames, the last of them number 19.
    const quint64 frames = fileSize / frameSize;
    frameCount = frames > 0xFFFFFFFFull ? 0xFFFFFFFFu : quint32(frames);
    curFrame = startFrame;
    endFrame = frameCount - 1; // 0xFFFFFFFF without a whole frame: such a file is not valid
}

QString TbxYuvFile::SizeRemark() const
{
    return TbxWholeFrames::Remark(QDir(folder).filePath(fileName), fileSize, frameSize,
                                  QStringLiteral("%1 x %2, %3 bits").arg(head.width).arg(head.height)
                                      .arg(head.bitDepth == 1 ? 10 : 8));
}

bool TbxYuvFile::IsValid() const { return frameSize != 0 && fileSize >= frameSize; }

// A start beyond the end is pulled back to the end, not the other way round: with the end at 9 of
// 20 frames, asking for 15 gives start 9, length 1 and a gop of at most 1.
void TbxYuvFile::SetStartFrame(quint32 frame)
{
    quint32 start = std::min(frame, frameCount - 1);
    quint32 length;
    if (endFrame < start) {
        start = endFrame;
        length = 1;
    } else {
        length = endFrame - start + 1;
    }
    startFrame = start;
    curFrame = start;
    gop = std::min(gop, length);
}

void TbxYuvFile::SetEndFrame(quint32 frame)
{
    // The end is held within startFrame and the last frame, so the length stays at least 1: with
    // start 5, asking for 2 gives 5.
    const quint32 end = std::max(std::min(frame, frameCount - 1), startFrame);
    endFrame = end;
    gop = std::min(gop, end - startFrame + 1);
}

void TbxYuvFile::SetGop(quint32 step) { gop = std::min(step, endFrame - startFrame + 1); }

void TbxYuvFile::ResetCurFrame()
{
    curFrame = std::min(startFrame, frameCount - 1);
    if (endFrame < curFrame)
        endFrame = curFrame;
}

quint32 TbxYuvFile::GetSendFrameCount() const
{
    const quint32 length = endFrame - startFrame + 1;
    // A gop of 0 counts every frame and must not reach the division below. Otherwise the count
    // rounds up: 20 frames with a gop of 3 give 6 + 1 = 7.
    if (gop == 0)
        return length;
    return length / gop + (length % gop != 0 ? 1 : 0);
}

quint32 TbxYuvFile::GetCompactFrameSize() const { return TbxYUVData::CalcCompactFrameSize(&head); }

quint64 TbxYuvFile::GetSendBytes() const { return quint64(GetCompactFrameSize()) * GetSendFrameCount(); }

bool TbxYuvFile::ReadCurFrame(uchar *buffer, quint32 length)
{
    // Multiplied in 64 bits, since the offset can pass 4 GB: frame 200 of 24,883,200-byte frames
    // starts at 4,976,640,000.
    const qint64 position = qint64(quint64(frameSize) * curFrame);
    if (file.Seek(position, 0) != position)
        return false;
    if (head.bitDepth == 0 || head.bitDepth == 1) {
        // Row lengths are in bytes, and a 10-bit sample takes two in the file: a width of 3840
        // gives 7680. Other bit depths keep the row lengths already in the head.
        const quint32 stride = head.bitDepth == 1 ? 2 * head.width : head.width;
        head.lumaRowLength = head.chromaRowLength = head.reserved = stride;
    }
    return TbxYUVData::FileToBuffer(&head, file, buffer, length);
}

} // namespace TbxYuv
