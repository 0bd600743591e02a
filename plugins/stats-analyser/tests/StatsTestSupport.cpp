/*
 * Sets table items in memory for the tests, each helper passing down to SetValue and stopping at
 * the first group or item that is missing.
 */
#include "StatsTestSupport.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <gtest/gtest.h>

void FillItem(TbxRegItem *item, const std::function<double(int)> &value)
{
    ASSERT_NE(item, nullptr);
    for (quint32 i = 0; i < item->GetElementCount(); ++i)
        item->SetValue(value(int(i)), int(i), false);
}

// A failed ASSERT leaves only this helper, and the calling test runs on with its values unset.
void FillStat(const QString &name, const std::function<double(int)> &value)
{
    TbxRegItem *item = StatsItem(name);
    ASSERT_NE(item, nullptr) << qPrintable(name);
    FillItem(item, value);
}

void SetItem(TbxRegGroup *group, const QString &name, double value, int index)
{
    ASSERT_NE(group, nullptr);
    TbxRegItem *item = group->QueryItem(name);
    ASSERT_NE(item, nullptr) << qPrintable(name);
    item->SetValue(value, index, false);
}

void SetStat(const QString &name, double value, int index)
{
    SetItem(FixtureGroup("Bin", "TBX_3A_STATISTICS_S"), name, value, index);
}
