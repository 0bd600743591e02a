#pragma once

#include "EmulatorLink.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TbxRegGroup;

// The AF groups H0 and V0 of "StatisticsConfig" in a loaded table, under the item names of a
// platform, and the emulated board over TCP.
class AFBoardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Loads the table of that platform (0 or 1) and sets the manager's platform.
    void Load(int platform);
    static TbxRegGroup *Group(const char *id);
    static QByteArray Image(TbxRegGroup &group);
    QList<quint32> Commands() const { return link.Commands(); }

    QTemporaryDir dir;
    EmulatorLink link;
};
