#pragma once

#include "EmulatorTypes.h"

// The board's answer to one command code in the network framing: it sees the whole packet, its
// address and its parameter block. Called on a transport's thread with the board locked, so it
// keeps its own settings under a lock of its own and never calls back into the board.
class EmulatorCommandHandler
{
public:
    virtual ~EmulatorCommandHandler() = default;

    virtual EmulatorOutput Answer(const EmulatorPacket &packet) = 0;
    // The answer to the first frame of a multi-frame send of this code (its data so far); the
    // default accepts it with the success status.
    virtual EmulatorOutput AnswerFirstFrame(const EmulatorPacket &packet)
    {
        Q_UNUSED(packet)
        EmulatorOutput output;
        output.bytes.append(char(0xB0));
        return output;
    }
};
