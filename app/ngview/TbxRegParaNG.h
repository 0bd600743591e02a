#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

struct TbxRegControlNG;

// One PARA block of a layout's PARAS element: the value cells inside its rectangles,
// grouped by export name.
struct TbxRegParaNG {
    QString name;
    // Cells are owned by the layout; a cell inside two rectangles is listed twice.
    std::map<QString, std::vector<TbxRegControlNG *>> cellsByName;
    // Export names in the order their first cell was found.
    QStringList regionNames;
};
