#pragma once

#include "DialogAnswers.h"
#include "EmulatorBusRegisters.h"
#include "EmulatorLink.h"
#include "WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// An editor window of type Window on an emulated board whose SPI and I2C devices answer, with
// dialogs answered and a fresh working folder.
template <typename Window>
class BusEditorFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        EmulatorBusRegisters::Install(link.board, bus);
        dlg.reset(new Window);
    }

    void TearDown() override
    {
        dlg.reset();
        link.Close();
    }

    QString LastMessage() const
    {
        const QStringList messages = answers.Messages();
        return messages.isEmpty() ? QString() : messages.last();
    }

    // The packets of one command the board received, in arrival order or by register address
    // (over the network several requests run at a time, so they may arrive in another order).
    QList<EmulatorPacket> Packets(quint32 command, bool byAddress = false) const
    {
        QList<EmulatorPacket> found;
        for (const EmulatorPacket &packet : link.board.Packets()) {
            if (packet.command == command)
                found << packet;
        }
        if (byAddress)
            std::stable_sort(found.begin(), found.end(),
                             [](const EmulatorPacket &a, const EmulatorPacket &b) { return a.address < b.address; });
        return found;
    }

    WorkFolder work;
    DialogAnswers answers;
    EmulatorLink link;
    std::shared_ptr<EmulatorBusRegisters> bus = std::make_shared<EmulatorBusRegisters>();
    std::unique_ptr<Window> dlg;
};
