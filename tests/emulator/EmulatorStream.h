#pragma once

#include <QByteArray>

// The rest of a long answer, made while the connection drains it, so that the board never holds
// more than one package of it in memory.
class EmulatorStream
{
public:
    virtual ~EmulatorStream() = default;

    // The next bytes of the answer, at most max of them; empty once the answer is over.
    virtual QByteArray Next(int max) = 0;
    // Whether the connection closes once the answer is over (a board that fails in the middle).
    virtual bool DropAtEnd() const { return false; }
};
