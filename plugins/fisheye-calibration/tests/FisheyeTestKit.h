#pragma once

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "EmulatorYuvCapture.h"
#include "FisheyeFrame.h"

#include <QDialog>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace fisheyekit {

// The rendered disc of the tests (1280 x 720, centre (662.5, 365.5), radius 330), rendered once.
const fisheyetest::DiscFrame &Disc();
const std::vector<uint8_t> &DiscBytes();
// Where the disc's rendered edge lies: its soft edge falls below the search's threshold about
// 3 pixels inside the lens circle.
inline double DiscEdge() { return Disc().radius - 3.0; }
// The disc as the board sends it: 8 bits, or 10 bits with the 8-bit value in the upper bits and a
// low part that the 8-bit rewrite drops; rows at stride bytes (0: packed).
EmulatorYuvFrame DiscPackage(quint32 bitFlag, quint32 stride);
// Writes bytes to folder/name; the path.
QString WriteFile(const QString &folder, const QString &name, const std::vector<uint8_t> &bytes);
// Starts a calibration at level 2 and waits for its one end; the flag it reported.
bool Calibrate();
// Answers the YUV options dialog with a frame size, the other choices as shown, and OK.
std::function<void(QDialog *)> GiveFrameSize(quint32 width, quint32 height);
// Points the agent at path with an 8-bit semi-planar head of that size.
void UseFile(const QString &path, quint32 width, quint32 height, quint32 format = 3, quint32 bits = 0);

} // namespace fisheyekit

// The emulated board over TCP with a command-101 frame source, dialogs answered, and a folder.
class FisheyeBoard : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    QTemporaryDir dir;
    DialogAnswers answers;
    EmulatorLink link;
    std::shared_ptr<EmulatorYuvCapture> yuv = std::make_shared<EmulatorYuvCapture>();
};
