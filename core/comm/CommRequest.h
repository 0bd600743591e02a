#pragma once

#include "TbxCoreExport.h"

#include "OrbBuffer.h"
#include "OrbCommRequest.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class CommCompletionReceiver;
class QWidget;

// One board transaction: what is sent (command code, address, parameter block,
// payload), what is expected back and, after execution, the result and the
// received data packages. The creator owns the request; the communicator only
// borrows it while it is queued or running.
class TBXCORE_EXPORT CommRequest : public OrbCommRequest
{
    Q_OBJECT

public:
    // Longest wait of one step of a request without a send interval.
    static constexpr int DEFAULT_TIME_LIMIT_MS = 30000;

    enum Type : qint32 {
        TYPE_WRITE = 0,
        TYPE_READ = 1,
        TYPE_SEND = 2,
    };

    enum PktType : qint32 {
        PKT_SINGLE = 0,
        PKT_FIRST_FRAME = 1,
        PKT_RAW_FRAME = 2,
        PKT_SERIAL = 3,
    };

    enum State : qint32 {
        STATE_IDLE = 0,
        STATE_QUEUED = 1,
        STATE_RUNNING = 2,
    };

    enum Result : qint32 {
        RESULT_SUCCESS = 0,
        RESULT_FAILED = 1,
        RESULT_CANCELED = 2,
        RESULT_NOT_EXECUTED = 3,
    };

    static constexpr quint32 PARAMETER_SIZE = 64;
    static constexpr int NO_CHANNEL = static_cast<int>(0x80000000u);

    CommRequest();
    CommRequest(Type type, QWidget *owner, bool proxy, bool notify);
    ~CommRequest() override;

    // Hooks of the framework's request base; not used by the board traffic.
    void OnPrepare() override;
    qint32 OnEncode() override;
    qint32 OnDecode() override;
    qint32 OnSend() override;
    qint32 OnReceive() override;

    // Parameter block.
    bool SetParameter(unsigned offset, const void *bytes, unsigned length);
    bool AppendParameter(const void *bytes, unsigned length);
    void ClearParameter();
    unsigned char *GetParametersBuffer();
    unsigned char *GetParams();

    // Payload.
    bool SetSendLength(unsigned n);
    unsigned char *GetSendBuffer();
    unsigned GetSendLength() const;

    // Addresses and values.
    void SetAddress(unsigned address);
    void SetnAddress(const unsigned *addresses, unsigned n);
    unsigned GetAddress() const;
    unsigned *GetnAddress();
    unsigned GetAddressNum() const;
    void SetValues(const unsigned *values, int n);
    unsigned *GetValues();
    unsigned GetValueNum() const;

    // Extra bytes of the serial body of group commands.
    void SetReadInfo(const unsigned char *bytes, unsigned length);
    OrbBuffer<unsigned char> *GetReadInfo();

    // Received data packages.
    OrbBuffer<unsigned char> *AddRecvPackage(unsigned n);
    // The same without zeroing the bytes, for a caller that writes every one of them.
    OrbBuffer<unsigned char> *AddRecvPackageToFill(unsigned n);
    OrbBuffer<unsigned char> *GetRecvPackage(unsigned index);
    unsigned GetRecvPackageCount() const;
    void RemoveAllPackages();

    void SetSpReceive();
    bool IsSpReceive() const;

    // Called by the communicator's worker once the request's unit has ended. A proxy request
    // goes to receiver (which deletes the requests the proxy created and tells the owner of
    // any other); without a receiver it reports through requestStateChanged like any other.
    void NotifyFinish(CommCompletionReceiver *receiver = nullptr);
    // Called between the packages of a large read and the frames of a multi-frame send.
    void NotifySaveData();
    void NotifyWriteData();

    bool IsProxy() const;
    bool IsNotify() const;
    bool IsCanceled() const;
    void SetCanceled(bool canceled);
    Type GetType() const;
    void SetType(Type type);
    State GetState() const;
    void SetState(State state);
    unsigned GetCmdCode() const;
    void SetCmdCode(unsigned code);
    unsigned GetValidateLength() const;
    void SetValidateLength(unsigned length);
    Result GetLastResult() const;
    void SetLastResult(Result result);
    unsigned getExElapse() const;
    // Longest wait of one step of the request: its send interval, or DEFAULT_TIME_LIMIT_MS without one.
    // The back-end is given it as its allowance, so none of its waits is longer; heartbeats keep the
    // board's work alive up to it.
    int TimeLimitMs() const;
    // Longest a running request can take: the board's work up to its limit, then one more wait of
    // the back-end. Who waits for a request waits at least this long.
    int CompletionLimitMs() const;
    // Waits until the request is idle, at most CompletionLimitMs(); false when the deadline passes first.
    bool WaitIdle() const;
    void SetSendInterval(unsigned interval);
    int GetChannel() const;
    void SetChannel(int channel);
    unsigned GetFramrCnt() const;
    void SetFrameCnt(unsigned count);
    unsigned GetRecvFrameCnt() const;
    void SetRecvFrameCnt(unsigned count);
    QString GetDescription() const;
    void SetDescription(const QString &description);
    unsigned long long GetData() const;
    void SetData(unsigned long long data);
    char GetAddressType() const;
    void SetAddressType(char type);
    bool IsAutoChannel() const;
    void SetAutoChannel(bool autoChannel);
    bool IsReadEnable() const;
    void SetReadEnable(bool enable);
    bool IsWriteEnable() const;
    void SetWriteEnable(bool enable);
    unsigned long long GetTotalLength() const;
    void SetTotalLength(unsigned long long length);
    PktType GetPktType() const;
    void SetPktType(PktType type);
    unsigned GetCheckSum() const;
    void SetCheckSum(unsigned sum);
    bool IsLargeData() const;
    void SetBeLarge(bool large);
    bool IsNeedCheckSum() const;
    void SetNeedCheckSum(bool need);
    bool IsBinData() const;
    void SetBinData(bool bin);
    bool IsProxyCreate() const;
    void SetProxyCreate(bool created);

    // Byte offset of the next AppendParameter; callers reset it themselves.
    quint32 paramOffset = 0;

private:
    Q_DISABLE_COPY(CommRequest)

    // Marks the start of a notification: an owner that deletes the request on
    // another thread as soon as it is idle waits until EndNotification.
    void BeginNotification();
    void EndNotification();
    OrbBuffer<unsigned char> *AddPackage(unsigned n, bool zeroed);

    unsigned char m_params[PARAMETER_SIZE] = {};
    std::vector<std::unique_ptr<OrbBuffer<unsigned char>>> m_packages;
    QWidget *m_owner = nullptr;
    char m_addressType = 1;
    bool m_proxy = false;
    std::atomic<bool> m_canceled{false};
    bool m_largeData = false;
    bool m_autoChannel = true;
    bool m_spReceive = false;
    std::atomic<bool> m_readEnable{true};
    std::atomic<bool> m_writeEnable{true};
    bool m_notify = true;
    bool m_binData = false;
    bool m_proxyCreate = false;
    bool m_needCheckSum = true;
    Type m_type = TYPE_SEND;
    PktType m_pktType = PKT_SINGLE;
    std::atomic<qint32> m_state{STATE_IDLE};
    int m_channel = NO_CHANNEL;
    unsigned m_cmdCode = 0;
    unsigned *m_addresses = nullptr;
    unsigned m_addressCount = 0;
    unsigned *m_values = nullptr;
    unsigned m_valueCount = 0;
    unsigned m_validateLength = 0;
    unsigned m_sendInterval = 0;
    unsigned m_frameCount = 0;
    unsigned m_recvFrameCount = 0;
    unsigned m_checkSum = 0;
    OrbBuffer<unsigned char> m_sendBuffer;
    OrbBuffer<unsigned char> m_readInfo;
    std::atomic<qint32> m_lastResult{RESULT_NOT_EXECUTED};
    QString m_description;
    std::atomic<int> m_emitting{0};
    std::atomic<std::thread::id> m_emitter{};
    unsigned long long m_userData = 0;
    unsigned long long m_totalLength = 0;
};
