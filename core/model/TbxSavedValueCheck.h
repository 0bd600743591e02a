#pragma once

#include "TbxCoreExport.h"

#include <QString>
#include <QStringList>

#include <vector>

class TbxRegItem;

// Checks a saved value text against the item it is for, before anything is taken: the text
// must hold one finite number per element, and an enumeration's values must be its items'.
// A number outside the item's range is taken limited into it, with a note naming the value
// given and the value used.
class TBXCORE_EXPORT TbxSavedValueCheck
{
public:
    // Where a saved value was read: the file, its line (from 1; 0 for none) and the value's path.
    struct Place
    {
        QString file;
        int line = 0;
        QString path;
    };

    // True with the values as the item will hold them; false with fault describing the text
    // ("the VALUE ... is not ..."), values as they were.
    static bool Check(const TbxRegItem &item, const QString &text, std::vector<double> &values, QString &fault);
    // True when every value of an enumeration item is one of its items' (any value of another
    // item); false with fault "<what> holds ... which is none of the values ...".
    static bool CheckEnumValues(const TbxRegItem &item, const std::vector<double> &values, const QString &what,
                                QString &fault);
    // The note for values the item limits into its range, empty when none is limited.
    static QString LimitNote(const TbxRegItem &item, const std::vector<double> &given, const Place &place);
    // "<file>, line <n>, <path>: <text>", the parts that are known.
    static QString Where(const Place &place, const QString &text);
};
