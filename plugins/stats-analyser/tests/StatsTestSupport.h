#pragma once

#include "StatsFixture.h"

#include <QString>

#include <functional>

class TbxRegGroup;
class TbxRegItem;

// Writes every element of a statistics item (of any group when group is given).
void FillItem(TbxRegItem *item, const std::function<double(int)> &value);
void FillStat(const QString &name, const std::function<double(int)> &value);
void SetItem(TbxRegGroup *group, const QString &name, double value, int index = 0);
void SetStat(const QString &name, double value, int index = 0);
