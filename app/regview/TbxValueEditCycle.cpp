#include "regview/TbxValueEditCycle.h"

#include "regview/TbxRWPanelHost.h"

#include "model/TbxRegItem.h"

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
