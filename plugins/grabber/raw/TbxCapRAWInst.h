#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace TbxGrab {

// What the request side tells the RAW agent.
enum TbxCapResultE : qint32 {
    CapReceived = 0, // packages arrived; their frames are in the instance
    CapCanceled = 1,
    CapFailed = 2,   // the request failed, or a package was missing or malformed
};

// One received frame: the 152-byte header, the unpacked samples (a byte each at 8 bits,
// little-endian u16 otherwise) and the package's extra bytes.
struct RawFrameRecord {
    std::unique_ptr<uchar[]> buffer;
    quint32 size = 0;
};

// The settings of one RAW capture and the frames received and not yet saved. Its two signals carry
// every notification between the request manager and the agent. GUI thread.
class TbxCapRAWInst : public QObject
{
    Q_OBJECT

public:
    TbxCapRAWInst() = default;

    quint32 GetBits() const { return m_bits; }
    void SetBits(quint32 v) { m_bits = v; }
    quint32 GetMode() const { return m_mode; }
    void SetMode(quint32 v) { m_mode = v; }
    quint32 GetCapTimes() const { return m_capTimes; }
    void SetCapTimes(quint32 v) { m_capTimes = v; }
    quint32 GetRecvFrameCnt() const { return m_recvFrameCnt; }
    void SetRecvFrameCnt(quint32 v) { m_recvFrameCnt = v; }
    quint32 GetPackagesPerFrame() const { return m_packagesPerFrame; }
    void SetPackagesPerFrame(quint32 v) { m_packagesPerFrame = v; }
    quint32 GetCaptureType() const { return m_captureType; }
    void SetCaptureType(quint32 v) { m_captureType = v; }
    quint32 GetCapturePoint() const { return m_capturePoint; }
    void SetCapturePoint(quint32 v) { m_capturePoint = v; }
    quint32 GetNameMode() const { return m_nameMode; }
    void SetNameMode(quint32 v) { m_nameMode = v; }
    bool GetTrigger() const { return m_trigger; }
    void SetTrigger(bool v) { m_trigger = v; }
    bool GetRawInfo() const { return m_rawInfo; }
    void SetRawInfo(bool v) { m_rawInfo = v; }
    QString GetFileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }

    static constexpr quint32 MAX_PIPES = 8;
    // At most MAX_PIPES of them are kept.
    void SetPipes(quint32 count, const quint32 *pipes);
    // The count; the valid pipe numbers into pipes when it is given.
    void GetPipes(quint32 &count, quint32 *pipes) const;
    quint32 GetPipe(quint32 index) const;

    const std::vector<RawFrameRecord> &GetFrames() const { return m_frames; }
    // Checks the package (its header against its size), unpacks its rows and appends the frame;
    // false, with nothing appended, when the package is malformed or memory runs out.
    bool AppendFrame(const uchar *package, quint32 size);
    // recvFrameCnt = 0 and every frame freed.
    void ClearFrames();
    // Every frame freed; recvFrameCnt stays.
    void ReleaseFrames();

    void NotifyCaptured(TbxCapResultE result);
    void NotifySaved();

signals:
    void SignalMsgRawCapNotify(TbxGrab::TbxCapResultE enResult);
    void SignalMsgRawSaveNotify();

private:
    std::vector<RawFrameRecord> m_frames;
    quint32 m_bits = 0;
    quint32 m_mode = 0;
    quint32 m_capTimes = 1;
    quint32 m_recvFrameCnt = 0;
    quint32 m_packagesPerFrame = 0;
    quint32 m_pipeCount = 1;
    quint32 m_pipes[MAX_PIPES] = {};
    bool m_trigger = false;
    quint32 m_capturePoint = 0;
    bool m_rawInfo = false;
    quint32 m_captureType = 0;
    quint32 m_nameMode = 0;
    QString m_fileName;
};

} // namespace TbxGrab
