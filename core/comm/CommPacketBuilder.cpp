#include "CommPacketBuilder.h"

#include "comm/CommRequest.h"
#include "comm/TbxProtocol.h"
#include "xml/TbxBitCodec.h"

#include "boundscheck.h"

#include <QtEndian>

using namespace TbxProtocol;

namespace {

constexpr quint32 MAX_BUFFER = 0xFFFFFFFFu;

void PutU16(unsigned char *at, quint16 value) { qToLittleEndian<quint16>(value, at); }
void PutU32(unsigned char *at, quint32 value) { qToLittleEndian<quint32>(value, at); }
void PutU64(unsigned char *at, quint64 value) { qToLittleEndian<quint64>(value, at); }

bool PutName(unsigned char *field, const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() > int(NAME_FIELD_SIZE))
        return false;
    if (bytes.isEmpty())
        return true;
    return memcpy_s(field, NAME_FIELD_SIZE, bytes.constData(), size_t(bytes.size())) == EOK;
}

// Copies count bytes to offset of the packet, refusing anything that does not fit.
bool PutBytes(OrbBuffer<unsigned char> &packet, quint64 offset, const unsigned char *bytes, quint64 count)
{
    if (count == 0)
        return true;
    if (!bytes || offset > packet.count || count > packet.count - offset)
        return false;
    return memcpy_s(packet.data + offset, size_t(packet.count - offset), bytes, size_t(count)) == EOK;
}

bool Allocate(OrbBuffer<unsigned char> &packet, quint64 size)
{
    packet.Free();
    if (size == 0 || size > MAX_BUFFER)
        return false;
    return packet.Alloc(quint32(size)) && packet.count == size;
}

} // namespace

quint32 CommPacketBuilder::OperationLength(CommRequest &request)
{
    return request.GetType() == CommRequest::TYPE_READ ? request.GetValidateLength() : request.GetSendLength();
}

bool CommPacketBuilder::BuildHeader(CommRequest &request, const Identity &identity, unsigned char *header)
{
    if (!header)
        return false;
    memset_s(header, HEADER_SIZE, 0, HEADER_SIZE);
    PutU32(header + HEADER_TAG_OFFSET, quint32(identity.tag));
    if (!PutName(header + HEADER_CODE_NAME_OFFSET, identity.codeName)
        || !PutName(header + HEADER_SDK_VERSION_OFFSET, identity.sdkVersion))
        return false;
    PutU32(header + HEADER_COMMAND_OFFSET, request.GetCmdCode());
    PutU16(header + HEADER_ADDRESS_TYPE_OFFSET, quint16(qint16(static_cast<signed char>(request.GetAddressType()))));
    PutU32(header + HEADER_ADDRESS_OFFSET, request.GetAddress());
    PutU32(header + HEADER_LENGTH_OFFSET, OperationLength(request));
    return memcpy_s(header + HEADER_PARAMETERS_OFFSET, HEADER_SIZE - HEADER_PARAMETERS_OFFSET,
                    request.GetParametersBuffer(), CommRequest::PARAMETER_SIZE)
           == EOK;
}

bool CommPacketBuilder::BuildSingle(CommRequest &request, const Identity &identity, OrbBuffer<unsigned char> &packet)
{
    const quint64 payload = request.GetSendLength();
    if (!Allocate(packet, payload + SINGLE_OVERHEAD))
        return false;
    PutU64(packet.data, payload + LENGTH_FIELD_BASE);
    if (!BuildHeader(request, identity, packet.data + LENGTH_FIELD_SIZE)
        || !PutBytes(packet, PAYLOAD_OFFSET, request.GetSendBuffer(), payload)) {
        packet.Free();
        return false;
    }
    const quint64 summed = PAYLOAD_OFFSET + payload;
    PutU32(packet.data + summed, TbxBitCodec::CalcCheckSum(packet.data, quint32(summed)));
    return true;
}

bool CommPacketBuilder::BuildFirstFrame(CommRequest &request, const Identity &identity,
                                        OrbBuffer<unsigned char> &packet)
{
    const quint64 chunk = request.GetSendLength();
    if (!Allocate(packet, chunk + PAYLOAD_OFFSET))
        return false;
    PutU64(packet.data, request.GetTotalLength() + LENGTH_FIELD_BASE);
    if (!BuildHeader(request, identity, packet.data + LENGTH_FIELD_SIZE)
        || !PutBytes(packet, PAYLOAD_OFFSET, request.GetSendBuffer(), chunk)) {
        packet.Free();
        return false;
    }
    request.SetCheckSum(TbxBitCodec::CalcCheckSum(packet.data, packet.count));
    return true;
}

bool CommPacketBuilder::BuildRawFrame(CommRequest &request, OrbBuffer<unsigned char> &packet)
{
    const quint64 chunk = request.GetSendLength();
    const bool last = request.GetFramrCnt() == 1;
    if (!Allocate(packet, chunk + (last ? CHECKSUM_SIZE : 0)))
        return false;
    if (!PutBytes(packet, 0, request.GetSendBuffer(), chunk)) {
        packet.Free();
        return false;
    }
    const quint32 running = request.GetCheckSum() + TbxBitCodec::CalcCheckSum(packet.data, quint32(chunk));
    if (last) {
        PutU32(packet.data + chunk, running);
        request.SetFrameCnt(0);
    } else {
        request.SetCheckSum(running);
        request.SetFrameCnt(request.GetFramrCnt() - 1);
    }
    return true;
}

qint64 CommPacketBuilder::SerialBodyLength(CommRequest &request)
{
    const quint64 payload = request.GetSendLength();
    switch (request.GetCmdCode()) {
    case CMD_READ_ITEM:
    case CMD_WRITE_ITEM:
        return qint64(payload + 8);
    case CMD_ADDRESS_LIST:
        return qint64(4ull * request.GetAddressNum() + 4);
    case CMD_PLAIN_DATA:
        return qint64(payload + 4);
    case CMD_READ_GROUP:
    case CMD_WRITE_GROUP:
        return qint64(payload + request.GetReadInfo()->count + 4);
    default:
        return -1;
    }
}

bool CommPacketBuilder::BuildSerial(CommRequest &request, const QString &codeName, OrbBuffer<unsigned char> &packet)
{
    packet.Free();
    const qint64 body = SerialBodyLength(request);
    // A body the 16-bit length field cannot describe is refused.
    if (body <= 0 || body > qint64(MAX_SERIAL_BODY))
        return false;
    const quint32 n = quint32(body);
    if (!Allocate(packet, quint64(n) + SERIAL_HEAD_SIZE + CHECKSUM_SIZE))
        return false;

    unsigned char *head = packet.data;
    head[0] = SERIAL_HEAD_START;
    head[1] = codeName == QLatin1String(CODE_NAME_CATEGORY5) ? SERIAL_VARIANT_CATEGORY5 : SERIAL_VARIANT_OTHER;
    for (quint32 i = 0; i < sizeof(SERIAL_HEAD_FIXED); ++i)
        head[SERIAL_FIXED_OFFSET + i] = SERIAL_HEAD_FIXED[i];
    PutU16(head + SERIAL_LENGTH_OFFSET, quint16(n));
    PutU32(head + SERIAL_HEAD_SUM_OFFSET, TbxBitCodec::CalcCheckSum(head, SERIAL_HEAD_SUM_OFFSET));

    // The body is built within its own N bytes, so a part that does not fit fails.
    OrbBuffer<unsigned char> bodyBuffer;
    if (!bodyBuffer.Alloc(n) || bodyBuffer.count != n) {
        packet.Free();
        return false;
    }
    quint64 at = 0;
    unsigned char word[4];
    auto putWord = [&](quint32 value) {
        PutU32(word, value);
        const bool ok = PutBytes(bodyBuffer, at, word, 4);
        at += 4;
        return ok;
    };
    auto putBytes = [&](const unsigned char *bytes, quint64 count) {
        const bool ok = PutBytes(bodyBuffer, at, bytes, count);
        at += count;
        return ok;
    };

    bool ok = true;
    const unsigned code = request.GetCmdCode();
    switch (code) {
    case CMD_READ_ITEM:
    case CMD_WRITE_ITEM:
        ok = putWord(code) && putWord(request.GetAddress())
             && putBytes(request.GetSendBuffer(), request.GetSendLength());
        break;
    case CMD_ADDRESS_LIST:
        ok = putWord(code);
        for (unsigned i = 0; ok && i < request.GetAddressNum(); ++i)
            ok = putWord(request.GetnAddress()[i]);
        ok = ok && putBytes(request.GetSendBuffer(), request.GetSendLength());
        break;
    case CMD_PLAIN_DATA:
        ok = putWord(code) && putBytes(request.GetSendBuffer(), request.GetSendLength());
        break;
    case CMD_READ_GROUP:
    case CMD_WRITE_GROUP:
        ok = putWord(request.GetAddress()) && putBytes(request.GetReadInfo()->data, request.GetReadInfo()->count)
             && putBytes(request.GetSendBuffer(), request.GetSendLength());
        break;
    default:
        ok = false;
        break;
    }
    if (!ok || !PutBytes(packet, SERIAL_HEAD_SIZE, bodyBuffer.data, n)) {
        packet.Free();
        return false;
    }
    PutU32(packet.data + SERIAL_HEAD_SIZE + n, TbxBitCodec::CalcCheckSum(bodyBuffer.data, n));
    return true;
}
