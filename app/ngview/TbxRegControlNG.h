#pragma once

#include <QString>
#include <QtGlobal>

// Kind of one cell of a layout-driven page.
enum TbxRegControlTypeNG {
    TBX_NG_CONTROL_LABEL = 0,
    TBX_NG_CONTROL_EDIT = 1,
    TBX_NG_CONTROL_CHECK = 2,
    TBX_NG_CONTROL_NONE = 3,
};

// One cell of a page layout as read from its CONTROL element; owned by the layout.
struct TbxRegControlNG {
    TbxRegControlTypeNG type = TBX_NG_CONTROL_NONE;
    qint32 row = 0;
    qint32 column = 0;
    quint32 index = 0;    // element of the bound item (Edit, Check)
    QString minText;      // MIN (Edit)
    QString maxText;      // MAX (Edit)
    QString text;         // caption (Label)
    bool hidden = false;  // HIDE="TRUE" (Label)
    QString exportName;   // EXPORT_NAME, carried on to the cells that follow
    qint32 group = 0;     // position of the register group in the model's group list
    QString allowEdit;    // ALLOWEDIT (Edit)
    QString bgColor;      // BGCOLOR (Edit)
    QString bind;         // item name below the group's struct path (Edit, Check)
};
