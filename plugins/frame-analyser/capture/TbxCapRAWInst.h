#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace TbxFrame {

// One captured frame: the 152-byte frame header followed by the unpacked samples (a byte each at
// 8 bits, a little-endian 16-bit word otherwise).
struct CapFrameS {
    std::unique_ptr<unsigned char[]> data;
    quint32 size = 0;
};

enum TbxCapResultE : int { CAP_RESULT_SUCCESS = 0, CAP_RESULT_CANCELED = 1, CAP_RESULT_FAIL = 2 };

// The settings of one RAW capture and the frames it received, in arrival order. GUI thread.
class TbxCapRAWInst : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 HEAD_SIZE = 152;

    TbxCapRAWInst();
    ~TbxCapRAWInst() override;

    void SetDepthIndex(int index) { m_depthIndex = index; }
    int GetDepthIndex() const { return m_depthIndex; }
    void SetWdrMode(int mode) { m_wdrMode = mode; }
    int GetWdrMode() const { return m_wdrMode; }
    void SetFrameCount(int count) { m_frameCount = count; }
    int GetFrameCount() const { return m_frameCount; }
    void SetCapOption(int option) { m_capOption = option; }
    int GetCapOption() const { return m_capOption; }
    void SetCapFlag(bool flag) { m_capFlag = flag; }
    void SetRecvFrameCount(int count) { m_recvFrameCount = count; }
    int GetRecvFrameCount() const { return m_recvFrameCount; }

    const std::vector<CapFrameS> &GetFrames() const { return m_frames; }
    void ClearFrames();
    // Back to the state of a new plug-in: no frames, the default settings.
    void Reset();
    // Checks the package's header against its size, unpacks the samples and appends the frame;
    // false, with nothing appended, for a malformed package or when memory runs out.
    bool AddFrame(const unsigned char *package, quint32 size);
    void NotifyCapResult(TbxCapResultE result);

signals:
    void MsgRawSaveNotify();
    void MsgRawCapNotify(TbxFrame::TbxCapResultE result);

private:
    std::vector<CapFrameS> m_frames;
    int m_depthIndex = 0;
    int m_wdrMode = 0;
    int m_frameCount = 1;
    int m_recvFrameCount = 0;
    int m_capOption = 0;
    bool m_capFlag = false;
};

} // namespace TbxFrame

Q_DECLARE_METATYPE(TbxFrame::TbxCapResultE)
