#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <memory>

class EmulatorFrameSink;
class EmulatorStream;

// One packet as the emulated board received it.
struct EmulatorPacket {
    enum Framing { NETWORK, SERIAL };
    Framing framing = NETWORK;
    QByteArray raw;        // every byte of the packet (all frames of a multi-frame send, or only the
                           // first when its frames went to a frame sink)
    bool checksumOk = false;
    // Network framing: the request header and the payload.
    quint64 lengthField = 0;
    quint32 tag = 0;
    QByteArray codeName;   // without the trailing zero bytes
    QByteArray sdkVersion;
    quint32 command = 0;
    qint16 addressType = 0;
    quint32 address = 0;
    quint32 length = 0;    // the header's length field
    QByteArray params;     // 64 bytes
    QByteArray payload;    // single packet: the payload; multi-frame: every chunk (as raw)
    // Serial framing: the head fields and the body.
    char variant = 0;      // 'X' or 'L'
    quint16 bodyLength = 0;
    QByteArray body;
};

// What the board sends back for one packet; the defaults answer as a board would.
struct EmulatorReply {
    enum Package {
        PACKAGE_NORMAL,
        PACKAGE_BAD_CHECKSUM, // checksum off by one
        PACKAGE_SHORT,        // announces its length, sends half of it, then nothing
        PACKAGE_TINY,         // a length field of 4
        PACKAGE_OVERSIZED,    // 16 bytes more than asked for
    };
    enum After {
        AFTER_NOTHING,
        AFTER_SILENCE, // nothing at all is sent
        AFTER_DROP,    // the connection is closed instead of a reply
        AFTER_KEEP_WORKING, // heartbeats without end, never a status
    };

    int heartbeats = 0;           // 0xC0 bytes before the status
    int status = -1;              // the status byte; -1: what the command calls for
    QByteArray message;           // the message of status 0xEE
    bool useCount = false;        // send status 0xD0 with count and packages
    quint32 count = 0;
    QList<QByteArray> packages;   // data of the packages; none: what the command calls for
    bool checksums = true;        // each package followed by its byte sum
    Package package = PACKAGE_NORMAL;
    After after = AFTER_NOTHING;
    bool noPackages = false;      // a status alone, also for a read
    int workMs = 0;               // heartbeats for this long before the reply (network framing)
    QByteArray wire;              // when set: the whole reply as it stands, built once by its user

    static EmulatorReply Status(int status)
    {
        EmulatorReply reply;
        reply.status = status;
        return reply;
    }
    static EmulatorReply Message(const QByteArray &text)
    {
        EmulatorReply reply;
        reply.status = 0xEE;
        reply.message = text;
        return reply;
    }
    static EmulatorReply Packages(const QList<QByteArray> &data)
    {
        EmulatorReply reply;
        reply.useCount = true;
        reply.count = quint32(data.size());
        reply.packages = data;
        return reply;
    }
    static EmulatorReply Wire(const QByteArray &bytes)
    {
        EmulatorReply reply;
        reply.wire = bytes;
        return reply;
    }
    static EmulatorReply Silence()
    {
        EmulatorReply reply;
        reply.after = AFTER_SILENCE;
        return reply;
    }
    static EmulatorReply Drop()
    {
        EmulatorReply reply;
        reply.after = AFTER_DROP;
        return reply;
    }
    static EmulatorReply KeepWorking()
    {
        EmulatorReply reply;
        reply.after = AFTER_KEEP_WORKING;
        return reply;
    }
    static EmulatorReply Working(int ms)
    {
        EmulatorReply reply;
        reply.workMs = ms;
        return reply;
    }
    static EmulatorReply BadPackage(Package kind)
    {
        EmulatorReply reply;
        reply.package = kind;
        return reply;
    }
};

// What a transport does with one answer of the engine.
struct EmulatorOutput {
    QByteArray bytes;
    bool drop = false; // close the connection after the bytes
    bool hold = false; // keep the answer (bytes and stream) until the emulator releases held replies
    bool beat = false; // send heartbeats from now on until the connection ends (serial: until the next input)
    int delayMs = 0;   // send the bytes this long after the packet arrived
    bool beatWhileDelayed = false; // heartbeats meanwhile
    std::shared_ptr<EmulatorStream> stream; // made and sent after the bytes, as the connection drains
    // The answer to a multi-frame send's first frame: the connection closes once this many bytes
    // of the frames behind it have arrived (-1: never).
    qint64 dropStreamAfter = -1;
    // The answer to a multi-frame send's first frame: the raw frames behind it go here one by one
    // (null: the rest of the stream is taken as one, with the first frame's packet).
    std::shared_ptr<EmulatorFrameSink> frames;
};
