#include "CommUnit.h"

#include "comm/CommInterface.h"
#include "CommPacketBuilder.h"
#include "comm/CommRequest.h"
#include "comm/CommWakeup.h"
#include "comm/Communicator.h"
#include "comm/TbxProtocol.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

using namespace TbxProtocol;

namespace {

const char *const BOARD_ERRORS[STATUS_ERROR_LAST - STATUS_ERROR_FIRST + 1] = {
    "Magic error.",
    "Command checksum error.",
    "Device not matched.",
    "Version not matched.",
    "Invalid command code.",
    "Invalid address type.",
    "The length of data is not matched.",
    "The board failed to process the request.",
};

// Texts of the serial error statuses 0xB1 to 0xB8.
const char *const SERIAL_ERRORS[SERIAL_ERROR_LAST - SERIAL_ERROR_FIRST + 1] = {
    "Magic error.",
    "Command checksum error.",
    "Invalid command code.",
    "Recv timeout.",
    "unknown error.",
    "rx error",
    "tx error",
    "Version not matched.",
};

constexpr int FRAME_PAUSE_MS = 50;
// The longest sleep of a wait for the owner (package taken, next frame provided); the owner's
// change wakes it at once.
constexpr std::chrono::milliseconds OWNER_POLL(1);

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

CommUnit::CommUnit(CommInterface *backend, CommRequest *request, const CommPacketBuilder::Identity &identity)
    : m_backend(backend)
    , m_request(request)
    , m_identity(identity)
{
}

CommUnit::~CommUnit() = default;

CommRequest *CommUnit::GetRequest() const { return m_request; }
bool CommUnit::IsFinished() const { return m_finished.load(); }

bool CommUnit::IsSerialPort() const { return m_backend->GetName() == QLatin1String(BACKEND_SERIAL_PORT); }

quint32 CommUnit::MaxPackageBytes() const
{
    if (m_request->GetType() == CommRequest::TYPE_READ && m_request->GetValidateLength() > 0)
        return m_request->GetValidateLength();
    return MAX_PACKAGE_BYTES;
}

void CommUnit::Log(const QString &text, OrbLogLevel level) { m_backend->AddCommLog(*m_request, text, level); }

void CommUnit::LogBuilt(quint64 total, quint32 operation)
{
    Log(QString::asprintf("Total Packet length: %.0f", double(total)), ORB_LOG_INFO);
    Log(QString::asprintf("Operation length: %u", operation), ORB_LOG_INFO);
}

void CommUnit::LogNothingRead(const QString &prefix)
{
    if (m_handle == 1)
        Log(prefix + m_backend->GetErrorString(), ORB_LOG_ERROR);
    else
        Log(prefix + QStringLiteral("Socket has stoped."), ORB_LOG_ERROR);
}

void CommUnit::Run()
{
    m_request->RemoveAllPackages();
    m_request->SetState(CommRequest::STATE_RUNNING);
    if (m_request->IsCanceled()) {
        // Canceled while queued: nothing reaches the board.
        Finish(CommRequest::RESULT_CANCELED);
        return;
    }

    const unsigned code = m_request->GetCmdCode();
    const unsigned count = m_request->GetAddressNum();
    const unsigned first = count > 0 ? m_request->GetnAddress()[0] : 0;
    if (code == CMD_ADDRESS_LIST || code == CMD_PLAIN_DATA) {
        const unsigned last = count > 0 ? m_request->GetnAddress()[count - 1] : 0;
        m_prefix = QStringLiteral("from [0x%1] to [0x%2][%3]")
                       .arg(first, 8, 16, QLatin1Char(' '))
                       .arg(last, 8, 16, QLatin1Char(' '))
                       .arg(code);
    } else {
        m_prefix = QStringLiteral("[0x%1][%2] ").arg(first, 8, 16, QLatin1Char(' ')).arg(code);
    }
    m_replyPrefix = QString::asprintf("[0x%8X][%d] ", first, int(code));
    m_fillPackages = m_backend->GetName() == QLatin1String(BACKEND_NETWORK);

    Log(m_prefix + QStringLiteral("Create connection..."), ORB_LOG_INFO);
    m_handle = m_backend->CreateConnection(unsigned(m_request->TimeLimitMs()));
    if (m_handle == 0) {
        Log(m_prefix + QStringLiteral("Failed to create connection."), ORB_LOG_ERROR);
        // The unit itself is still listed, so the link cannot close now: it closes once idle.
        Communicator *comm = Communicator::GetInstance();
        comm->Close();
        comm->CloseWhenIdle();
        Finish(CommRequest::RESULT_FAILED);
        return;
    }
    const int result = Execute();
    m_backend->ReleaseConnection(m_handle);
    m_packet.Free();
    Finish(static_cast<CommRequest::Result>(result));
}

void CommUnit::Finish(CommRequest::Result result)
{
    m_request->SetLastResult(result);
    // The communicator may delete the unit as soon as this is set.
    m_finished.store(true);
    CommWakeup::Notify();
}

int CommUnit::Execute()
{
    const CommRequest::PktType startType = m_request->GetPktType();
    Log(m_prefix + QStringLiteral("Sending request..."), ORB_LOG_INFO);
    int result = CommRequest::RESULT_FAILED;
    if (!Send(result))
        return result;

    quint32 count = 1;
    if (startType == CommRequest::PKT_SERIAL) {
        if (!ReadSerialStatus())
            return CommRequest::RESULT_FAILED;
    } else if (!ReadStatus(count)) {
        return CommRequest::RESULT_FAILED;
    }

    if (m_request->GetType() == CommRequest::TYPE_WRITE) {
        Log(m_prefix + QStringLiteral("Communication finished."), ORB_LOG_LOWEST);
        return CommRequest::RESULT_SUCCESS;
    }
    if (startType == CommRequest::PKT_SERIAL) {
        if (!ReceiveSerialPackage())
            return CommRequest::RESULT_FAILED;
    } else {
        result = ReceivePackages(count);
        if (result != CommRequest::RESULT_SUCCESS)
            return result;
    }
    Log(m_prefix + QStringLiteral("Communication finished."), ORB_LOG_LOWEST);
    return CommRequest::RESULT_SUCCESS;
}

bool CommUnit::WritePacket(const char *failureText)
{
    const qint64 written = m_backend->WriteData(m_handle, m_packet.data, m_packet.count);
    if (written != qint64(m_packet.count)) {
        Log(m_prefix + QLatin1String(failureText), ORB_LOG_ERROR);
        return false;
    }
    return true;
}

bool CommUnit::Send(int &result)
{
    result = CommRequest::RESULT_FAILED;
    const QString buildFailure = m_prefix + QStringLiteral("Error occurred when try to create sending buffer.");
    switch (m_request->GetPktType()) {
    case CommRequest::PKT_SINGLE:
        if (!CommPacketBuilder::BuildSingle(*m_request, m_identity, m_packet)) {
            Log(buildFailure, ORB_LOG_ERROR);
            return false;
        }
        LogBuilt(quint64(m_request->GetSendLength()) + SINGLE_OVERHEAD, CommPacketBuilder::OperationLength(*m_request));
        return WritePacket("Failed to send request to the board.");
    case CommRequest::PKT_SERIAL:
        if (!CommPacketBuilder::BuildSerial(*m_request, m_identity.codeName, m_packet)) {
            Log(buildFailure, ORB_LOG_ERROR);
            return false;
        }
        LogBuilt(m_packet.count, m_packet.count - SERIAL_HEAD_SIZE - CHECKSUM_SIZE);
        return SendSerial();
    case CommRequest::PKT_FIRST_FRAME:
        if (m_request->GetFramrCnt() > 0) {
            result = SendFrames();
            return result == CommRequest::RESULT_SUCCESS;
        }
        break;
    default:
        break;
    }
    // A raw frame, an unknown type, or a first frame without frames to follow sends nothing:
    // the board's reply status is awaited all the same.
    result = CommRequest::RESULT_SUCCESS;
    return true;
}

bool CommUnit::SendSerial()
{
    const quint32 head = SERIAL_HEAD_SIZE;
    if (m_backend->WriteData(m_handle, m_packet.data, head) != qint64(head)) {
        Log(m_prefix + QStringLiteral("Failed to send head to the board."), ORB_LOG_ERROR);
        return false;
    }
    if (IsSerialPort()) {
        unsigned char ack = 0;
        if (m_backend->ReadData(m_handle, &ack, 1) < 0) {
            Log(m_prefix + QStringLiteral("Serial Port read ack error."), ORB_LOG_ERROR);
            return false;
        }
        if (ack != SERIAL_ACK) {
            Log(m_prefix + QStringLiteral("Serial Port ack(%1)) error.").arg(unsigned(ack)), ORB_LOG_ERROR);
            return false;
        }
    }
    const qint64 rest = qint64(m_packet.count) - head;
    if (m_backend->WriteData(m_handle, m_packet.data + head, rest) != rest) {
        Log(m_prefix + QStringLiteral("Failed to send request to the board."), ORB_LOG_ERROR);
        return false;
    }
    return true;
}

int CommUnit::SendFrames()
{
    const int limit = m_request->TimeLimitMs();
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        const quint64 seen = CommWakeup::Generation();
        // While write enable is clear the owner is preparing the next frame:
        // nothing of the frame is read until it sets write enable again.
        if (!m_request->IsWriteEnable()) {
            if (m_request->IsCanceled())
                return CommRequest::RESULT_CANCELED;
            if (waiting.elapsed() > limit) {
                Log(m_prefix + QStringLiteral("The next frame was not provided in time."), ORB_LOG_ERROR);
                return CommRequest::RESULT_FAILED;
            }
            CommWakeup::WaitAfter(seen, OWNER_POLL);
            continue;
        }
        if (m_request->GetFramrCnt() == 0)
            return CommRequest::RESULT_SUCCESS;
        if (m_request->IsCanceled())
            return CommRequest::RESULT_CANCELED;

        const CommRequest::PktType type = m_request->GetPktType();
        bool built = false;
        if (type == CommRequest::PKT_FIRST_FRAME)
            built = CommPacketBuilder::BuildFirstFrame(*m_request, m_identity, m_packet);
        else if (type == CommRequest::PKT_RAW_FRAME)
            built = CommPacketBuilder::BuildRawFrame(*m_request, m_packet);
        if (!built) {
            Log(m_prefix + QStringLiteral("Error occurred when try to create sending buffer."), ORB_LOG_ERROR);
            return CommRequest::RESULT_FAILED;
        }
        if (type == CommRequest::PKT_FIRST_FRAME)
            LogBuilt(m_request->GetTotalLength() + SINGLE_OVERHEAD, CommPacketBuilder::OperationLength(*m_request));
        if (!WritePacket("Failed to send request to the board."))
            return CommRequest::RESULT_FAILED;
        if (type == CommRequest::PKT_FIRST_FRAME) {
            quint32 ignored = 0;
            if (!ReadStatus(ignored))
                return CommRequest::RESULT_FAILED;
        }
        if (m_request->GetFramrCnt() != 0) {
            m_request->SetLastResult(CommRequest::RESULT_SUCCESS);
            waiting.restart();
            m_request->NotifyWriteData();
        }
        SleepMs(FRAME_PAUSE_MS);
    }
}

bool CommUnit::ReadStatus(quint32 &count)
{
    const QString &r = m_replyPrefix;
    Log(r + QStringLiteral("Receving response..."), ORB_LOG_INFO);
    const int limit = m_request->TimeLimitMs();
    QElapsedTimer waiting;
    waiting.start();
    unsigned char status = STATUS_HEARTBEAT;
    for (;;) {
        unsigned char byte = 0;
        const qint64 got = m_backend->ReadData(m_handle, &byte, 1);
        if (got == 1) {
            if (byte != STATUS_HEARTBEAT) {
                status = byte;
                break;
            }
            Log(r + QStringLiteral("Receving heartbeat..."), ORB_LOG_LOWEST);
            if (waiting.elapsed() > limit) {
                Log(r + QStringLiteral("The board kept working beyond the time limit."), ORB_LOG_ERROR);
                return false;
            }
            continue;
        }
        if (got < 0)
            Log(r + QStringLiteral("Read error."), ORB_LOG_ERROR);
        else
            LogNothingRead(r);
        status = STATUS_HEARTBEAT;
        break;
    }

    Log(r + QStringLiteral("Receving response..."), ORB_LOG_INFO);
    if (status >= STATUS_ERROR_FIRST && status <= STATUS_ERROR_LAST) {
        Log(r + QLatin1String(BOARD_ERRORS[status - STATUS_ERROR_FIRST]), ORB_LOG_ERROR);
        return false;
    }
    if (status == STATUS_MESSAGE) {
        char message[MESSAGE_LIMIT + 1] = {};
        quint32 received = 0;
        bool failed = false;
        while (received < MESSAGE_LIMIT) {
            unsigned char byte = 0;
            if (m_backend->ReadData(m_handle, &byte, 1) != 1) {
                failed = true;
                break;
            }
            message[received++] = char(byte);
            if (byte == 0)
                break;
        }
        if (failed)
            Log(r + QStringLiteral("Device returns error, but failed to receive the error message."), ORB_LOG_ERROR);
        else
            Log(r + QString::fromUtf8(message), ORB_LOG_ERROR);
        return false;
    }
    if (status == STATUS_SUCCESS)
        return true;
    if (status == STATUS_PACKAGES) {
        unsigned char bytes[PACKAGE_COUNT_SIZE] = {};
        if (m_backend->ReadData(m_handle, bytes, PACKAGE_COUNT_SIZE) != PACKAGE_COUNT_SIZE) {
            count = PACKAGE_COUNT_INVALID;
            Log(r + QStringLiteral("Failed to get the package count."), ORB_LOG_ERROR);
            return false;
        }
        count = qFromLittleEndian<quint32>(bytes);
        return true;
    }
    Log(r + QStringLiteral("Unknown response received."), ORB_LOG_ERROR);
    return false;
}

bool CommUnit::ReadSerialStatus()
{
    if (m_request->GetType() == CommRequest::TYPE_WRITE) {
        unsigned char byte = 0;
        const qint64 got = m_backend->ReadData(m_handle, &byte, 1);
        if (got != 1) {
            // A write that the board does not acknowledge at all has failed.
            if (got < 0)
                Log(QStringLiteral("Read error."), ORB_LOG_ERROR);
            else
                LogNothingRead(QString());
            return false;
        }
        bool ok = byte != STATUS_HEARTBEAT;
        if (byte == STATUS_PACKAGES) {
            unsigned char second = 0;
            ok = m_backend->ReadData(m_handle, &second, 1) == 1 && second == SERIAL_WRITE_SECOND;
        }
        if (!ok)
            Log(QStringLiteral("Unknown response received."), ORB_LOG_ERROR);
        return ok;
    }

    Log(QStringLiteral("Receving response..."), ORB_LOG_INFO);
    unsigned char byte = STATUS_HEARTBEAT;
    const qint64 got = m_backend->ReadData(m_handle, &byte, 1);
    if (got < 0) {
        Log(QStringLiteral("Read error."), ORB_LOG_ERROR);
        return false;
    }
    if (got == 0) {
        LogNothingRead(QString());
        return false;
    }
    if (byte == STATUS_HEARTBEAT) {
        Log(QStringLiteral("Read error."), ORB_LOG_ERROR);
        return false;
    }
    if (byte >= SERIAL_ERROR_FIRST && byte <= SERIAL_ERROR_LAST) {
        Log(QLatin1String(SERIAL_ERRORS[byte - SERIAL_ERROR_FIRST]), ORB_LOG_ERROR);
        return false;
    }
    const bool ok = IsSerialPort() ? byte == STATUS_SUCCESS : byte != STATUS_SUCCESS;
    if (!ok)
        Log(QStringLiteral("Unknown response received."), ORB_LOG_ERROR);
    return ok;
}

OrbBuffer<unsigned char> *CommUnit::AddPackage(quint32 length)
{
    return m_fillPackages ? m_request->AddRecvPackageToFill(length) : m_request->AddRecvPackage(length);
}

qint64 CommUnit::ReadPackage(OrbBuffer<unsigned char> &package, bool summing, quint32 &sum)
{
    CommInterface::ReadProgress progress;
    progress.summing = summing;
    const qint64 got = m_backend->ReadData(m_handle, package.data, package.count, progress);
    if (m_fillPackages && progress.bytes < qint64(package.count))
        std::memset(package.data + progress.bytes, 0, size_t(package.count - quint64(progress.bytes)));
    sum = progress.sum;
    return got;
}

bool CommUnit::CheckChecksum(quint32 calculated, const QString &prefix)
{
    unsigned char bytes[CHECKSUM_SIZE] = {};
    if (m_backend->ReadData(m_handle, bytes, CHECKSUM_SIZE) < CHECKSUM_SIZE)
        Log(prefix + QStringLiteral("Failed to get the package checksum."), ORB_LOG_ERROR);
    const quint32 received = qFromLittleEndian<quint32>(bytes);
    Log(prefix + QString::asprintf("Checksum: calculated = 0x%08X, received = 0x%08X", calculated, received),
        ORB_LOG_INFO);
    if (calculated != received) {
        Log(prefix + QStringLiteral("Checksum not matched."), ORB_LOG_ERROR);
        return false;
    }
    return true;
}

int CommUnit::ReceivePackages(quint32 count)
{
    // Also the count 0xFFFFFFFF, which fails the request: no package is read.
    if (count > MAX_PACKAGE_COUNT) {
        Log(m_prefix + QStringLiteral("The board announced %1 packages, more than the %2 a reply may carry.")
                           .arg(count)
                           .arg(MAX_PACKAGE_COUNT),
            ORB_LOG_ERROR);
        return CommRequest::RESULT_FAILED;
    }
    m_request->SetRecvFrameCnt(count);
    Log(m_prefix + QString::asprintf("%u package(s) of data to receive.", count), ORB_LOG_LOWEST);
    if (count == 0)
        return CommRequest::RESULT_SUCCESS;
    const bool large = m_request->IsLargeData();
    const int limit = m_request->TimeLimitMs();
    for (quint32 k = 1; k <= count; ++k) {
        const QString q = m_prefix + QString::asprintf("(Pack %u/%u) ", k, count);
        if (m_request->IsCanceled())
            return CommRequest::RESULT_CANCELED;
        if (k >= 2 && count > 1 && large) {
            QElapsedTimer waiting;
            waiting.start();
            for (;;) {
                const quint64 seen = CommWakeup::Generation();
                if (m_request->IsReadEnable())
                    break;
                if (m_request->IsCanceled())
                    return CommRequest::RESULT_CANCELED;
                if (waiting.elapsed() > limit) {
                    Log(q + QStringLiteral("The previous package was not taken in time."), ORB_LOG_ERROR);
                    return CommRequest::RESULT_FAILED;
                }
                CommWakeup::WaitAfter(seen, OWNER_POLL);
            }
        }

        unsigned char lengthBytes[PACKAGE_LENGTH_SIZE] = {};
        if (m_backend->ReadData(m_handle, lengthBytes, PACKAGE_LENGTH_SIZE) != PACKAGE_LENGTH_SIZE) {
            Log(q + QStringLiteral("Failed to get the receiving package's length."), ORB_LOG_ERROR);
            return CommRequest::RESULT_FAILED;
        }
        const quint32 length = qFromLittleEndian<quint32>(lengthBytes);
        if (length <= PACKAGE_LENGTH_SIZE) {
            Log(q + QStringLiteral("The data length is not large enough."), ORB_LOG_ERROR);
            return CommRequest::RESULT_FAILED;
        }
        const quint32 dataLength = length - PACKAGE_LENGTH_SIZE;
        if (dataLength > MaxPackageBytes()) {
            Log(q + QStringLiteral("The package is larger than expected. Received: %1 uchars, Allowed: %2 uchars")
                        .arg(dataLength)
                        .arg(MaxPackageBytes()),
                ORB_LOG_ERROR);
            return CommRequest::RESULT_FAILED;
        }
        Log(q + QString::asprintf("Need to receive %u uchars.", dataLength), ORB_LOG_INFO);
        if (large)
            m_request->RemoveAllPackages();
        OrbBuffer<unsigned char> *package = AddPackage(dataLength);
        if (!package) {
            Log(q + QStringLiteral("Failed to allocate memory for receving data."), ORB_LOG_ERROR);
            return CommRequest::RESULT_FAILED;
        }
        const bool summing = m_request->IsNeedCheckSum();
        quint32 sum = 0;
        const qint64 got = ReadPackage(*package, summing, sum);
        const quint32 shown = got > 0 ? quint32(got) : 0;
        Log(q + QString::asprintf("%u uchars received.", shown), ORB_LOG_LOWEST);
        if (got != qint64(dataLength)) {
            Log(q + QString::asprintf("The received package's length is incorrect. Received: %u uchars, Need: %u uchars",
                                      shown, dataLength),
                ORB_LOG_ERROR);
            return CommRequest::RESULT_FAILED;
        }
        if (summing && !CheckChecksum(sum, q))
            return CommRequest::RESULT_FAILED;
        if (large && count > 1 && k < count) {
            m_request->SetLastResult(CommRequest::RESULT_SUCCESS);
            m_request->NotifySaveData();
        }
    }
    return CommRequest::RESULT_SUCCESS;
}

bool CommUnit::ReceiveSerialPackage()
{
    const quint32 length = m_request->GetValidateLength();
    OrbBuffer<unsigned char> *package = length > 0 ? AddPackage(length) : nullptr;
    if (!package) {
        Log(m_prefix + QStringLiteral("Failed to allocate memory for receving data."), ORB_LOG_ERROR);
        return false;
    }
    quint32 sum = 0;
    const qint64 got = ReadPackage(*package, true, sum);
    const quint32 shown = got > 0 ? quint32(got) : 0;
    Log(m_prefix + QString::asprintf("%u uchars received.", shown), ORB_LOG_LOWEST);
    if (got != qint64(length)) {
        Log(m_prefix + QString::asprintf("The received package's length is incorrect. Received: %u uchars, Need: %u uchars",
                                         shown, length),
            ORB_LOG_ERROR);
        return false;
    }
    return CheckChecksum(sum, m_prefix);
}
