#pragma once

#include "EmulatorLink.h"
#include "TestWait.h"

#include "comm/Communicator.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A fault the board emulator shows to the read that comes before a calibration's board write.
struct BoardReadFault {
    const char *what;
    std::function<void(BoardEmulator &)> arrange;
    QString text;
};

// The two faults every board apply meets: an error status on the read, and a board that stays silent.
inline std::vector<BoardReadFault> ReadFaults(const QString &readFailed, const QString &timeout)
{
    return {
        {"an error status on the read", [](BoardEmulator &board) { board.QueueReply(EmulatorReply::Status(0xE7)); },
         readFailed},
        {"silence", [](BoardEmulator &board) { board.SetHoldReplies(true); }, timeout},
    };
}

// Arranges each fault, runs the apply (which returns the text it reported) and checks that text; held
// replies are released afterwards and the board must have seen the read only.
inline void ExpectReadFaultsWriteNothing(EmulatorLink &link, const std::vector<BoardReadFault> &faults,
                                         const std::function<QString()> &apply)
{
    Communicator *comm = Communicator::GetInstance();
    for (const BoardReadFault &fault : faults) {
        SCOPED_TRACE(fault.what);
        link.board.ClearPackets();
        fault.arrange(link.board);
        EXPECT_EQ(apply(), fault.text);
        link.board.SetHoldReplies(false);
        link.server.ReleaseHeld();
        ASSERT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }));
        EXPECT_EQ(link.Commands(), QList<quint32>{10}) << "nothing written";
    }
}
