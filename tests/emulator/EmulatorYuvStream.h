#pragma once

#include "EmulatorFrameStream.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <memory>

class BoardEmulator;

// One YUV stream as the board received it.
struct EmulatorYuvStreamRecord {
    quint32 address = 0;
    quint64 totalLength = 0; // data bytes announced by the first frame: route heads and frames
    QByteArray params;       // the 64-byte parameter block
    quint32 frames = 0;      // parameter words 0 to 3: frames, stitch, loop, snap
    quint32 stitch = 0;
    quint32 loop = 0;
    quint32 snap = 0;
    QList<QPair<quint8, quint8>> routes; // (pipe, channel) from parameter bytes 16 on
    QByteArray heads;        // the first frame's data: a 32-byte head per route
    QList<quint64> packetSizes; // the size of each data packet, in the order received
    QByteArray frameData;    // every data packet behind it, in the order sent (unless not kept)
    bool checksumOk = false; // the stream's checksum behind the last data packet
};

// Command 145 at 0xff095002 to 0xff095006: a multi-frame send of YUV frames. The first frame
// carries the route heads (the parameter block the frame count and the routes); the data packets
// are one frame each, the routes taking turns, each the size of its route's frame in the board's
// aligned lines. When the last has arrived the board answers with its JPEG pictures (status 0xD0
// and a count, each package a 48-byte head and the JPEG bytes; none by default). Command 146 at
// 0xff095000 flushes the board's YUV input.
class EmulatorYuvStream : public EmulatorFrameStream
{
public:
    static constexpr quint32 COMMAND = 145;
    static constexpr quint32 FLUSH_COMMAND = 146;
    static constexpr int JPEG_HEAD_SIZE = 48;
    static constexpr int HEAD_SIZE = 32;

    EmulatorYuvStream();

    // Has board take COMMAND as a multi-frame send and hand it, and FLUSH_COMMAND, to stream.
    static void ServeOn(BoardEmulator &board, const std::shared_ptr<EmulatorYuvStream> &stream);

    // The bytes of one frame of a route with this 32-byte head; 0 for a head the board cannot take.
    static quint64 FrameBytes(const QByteArray &head);

    // The pictures of the next answers, each sent behind its 48-byte head (data size at 0).
    void SetJpegs(const QList<QByteArray> &jpegs);
    // The packages of the next answers as they stand (heads included, possibly short).
    void SetAnswerPackages(const QList<QByteArray> &packages);

    QList<EmulatorYuvStreamRecord> Streams() const;

protected:
    bool TakesAddress(quint32 address) const override;
    std::vector<quint64> FrameSizes(const EmulatorPacket &first) const override;
    void Record(const EmulatorPacket &first, const EmulatorFrameSink::Received &received) override;
    QList<QByteArray> AnswerPackages() const override { return m_answer; }

private:
    QList<QByteArray> m_answer;
    QList<EmulatorYuvStreamRecord> m_streams;
};
