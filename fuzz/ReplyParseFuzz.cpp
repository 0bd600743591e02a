// Feeds arbitrary board replies to a communication unit through an in-process back-end: the
// reply status, heartbeats, package counts, package lengths, data, byte sums, the serial
// acknowledge and the serial package are all read from the input.
//
// Input: mode, command, expected length (16 bits, little-endian), then the reply bytes.
//   mode bits 0-1: request type (0 write, 1 read, 2 send with reply, 3 read)
//        bit 2: serial framing      bit 3: packages carry byte sums
//        bit 4: large request        bit 5: the back-end is named "Serial Port"
//        bit 6: reads past the reply return -1 (else 0)
//        bit 7: the owner cancels instead of taking a package
//   command bits 0-2: command code (10, 11, 0, 1, 8, 9, 2, 3); bits 3-7: bytes per read (0: any)
#include "comm/CommInterface.h"
#include "comm/CommRequest.h"
#include "comm/CommUnit.h"
#include "comm/TbxProtocol.h"
#include "util/TbxLogger.h"

#include <QLibrary>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

using SetReplyFn = void (*)(const unsigned char *bytes, qint64 size, int chunk, int endResult, int serialName);

constexpr unsigned kCommands[8] = {10, 11, 0, 1, 8, 9, 2, 3};
constexpr unsigned kPayloadBytes = 8;
constexpr unsigned kTimeLimitMs = 1000;

struct Link {
    CommInterface backend{QStringLiteral(REPLY_FUZZ_LINK)};
    SetReplyFn setReply = nullptr;

    Link()
    {
        QLibrary library(QStringLiteral(REPLY_FUZZ_LINK));
        if (backend.LoadInterface() && library.load())
            setReply = reinterpret_cast<SetReplyFn>(library.resolve("SetReply"));
    }
};

Link &TheLink()
{
    static Link link;
    return link;
}

// The owner of a large read, called between its packages.
class Owner : public QObject
{
    Q_OBJECT

public:
    Owner(CommRequest *request, bool cancels)
        : m_request(request)
        , m_cancels(cancels)
    {
        connect(request, SIGNAL(requestStateChanged()), this, SLOT(OnStateChanged()), Qt::DirectConnection);
    }

    bool canceled = false;

private slots:
    void OnStateChanged()
    {
        if (m_cancels) {
            m_request->SetCanceled(true);
            canceled = true;
        } else {
            m_request->SetReadEnable(true);
        }
    }

private:
    CommRequest *m_request = nullptr;
    bool m_cancels = false;
};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Link &link = TheLink();
    if (size < 4 || !link.setReply)
        return 0;
    const uint8_t mode = data[0];
    const unsigned command = kCommands[data[1] & 7];
    const int chunk = data[1] >> 3;
    const unsigned expected = unsigned(data[2]) | (unsigned(data[3]) << 8);
    const uint8_t *reply = data + 4;
    const qint64 replySize = qint64(size - 4);

    static const CommRequest::Type kTypes[4] = {CommRequest::TYPE_WRITE, CommRequest::TYPE_READ,
                                                CommRequest::TYPE_SEND, CommRequest::TYPE_READ};
    const CommRequest::Type type = kTypes[mode & 3];
    const bool serial = mode & 0x04;
    const bool large = mode & 0x10;

    CommRequest request(type, nullptr, false, true);
    request.SetCmdCode(command);
    request.SetAddress(0x1000);
    request.SetSendInterval(kTimeLimitMs);
    request.SetValidateLength(expected);
    request.SetNeedCheckSum(mode & 0x08);
    request.SetBeLarge(large);
    request.SetPktType(serial ? CommRequest::PKT_SERIAL : CommRequest::PKT_SINGLE);
    if (type == CommRequest::TYPE_WRITE && request.SetSendLength(kPayloadBytes))
        request.GetSendBuffer()[0] = 0x5A;
    Owner owner(&request, mode & 0x80);

    link.setReply(reply, replySize, chunk, (mode & 0x40) ? -1 : 0, (mode & 0x20) ? 1 : 0);
    {
        CommPacketBuilder::Identity identity;
        identity.tag = TbxProtocol::PROGRAM_TAG;
        CommUnit unit(&link.backend, &request, identity);
        unit.Run();
        Check(unit.IsFinished());
    }

    const CommRequest::Result result = request.GetLastResult();
    Check(result == CommRequest::RESULT_SUCCESS || result == CommRequest::RESULT_FAILED
          || result == CommRequest::RESULT_CANCELED);
    Check(result != CommRequest::RESULT_CANCELED || owner.canceled);
    // Nothing is received that the reply did not carry.
    quint64 received = 0;
    for (unsigned i = 0; i < request.GetRecvPackageCount(); ++i) {
        const OrbBuffer<unsigned char> *package = request.GetRecvPackage(i);
        Check(package && package->data && package->count > 0);
        received += package->count;
    }
    Check(received == 0 || received < quint64(replySize) || result != CommRequest::RESULT_SUCCESS);
    if (result == CommRequest::RESULT_SUCCESS) {
        const unsigned packages = request.GetRecvPackageCount();
        if (type == CommRequest::TYPE_WRITE)
            Check(packages == 0);
        else if (serial)
            Check(packages == 1 && request.GetRecvPackage(0)->count == expected);
        else if (large)
            Check(packages == (request.GetRecvFrameCnt() > 0 ? 1u : 0u));
        else
            Check(packages == request.GetRecvFrameCnt());
    }

    std::pair<QString, OrbLogLevel> entry;
    while (TbxLogger::getInstance()->GetLog(entry)) {
    }
    return 0;
}

#include "ReplyParseFuzz.moc"
