#pragma once

#include "names/TbxRawNames.h"
#include "record/TbxRawFrameInfo.h"

#include "toolkit/TbxRawData.h"
#include "util/QFileEx.h"
#include "util/TbxFiniteNumber.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSettings;

namespace RawTools {

// One RAW file of the job list: the open file, its geometry and format, the frame range to send
// and the ISP information of every exposure. The information comes from the ISP information file
// beside the RAW file, from the fields of its name, or from the options dialog.
class TbxRawFileInst
{
public:
    TbxRawFileInst();
    ~TbxRawFileInst();
    TbxRawFileInst(const TbxRawFileInst &) = delete;
    TbxRawFileInst &operator=(const TbxRawFileInst &) = delete;

    // Opens path and describes the record. False: the file cannot be used (message says why).
    // True with askOptions cleared: complete; still set: the geometry must come from the user.
    // A message on success is a notice.
    bool Load(const QString &path, bool &askOptions, QString &message);
    void SetOptions(quint32 width, quint32 height, quint32 mode, quint32 bitDepth, quint32 bayer);
    bool CheckFileSize(QString &message) const;
    void InitFrameInfo();
    // Recomputes the frames for compact or non-compact storage; nothing when the file is smaller
    // than one frame set. A notice of the information file comes back in message.
    void SetCompact(bool compact, QString &message);
    bool GetFrameInfo(quint32 position, TbxRawFrameInfo &info, QString &message) const;
    // Stores info at the first exposure of frame.
    bool SetFrameInfo(quint32 frame, const TbxRawFrameInfo &info, QString &message);
    void SetBlackLevel(quint32 r, quint32 gr, quint32 gb, quint32 b);
    quint32 GetFrameOffset() const;
    // x held within element 0's range of the item (page, group, member) of the loaded table; an
    // exclusive bound moves one step inside. Unchanged without such an item.
    static double ClampToRegister(double x, const QString &page, const QString &group, const QString &member);
    QString GetFileName() const { return fileName; }

    void SetFrameStart(quint32 frame);
    void SetFrameEnd(quint32 frame);
    void SetFrameGop(quint32 step);

    // Sending: the frames start, start + step, ... up to the end.
    void ResetFrameCursor();
    quint32 GetPacketCount() const;
    quint64 GetPacketBytes(bool withInfo) const;
    quint64 GetSendBytes(bool withInfo) const;
    // The frame at the current frame, compact, each exposure behind its information when withInfo.
    // False on a short read or when the buffer does not hold the packet.
    bool ReadFrameSet(uchar *buffer, quint64 size, bool withInfo);

    quint32 ExposuresPerFrame() const;
    quint32 PositionCount() const { return ExposuresPerFrame() * frameCount; }
    quint64 NonCompactFrameSize() const;
    // The row length in bytes of the frames as a non-compact file stores them.
    quint32 NonCompactRowLength() const;
    quint64 CompactFrameSize() const;
    quint64 FileSize() const { return fileSize; }
    qint32 Platform() const { return devicePlatform; }
    const std::vector<TbxRawFrameInfo> &FrameInfos() const { return frameInfos; }

    QString infoFilePath;
    qint32 pipe = 0;
    TbxRawData::BasicInfo basic = {0, 0, 0, 0};
    quint32 bayer = 0;
    quint32 wdrMode = 0;
    quint32 blackLevel[4] = {0, 0, 0, 0};
    quint32 frameCount = 0;
    bool hasIspInfo = false;
    bool checked = true;
    quint32 currentFrame = 0;
    quint32 frameStart = 0;
    quint32 frameEnd = 0;
    quint64 frameSetSize = 0;
    quint32 frameStep = 1;
    bool compact = false;

private:
    // What the frame sections read: the frame offset, the report names of values that are not
    // stored as written, and the messages of values refused.
    struct FrameReading {
        quint32 offset = 0;
        QString incorrect;
        QStringList refused;
        QString noNumber; // the message of the first value that is no number
    };

    // What a required key of section "common" gave: its value, no key (the options are asked
    // for), or a value that cannot describe the file (the file is refused).
    enum CommonRead { COMMON_READ, COMMON_MISSING, COMMON_REFUSED };

    TbxFiniteNumber::Field InfoField(const QString &section, const QString &key) const;
    // A required whole number of section "common" within min..max; the message says why it is not read.
    CommonRead ReadCommonWhole(const QString &key, qint64 min, qint64 max, qint64 &value, QString &message) const;
    // A required name of section "common": index in names of the text followed by suffix.
    CommonRead ReadCommonName(const QString &key, const QStringList &names, const QString &suffix, quint32 &index,
                              QString &message) const;
    // A value limited by its register, stored as an unsigned word; word unchanged when it is refused.
    // changed (when given) tells whether the word differs from the number the text holds; note
    // (when given) then names the key, its line, the value given and the word taken; number
    // (when given) tells whether the text is a number at all, which a refused one may be.
    bool ReadWord(const QString &section, const QString &key, const QString &text, RegisterValue kind, quint32 &word,
                  QString &error, bool *changed = nullptr, QString *note = nullptr, bool *number = nullptr) const;
    bool ReadFrameOffset(quint32 &offset, QString &error) const;
    static void AppendLines(QString &message, const QStringList &lines);
    CommonRead ReadCommonInfo(QString &message);
    CommonRead ParseWdrMode(QString &message, const QString &text);
    void UpdateFrameGeometry();
    // Levels beyond a word or limited by the register are named in refused; the first text that
    // is no number in noNumber.
    void ReadBlackLevels(QStringList &refused, QString &noNumber);
    // False when a value is no number: message then names it.
    bool ReadAllFrameInfo(QString &message);
    void ReadFrameSection(quint32 position, FrameReading &reading);
    quint32 ReadFrameValue(const QString &section, const QString &key, const QString &reportName,
                           RegisterValue kind, FrameReading &reading) const;
    bool ParseFileName(const std::vector<QString> &pieces);
    bool ParseWdrToken(const QString &piece);
    // Refused values stay 0 and are named in message.
    void ReadNameFrameInfo(std::vector<QString> pieces, QString &message);
    QString ReadCommon(const QString &key, const QString &def) const;
    void SetFrameCount(quint32 count);

    qint32 devicePlatform = 0;
    QFileEx rawFile;
    QString fileFolder;
    QString fileName;
    quint64 fileSize = 0;
    std::vector<TbxRawFrameInfo> frameInfos;
    std::unique_ptr<QSettings> infoSettings;
};

} // namespace RawTools
