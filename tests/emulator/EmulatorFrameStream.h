#pragma once

#include "EmulatorCaptureHandler.h"
#include "EmulatorFrameSink.h"

#include <QByteArray>

#include <vector>

// A multi-frame send of frames to the board (the YUV and RAW inputs): the first frame describes
// the frames, the board checks its header against the command's addresses and against the sizes
// it describes, answers it, then takes every raw frame at its size and answers the finished
// stream. A second command flushes the input. What each stream brought is kept as a record.
class EmulatorFrameStream : public EmulatorCaptureHandler
{
public:
    static constexpr int STATUS_SUCCESS = 0xB0;
    static constexpr int STATUS_LENGTH_MISMATCH = 0xE6;
    static constexpr int STATUS_FAILED = 0xE7;
    // The board's line alignment of frames (the bundled tables' DEFAULT_ALIGN).
    static constexpr quint32 LINE_ALIGNMENT = 32;

    // How a stream goes wrong on the board's side.
    enum class Failure {
        None,
        FirstFrameRefused, // the first frame is answered with an error status
        FirstFrameDropped, // the connection closes instead of the first frame's answer
        StreamRefused,     // the finished stream is answered with an error status
    };

    void SetFailure(Failure failure);
    // The connection closes once this many bytes of the frames have arrived (-1: never).
    void SetDropAfter(qint64 frameBytes);
    // The board takes no frame after this many and never answers the stream (-1: never).
    void SetStallAfter(int frames);
    // A flush is answered with an error status while set.
    void SetFlushFails(bool fails);
    // Whether each finished stream is kept as a record with its bytes (default true); a
    // long-running board keeps none.
    void SetKeepRecords(bool keep);

    int FlushCount() const;

    EmulatorOutput AnswerFirstFrame(const EmulatorPacket &packet) final;

    // Bytes of one frame line of width samples of bits bits, aligned for the board.
    static quint64 AlignedLine(quint64 width, int bits);
    // The data bytes a first frame announces for the whole stream.
    static quint64 DataLength(const EmulatorPacket &first);
    // The little-endian word at at; 0 past the end.
    static quint32 U32At(const QByteArray &bytes, int at);

protected:
    EmulatorFrameStream(quint32 command, quint32 flushCommand, quint32 flushAddress);

    // Whether the first frame may go to this address.
    virtual bool TakesAddress(quint32 address) const = 0;
    // The size of each raw frame the first frame describes (header, parameter block, first
    // chunk); empty when it describes none the board can take.
    virtual std::vector<quint64> FrameSizes(const EmulatorPacket &first) const = 0;
    // Keeps what a finished stream brought (called under the handler's lock).
    virtual void Record(const EmulatorPacket &first, const EmulatorFrameSink::Received &received) = 0;
    // The packages that answer a finished stream (called under the handler's lock).
    virtual QList<QByteArray> AnswerPackages() const { return {}; }

    Plan MakePlan(const EmulatorPacket &packet) const final;

    // The sizes of frames frames of the units (routes, pipes) of sizes each, taking turns; empty
    // when a unit's frames cannot be taken or cannot fit in the total the first frame announced.
    static std::vector<quint64> InTurn(const std::vector<quint64> &each, quint32 frames, const EmulatorPacket &first);

private:
    const quint32 m_command;
    const quint32 m_flushCommand;
    const quint32 m_flushAddress;
    Failure m_failure = Failure::None;
    qint64 m_dropAfter = -1;
    int m_stallAfter = -1;
    bool m_flushFails = false;
    bool m_keepRecords = true;
    mutable int m_flushes = 0;
};
