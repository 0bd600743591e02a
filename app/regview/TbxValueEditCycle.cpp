#include "regview/TbxValueEditCycle.h"

#include "regview/TbxRWPanelHost.h"

#include "model/TbxRegItem.h"

#include <cmath>
#include <limits>

void TbxValueEditCycle::CommitChange(TbxRegItem &item, double value, int index, bool notify)
{
    // The undo record holds the whole item as it was before this change, every element included.
    item.RefeshOldValue();
    item.SetValue(value, index, true);
    item.OnValueChange(TbxRWPanelHost::IsAutoWrite(), nullptr);
    if (notify)
        item.NotifyChange();
}

void TbxValueEditCycle::ApplyRecord(TbxRegItem *bound, TbxRegItem &item, const double *values)
{
    if (!values || &item != bound)
        return;
    item.FromRecord(values);
    if (TbxRWPanelHost::IsAutoWrite())
        item.TriggerAutoWrite();
}

qint64 TbxValueEditCycle::TruncToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}
