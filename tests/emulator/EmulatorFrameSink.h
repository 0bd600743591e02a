#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <vector>

// The raw frames of one multi-frame send as the board takes them, one packet at a time: each of
// the size the first frame announced, in order. What arrived goes to the sink's owner at the end
// of the stream; a stream whose connection drops first never ends.
class EmulatorFrameSink
{
public:
    struct Received {
        quint32 frames = 0;         // packets taken
        QList<quint64> sizes;       // the size of each, in order
        QByteArray data;            // their bytes one after the other, when kept
        bool checksumOk = false;    // the stream's byte sum behind the last packet
    };
    using Done = std::function<void(const Received &)>;

    // sizes: of every raw frame, none 0; stallAfter: the board takes no more packets after this many
    // (-1: never), the stream then never ends.
    EmulatorFrameSink(std::vector<quint64> sizes, bool keepData, int stallAfter, Done done);

    quint32 Count() const { return quint32(m_sizes.size()); }
    quint64 Size(quint32 index) const { return m_sizes.at(index); }
    // Takes the next packet; false when the board has stalled and takes nothing more.
    bool Take(const QByteArray &frame);
    void End(bool checksumOk);

private:
    std::vector<quint64> m_sizes;
    bool m_keepData = true;
    int m_stallAfter = -1;
    Done m_done;
    Received m_received;
};
