/*
 * Checks that the shared busy count nests, stops at zero and sends a signal on each change call.
 */
#include "window/TbxStabilizerCalibrationManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(DisBusy, CountsNestedRunsAndNeverGoesBelowZero)
{
    auto *busy = TbxStabilizerCalibrationManager::GetInstance();
    ASSERT_EQ(busy, TbxStabilizerCalibrationManager::GetInstance());
    QSignalSpy notified(busy, SIGNAL(NotifyDisBusy()));
    EXPECT_FALSE(busy->IsBusy());

    busy->DecreaseBusy();
    EXPECT_FALSE(busy->IsBusy());
    busy->IncreaseBusy();
    busy->IncreaseBusy();
    busy->DecreaseBusy();
    EXPECT_TRUE(busy->IsBusy());
    busy->DecreaseBusy();
    EXPECT_FALSE(busy->IsBusy());
    // The decrease at zero notifies too: three decreases and two increases make 5.
    EXPECT_EQ(notified.count(), 5);
}
