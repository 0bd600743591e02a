#pragma once

#include "manager/TbxFAStatistics.h"

#include "EmulatorLink.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// A statistics block: every zone of the first array as zone() gives it, and of the second as
// second() does (zone() when it is empty).
QByteArray FABlock(quint32 mode, quint16 rows, quint16 columns, const std::function<TbxFAZoneMetrics(int)> &zone,
                   const std::function<TbxFAZoneMetrics(int)> &second = nullptr);
TbxFAZoneMetrics FAZone(quint16 h1, quint16 v2, quint16 h2);

// The emulated board over TCP, a loaded table of a chip and the AF manager set up.
class FABoardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    void Load(const QString &chip);
    // One poll of the block the board holds (block, when given); the result of the decode.
    bool Poll(const QByteArray &block = QByteArray());
    QList<unsigned> Recent(int set) const;

    QTemporaryDir dir;
    EmulatorLink link;
};
