#pragma once

#include "DialogAnswers.h"
#include "toolkit/TbxYUVData.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace depthkit {

// Loads a table of that chip code name with the page "DPU" and its "dpu_match_grp_attr" holding
// these matching parameters; an empty name unloads the table.
void LoadChip(const QString &folder, const QString &codeName, quint32 fb = 0, int normBits = 0, int invalid = 0);

// An 8-bit luma-only head of that size with packed rows.
TbxYUVData::YUVHead LumaHead(quint32 width, quint32 height);
// Slot i of the manager: the head and the bytes.
void PutSlot(int slot, const TbxYUVData::YUVHead &head, const QByteArray &bytes);
QByteArray SlotBytes(int slot);
// Every slot empty, with a zero head.
void ClearSlots();
// 16-bit little-endian samples.
QByteArray Samples16(const std::vector<quint16> &samples);
// A luma frame whose bytes follow a seed.
QByteArray LumaBytes(int width, int height, int seed);
// Fills the slots with a data set's worth of frames: luma camera frames of Wb x Hb and W x H,
// 16-bit disparity and depth and a packed confidence frame.
void PutDataSetFrames(int beforeWidth, int beforeHeight, int width, int height, int seed);

} // namespace depthkit

// A test with its own folder, the program's temporary folder, dialogs answered and no table.
class DepthTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString Folder() const { return dir.path(); }

    QTemporaryDir dir;
    DialogAnswers answers;
};
