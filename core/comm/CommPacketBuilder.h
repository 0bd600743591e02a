#pragma once

#include "OrbBuffer.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class CommRequest;

// Builds the bytes of one board packet from a request (internal to the
// communication unit). Every builder frees and refills the packet buffer and
// returns false, leaving the buffer empty, when the packet cannot be built.
class CommPacketBuilder
{
public:
    // What the request header carries besides the request itself.
    struct Identity {
        qint32 tag = 0;
        QString codeName;
        QString sdkVersion;
    };

    // The request header; false when a name does not fit its 16 bytes.
    static bool BuildHeader(CommRequest &request, const Identity &identity, unsigned char *header);
    // The header's length field: the expected length of a read, else the payload length.
    static quint32 OperationLength(CommRequest &request);

    // Packet type 0: length, header, payload, byte sum.
    static bool BuildSingle(CommRequest &request, const Identity &identity, OrbBuffer<unsigned char> &packet);
    // Packet type 1: total length, header, first chunk; the frame's byte sum
    // becomes the request's checksum.
    static bool BuildFirstFrame(CommRequest &request, const Identity &identity, OrbBuffer<unsigned char> &packet);
    // Packet type 2: the chunk, and after the last one the running sum.
    static bool BuildRawFrame(CommRequest &request, OrbBuffer<unsigned char> &packet);
    // Packet type 3: serial head, body by command code, byte sum of the body.
    static bool BuildSerial(CommRequest &request, const QString &codeName, OrbBuffer<unsigned char> &packet);
    // The serial body length for the request, or -1 when the command code has no serial body.
    static qint64 SerialBodyLength(CommRequest &request);
};
