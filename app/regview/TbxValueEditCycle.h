#pragma once

#include <QtGlobal>

class TbxRegItem;

// The steps every value editor shares with the register model: a user change and the
// application of an undo or redo record.
class TbxValueEditCycle
{
public:
    // Writes value into element index (the item keeps all its values from before as its old values),
    // runs the item's change handling with the current auto-write flag (links, board write,
    // one undo record) and, with notify, tells every bound view.
    static void CommitChange(TbxRegItem &item, double value, int index, bool notify);
    // An undo or redo step: applied only to the editor's own item and only with values; the
    // restored values are written to the board when auto-write is on.
    static void ApplyRecord(TbxRegItem *bound, TbxRegItem &item, const double *values);
};
