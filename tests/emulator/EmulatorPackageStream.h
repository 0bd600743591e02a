#pragma once

#include "EmulatorStream.h"

#include <QByteArray>

#include <functional>

// The data packages of an answer whose status and count have gone out: each package (its length,
// its bytes, their sum) is made only when the connection has sent the one before.
class EmulatorPackageStream : public EmulatorStream
{
public:
    using Maker = std::function<QByteArray(quint32 index)>;

    // Sends the packages 0 to sent - 1; then the answer ends, with the connection dropped when drop.
    // Without sums no byte sum follows a package (commands read without checksums).
    EmulatorPackageStream(quint32 sent, Maker make, bool drop, bool sums = true);

    QByteArray Next(int max) override;
    bool DropAtEnd() const override;

private:
    quint32 m_sent = 0;
    quint32 m_next = 0;
    Maker m_make;
    bool m_drop = false;
    bool m_sums = true;
    QByteArray m_package;
    int m_offset = 0;
};
