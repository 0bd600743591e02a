#include "comm/CommRequest.h"

#include "comm/CommCompletionReceiver.h"
#include "comm/CommWakeup.h"
#include "comm/TbxProtocol.h"

#include "boundscheck.h"

#include <QDebug>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <new>

CommRequest::CommRequest()
    : CommRequest(TYPE_SEND, nullptr, false, true)
{
}

CommRequest::CommRequest(Type type, QWidget *owner, bool proxy, bool notify)
    : m_owner(owner)
    , m_proxy(proxy)
    , m_notify(notify)
    , m_type(type)
{
}

CommRequest::~CommRequest()
{
    // A notification still being emitted on another thread ends first.
    if (m_emitting.load() > 0 && m_emitter.load() != std::this_thread::get_id()) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_emitting.load() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    RemoveAllPackages();
    std::free(m_addresses);
    std::free(m_values);
}

void CommRequest::OnPrepare() {}
qint32 CommRequest::OnEncode() { return 0; }
qint32 CommRequest::OnDecode() { return 0; }
qint32 CommRequest::OnSend() { return 0; }
qint32 CommRequest::OnReceive() { return 0; }

bool CommRequest::SetParameter(unsigned offset, const void *bytes, unsigned length)
{
    // Written so that neither sum nor difference can wrap.
    if (length > PARAMETER_SIZE || offset > PARAMETER_SIZE - length)
        return false;
    if (length == 0)
        return true;
    if (!bytes)
        return false;
    return memcpy_s(m_params + offset, PARAMETER_SIZE - offset, bytes, length) == EOK;
}

bool CommRequest::AppendParameter(const void *bytes, unsigned length)
{
    const quint32 offset = paramOffset;
    paramOffset += length;
    // An overrun block stays overrun (also when the offset itself wrapped).
    if (paramOffset < offset)
        paramOffset = 0xFFFFFFFFu;
    return SetParameter(offset, bytes, length);
}

void CommRequest::ClearParameter()
{
    memset_s(m_params, PARAMETER_SIZE, 0, PARAMETER_SIZE);
}

unsigned char *CommRequest::GetParametersBuffer() { return m_params; }
unsigned char *CommRequest::GetParams() { return m_params; }

bool CommRequest::SetSendLength(unsigned n)
{
    if (n == 0)
        return false;
    return m_sendBuffer.Alloc(n);
}

unsigned char *CommRequest::GetSendBuffer() { return m_sendBuffer.data; }
unsigned CommRequest::GetSendLength() const { return m_sendBuffer.count; }

void CommRequest::SetAddress(unsigned address)
{
    SetnAddress(&address, 1);
}

void CommRequest::SetnAddress(const unsigned *addresses, unsigned n)
{
    if (n == 0)
        return;
    if (n > m_addressCount) {
        auto *grown = static_cast<unsigned *>(std::calloc(n, sizeof(unsigned)));
        if (!grown) {
            qDebug() << "setAddress error!";
            return;
        }
        std::free(m_addresses);
        m_addresses = grown;
        m_addressCount = n;
    }
    if (!addresses
        || memcpy_s(m_addresses, size_t(m_addressCount) * sizeof(unsigned), addresses, size_t(n) * sizeof(unsigned)) != EOK)
        qDebug() << "setAddress error!";
}

unsigned CommRequest::GetAddress() const { return m_addressCount > 0 ? m_addresses[0] : 0; }
unsigned *CommRequest::GetnAddress() { return m_addresses; }
unsigned CommRequest::GetAddressNum() const { return m_addressCount; }

void CommRequest::SetValues(const unsigned *values, int n)
{
    // The values keep a count of their own, so the address count always
    // describes the address array.
    if (n <= 0)
        return;
    const unsigned count = static_cast<unsigned>(n);
    if (count > m_valueCount) {
        auto *grown = static_cast<unsigned *>(std::calloc(count, sizeof(unsigned)));
        if (!grown) {
            qDebug() << "setAddress Value error!";
            return;
        }
        std::free(m_values);
        m_values = grown;
        m_valueCount = count;
    }
    if (!values || memcpy_s(m_values, size_t(m_valueCount) * sizeof(unsigned), values, size_t(count) * sizeof(unsigned)) != EOK)
        qDebug() << "setAddress Value error!";
}

unsigned *CommRequest::GetValues() { return m_values; }
unsigned CommRequest::GetValueNum() const { return m_valueCount; }

void CommRequest::SetReadInfo(const unsigned char *bytes, unsigned length)
{
    if (length > m_readInfo.count) {
        OrbBuffer<unsigned char> grown;
        if (!grown.Alloc(length) || grown.count == 0)
            return;
        m_readInfo = std::move(grown);
    }
    if (length == 0 || !bytes)
        return;
    memcpy_s(m_readInfo.data, m_readInfo.count, bytes, length);
}

OrbBuffer<unsigned char> *CommRequest::GetReadInfo() { return &m_readInfo; }

OrbBuffer<unsigned char> *CommRequest::AddRecvPackage(unsigned n) { return AddPackage(n, true); }

OrbBuffer<unsigned char> *CommRequest::AddRecvPackageToFill(unsigned n) { return AddPackage(n, false); }

OrbBuffer<unsigned char> *CommRequest::AddPackage(unsigned n, bool zeroed)
{
    if (n == 0)
        return nullptr;
    std::unique_ptr<OrbBuffer<unsigned char>> package(new (std::nothrow) OrbBuffer<unsigned char>());
    if (!package)
        return nullptr;
    if (zeroed) {
        if (!package->Alloc(n) || package->count != n)
            return nullptr;
    } else {
        // Released by the buffer's own free.
        package->data = static_cast<unsigned char *>(std::malloc(n));
        if (!package->data)
            return nullptr;
        package->count = n;
    }
    m_packages.push_back(std::move(package));
    return m_packages.back().get();
}

OrbBuffer<unsigned char> *CommRequest::GetRecvPackage(unsigned index)
{
    return index < m_packages.size() ? m_packages[index].get() : nullptr;
}

unsigned CommRequest::GetRecvPackageCount() const { return static_cast<unsigned>(m_packages.size()); }

void CommRequest::RemoveAllPackages() { m_packages.clear(); }

void CommRequest::SetSpReceive() { m_spReceive = true; }
bool CommRequest::IsSpReceive() const { return m_spReceive; }

void CommRequest::BeginNotification()
{
    m_emitter.store(std::this_thread::get_id());
    m_emitting.fetch_add(1);
}

void CommRequest::EndNotification()
{
    // Nothing of the request is touched after this.
    m_emitting.fetch_sub(1);
}

void CommRequest::NotifyFinish(CommCompletionReceiver *receiver)
{
    if (m_proxy && (m_cmdCode == TbxProtocol::CMD_ADDRESS_LIST || m_cmdCode == TbxProtocol::CMD_PLAIN_DATA || m_binData)) {
        SetState(STATE_IDLE);
        return;
    }
    if (!m_proxy)
        receiver = nullptr;
    if (receiver && m_proxyCreate) {
        // The proxy's own request: the proxy deletes it.
        SetState(STATE_IDLE);
        receiver->OnRequestFinished(this);
        return;
    }
    BeginNotification();
    SetState(STATE_IDLE);
    if (receiver)
        receiver->OnRequestFinished(this);
    else
        emit requestStateChanged();
    EndNotification();
}

void CommRequest::NotifySaveData()
{
    BeginNotification();
    m_readEnable.store(false);
    emit requestStateChanged();
    EndNotification();
}

void CommRequest::NotifyWriteData()
{
    BeginNotification();
    m_writeEnable.store(false);
    emit requestStateChanged();
    EndNotification();
}

bool CommRequest::IsProxy() const { return m_proxy; }
bool CommRequest::IsNotify() const { return m_notify; }
bool CommRequest::IsCanceled() const { return m_canceled.load(); }
void CommRequest::SetCanceled(bool canceled)
{
    m_canceled.store(canceled);
    CommWakeup::Notify();
}
CommRequest::Type CommRequest::GetType() const { return m_type; }
void CommRequest::SetType(Type type) { m_type = type; }
CommRequest::State CommRequest::GetState() const { return static_cast<State>(m_state.load()); }
void CommRequest::SetState(State state) { m_state.store(state); }
unsigned CommRequest::GetCmdCode() const { return m_cmdCode; }
void CommRequest::SetCmdCode(unsigned code) { m_cmdCode = code; }
unsigned CommRequest::GetValidateLength() const { return m_validateLength; }
void CommRequest::SetValidateLength(unsigned length) { m_validateLength = length; }
CommRequest::Result CommRequest::GetLastResult() const { return static_cast<Result>(m_lastResult.load()); }
void CommRequest::SetLastResult(Result result) { m_lastResult.store(result); }
unsigned CommRequest::getExElapse() const { return m_sendInterval; }

int CommRequest::TimeLimitMs() const
{
    const unsigned interval = getExElapse();
    if (interval == 0)
        return DEFAULT_TIME_LIMIT_MS;
    return int(qMin<unsigned>(interval, unsigned(INT_MAX)));
}
int CommRequest::CompletionLimitMs() const
{
    return int(qMin<qint64>(2 * qint64(TimeLimitMs()), INT_MAX));
}

bool CommRequest::WaitIdle() const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CompletionLimitMs());
    while (GetState() != STATE_IDLE) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void CommRequest::SetSendInterval(unsigned interval) { m_sendInterval = interval; }
int CommRequest::GetChannel() const { return m_channel; }
void CommRequest::SetChannel(int channel) { m_channel = channel; }
unsigned CommRequest::GetFramrCnt() const { return m_frameCount; }
void CommRequest::SetFrameCnt(unsigned count) { m_frameCount = count; }
unsigned CommRequest::GetRecvFrameCnt() const { return m_recvFrameCount; }
void CommRequest::SetRecvFrameCnt(unsigned count) { m_recvFrameCount = count; }
QString CommRequest::GetDescription() const { return m_description; }
void CommRequest::SetDescription(const QString &description) { m_description = description; }
unsigned long long CommRequest::GetData() const { return m_userData; }
void CommRequest::SetData(unsigned long long data) { m_userData = data; }
char CommRequest::GetAddressType() const { return m_addressType; }
void CommRequest::SetAddressType(char type) { m_addressType = type; }
bool CommRequest::IsAutoChannel() const { return m_autoChannel; }
void CommRequest::SetAutoChannel(bool autoChannel) { m_autoChannel = autoChannel; }
bool CommRequest::IsReadEnable() const { return m_readEnable.load(); }
void CommRequest::SetReadEnable(bool enable)
{
    m_readEnable.store(enable);
    CommWakeup::Notify();
}
bool CommRequest::IsWriteEnable() const { return m_writeEnable.load(); }
void CommRequest::SetWriteEnable(bool enable)
{
    m_writeEnable.store(enable);
    CommWakeup::Notify();
}
unsigned long long CommRequest::GetTotalLength() const { return m_totalLength; }
void CommRequest::SetTotalLength(unsigned long long length) { m_totalLength = length; }
CommRequest::PktType CommRequest::GetPktType() const { return m_pktType; }
void CommRequest::SetPktType(PktType type) { m_pktType = type; }
unsigned CommRequest::GetCheckSum() const { return m_checkSum; }
void CommRequest::SetCheckSum(unsigned sum) { m_checkSum = sum; }
bool CommRequest::IsLargeData() const { return m_largeData; }
void CommRequest::SetBeLarge(bool large) { m_largeData = large; }
bool CommRequest::IsNeedCheckSum() const { return m_needCheckSum; }
void CommRequest::SetNeedCheckSum(bool need) { m_needCheckSum = need; }
bool CommRequest::IsBinData() const { return m_binData; }
void CommRequest::SetBinData(bool bin) { m_binData = bin; }
bool CommRequest::IsProxyCreate() const { return m_proxyCreate; }
void CommRequest::SetProxyCreate(bool created) { m_proxyCreate = created; }
