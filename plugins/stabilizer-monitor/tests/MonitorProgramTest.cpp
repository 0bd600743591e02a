// The DIS debug tool against the emulator program over TCP, as a user tries it without a board:
// a stream started and stopped shows the still camera's samples the program sends.

#include "window/TbxStabilizerMonitorDlg.h"

#include "view/TbxDISStream.h"
#include "view/TbxDISStreamForm.h"

#include "EmulatorProgramBoard.h"
#include "TestWait.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace TbxDIS;

namespace {

using MonitorOnProgram = EmulatorProgramBoard;

double Mean(const QTableWidget *table, int column)
{
    const QTableWidgetItem *item = table->item(0, column);
    return item ? item->text().toDouble() : -1.0;
}

TEST_F(MonitorOnProgram, StreamStartAndStopShowTheStillCamera)
{
    TbxStabilizerMonitorDlg window;
    ASSERT_TRUE(window.InitDialog());
    window.show();
    TbxDISStream &view = window.View();
    view.Form().btnStart->click();
    ASSERT_TRUE(view.IsRunning());
    ASSERT_TRUE(WaitUntil([&view]() { return view.Form().gyroCumNum->text() != QStringLiteral("0"); }));
    view.Form().btnStop->click();
    ASSERT_TRUE(WaitUntil([&view]() { return view.Form().btnStart->isEnabled(); }));

    // Gravity along the camera's up axis and a turn about its left-right axis, with a little noise.
    EXPECT_NEAR(Mean(view.Form().tableAcc, 0), 4096.0, 5.0);
    EXPECT_NEAR(Mean(view.Form().tableAcc, 1), 0.0, 5.0);
    EXPECT_NEAR(Mean(view.Form().tableGyro, 1), 200.0, 5.0);
    EXPECT_NEAR(Mean(view.Form().tableGyro, 0), 0.0, 5.0);
    EXPECT_EQ(view.Form().labelTemperature->text(), QStringLiteral("31"));
    EXPECT_EQ(answers.Messages(), QStringList());
}

} // namespace
