#pragma once

#include "EmulatorCaptureHandler.h"

#include <QByteArray>
#include <QList>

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
    QByteArray frameData;    // every data packet behind it, in the order sent
    bool checksumOk = false; // the stream's checksum behind the last data packet
};

// Command 145 at 0xff095002 to 0xff095006: a multi-frame send of YUV frames. The first frame
// carries the route heads, the data packets one frame each; when the last has arrived the board
// answers with its JPEG pictures (status 0xD0 and a count, each package a 48-byte head and the
// JPEG bytes; none by default). Command 146 at 0xff095000 flushes the board's YUV input.
class EmulatorYuvStream : public EmulatorCaptureHandler
{
public:
    static constexpr quint32 COMMAND = 145;
    static constexpr quint32 FLUSH_COMMAND = 146;
    static constexpr int JPEG_HEAD_SIZE = 48;

    // Has board take COMMAND as a multi-frame send and hand it, and FLUSH_COMMAND, to stream.
    static void ServeOn(BoardEmulator &board, const std::shared_ptr<EmulatorYuvStream> &stream);

    // How a stream goes wrong on the board's side.
    enum class Failure {
        None,
        FirstFrameRefused, // the first frame is answered with an error status
        FirstFrameDropped, // the connection closes instead of the first frame's answer
        StreamRefused,     // the finished stream is answered with an error status
    };

    // The pictures of the next answers, each sent behind its 48-byte head (data size at 0).
    void SetJpegs(const QList<QByteArray> &jpegs);
    // The packages of the next answers as they stand (heads included, possibly short).
    void SetAnswerPackages(const QList<QByteArray> &packages);
    void SetFailure(Failure failure);
    // A flush is answered with an error status while set.
    void SetFlushFails(bool fails);

    QList<EmulatorYuvStreamRecord> Streams() const;
    int FlushCount() const;

    EmulatorOutput AnswerFirstFrame(const EmulatorPacket &packet) override;

protected:
    Plan MakePlan(const EmulatorPacket &packet) const override;

private:
    QList<QByteArray> m_answer;
    Failure m_failure = Failure::None;
    bool m_flushFails = false;
    // Written while a plan is made (under the base's lock).
    mutable QList<EmulatorYuvStreamRecord> m_streams;
    mutable int m_flushes = 0;
};
