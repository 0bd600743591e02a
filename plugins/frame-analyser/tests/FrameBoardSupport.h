#pragma once

#include "EmulatorLink.h"
#include "EmulatorRawCapture.h"
#include "WorkFolder.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class BoardEmulator;
class TbxRegGroup;

// What the analyser's table holds for its board parts.
struct FrameTableSpec {
    bool pipeGroup = true;          // "ISP_DEV_NUMBER_S" on page "Top"
    bool pipeItem = true;           // its "s32ViPipe"
    QString pipeType = QStringLiteral("OSAL_S32");
    bool coefficients = true;       // "TBX_RAW_DEBUG_COEF_S" on page "Bin"
    bool exposureInfo = true;       // "isp_exp_info" on page "Exposure Info"
};

// Writes the table into the folder and loads it (a table loaded before is closed first).
bool LoadFrameTable(const FrameTableSpec &spec, const QString &folder);
TbxRegGroup *FrameGroup(const char *page, const char *group);
// Puts the group's current values into the emulator's memory at the group's read address.
void PutOnBoard(BoardEmulator &board, TbxRegGroup *group);
// Sets the values of the board's noise model and digital gain in the table and on the board.
void PutNoiseModel(BoardEmulator &board, const std::vector<double> &coefficients, double digitalGain);

// A frame as the board sends it, samples row by row, packed at the depth with its own row length.
EmulatorRawFrame BoardFrame(quint32 width, quint32 height, quint32 depthCode, quint32 bayer,
                            const std::vector<quint16> &samples, quint32 iso = 100, quint32 blackR = 0);
// Deterministic samples below 2^bits.
std::vector<quint16> PatternSamples(quint32 width, quint32 height, int bits, quint32 seed);

// The analyser on an emulated board over TCP: the RAW capture command answered, the table loaded
// in a fresh working folder, the capture manager initialised.
class FrameBoardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    void LoadTable(const FrameTableSpec &spec = FrameTableSpec());
    // Pumps events until the link has nothing running, then a little longer.
    void Settle();
    // The parameter block of the last RAW capture the board received, as 32-bit words.
    std::vector<quint32> LastCaptureParams() const;

    WorkFolder work;
    EmulatorLink link;
    std::shared_ptr<EmulatorRawCapture> raw = std::make_shared<EmulatorRawCapture>();
};
