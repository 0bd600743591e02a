#pragma once

#include "view/TbxDISStream.h"
#include "view/TbxLoopClock.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "EmulatorSensorBlocks.h"
#include "EmulatorSensorStream.h"
#include "WorkFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>

class QAbstractButton;
class QTableWidget;

// The capture loop's clock in virtual time: a sleep moves it on at once (with a short real pause),
// and a hold stops it at a given time until the test moves the hold on or releases it.
class VirtualClock : public TbxDIS::TbxLoopClock
{
public:
    qint64 NowMs() override { return m_now; }
    void SleepMs(int ms) override;

    void HoldAt(qint64 ms) { m_holdAt = ms; }
    void Release() { m_holdAt = -1; }
    qint64 Now() const { return m_now; }

private:
    std::atomic<qint64> m_now{0};
    std::atomic<qint64> m_holdAt{-1};
};

// The emulator over TCP with the sensor stream on commands 148 and 149, the dialogs answered.
class StreamBoardTest : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Both packages of a capture from the generator with these settings.
    void UseGenerator(const EmulatorSensorBlocks::Settings &settings);
    // Loads a table with the motion-sensor group and puts its bytes (both sensors) on the board.
    void LoadSensorTable(quint32 odr, quint32 fsr, quint32 width);

    // Starts the view's loop and waits until it runs; false when it did not start.
    bool Start(TbxDIS::TbxDISStream &view);
    // Stops it and waits until the controls are back.
    bool Stop(TbxDIS::TbxDISStream &view);
    // Waits until the view has handled count capture ends in all.
    bool WaitCaptures(int count);
    void Track(TbxDIS::TbxDISStream &view);

    static void Click(QAbstractButton *button);
    static double Cell(const QTableWidget *table, int row, int column);

    EmulatorLink link;
    std::shared_ptr<EmulatorSensorStream> stream = std::make_shared<EmulatorSensorStream>();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    DialogAnswers answers;
    WorkFolder work;
    std::atomic<int> captureEnds{0};
};

// A view on the emulated board, with the virtual clock and its capture ends counted.
class StreamViewBoardTest : public StreamBoardTest
{
public:
    void SetUp() override;

    TbxDIS::TbxDISStream view;
};

// Plain mean and sample deviation of a sequence.
template <typename T>
void MeanAndDeviation(const std::vector<T> &values, double &mean, double &deviation)
{
    mean = 0;
    for (T v : values)
        mean += double(v);
    mean /= double(values.size());
    double sum = 0;
    for (T v : values)
        sum += (double(v) - mean) * (double(v) - mean);
    deviation = std::sqrt(sum / double(values.size() - 1));
}
