#pragma once

// Constants of the curve page (its common-parameters switch and the module keys that choose
// its special views) and of the curve editing panel (count caption, value text formats).

#include "xml/TbxCommTypes.h"

#include <QString>

// Page-function parameter that switches the "Common Params" tab.
static const QString COMMON_PARAMS_KEY = QStringLiteral("params");

// Module keys compared with the page function's MODULE text, in this order.
static constexpr int SPECIAL_VIEW_MODULE_KEY_COUNT = 18;
static const QString SPECIAL_VIEW_MODULE_KEYS[SPECIAL_VIEW_MODULE_KEY_COUNT] = {
    QStringLiteral("GAMMA"),   QStringLiteral("PREGAMMA"), QStringLiteral("DEHAZE"),     QStringLiteral("MCF"),
    QStringLiteral("SHARPEN"), QStringLiteral("BAYERSHP"), QStringLiteral("3DNR"),       QStringLiteral("LDCI"),
    QStringLiteral("DRC"),     QStringLiteral("CA"),       QStringLiteral("HDRTM"),      QStringLiteral("HDROETF"),
    QStringLiteral("HDRDEGAMMA"), QStringLiteral("BNR"),   QStringLiteral("MESHSHADING"), QStringLiteral("CLUT"),
    QStringLiteral("CCM"),     QStringLiteral("THERMO"),
};

// First part of the control-point count label: "%1 %2" with this text and the count.
static const QString CONTROL_POINT_COUNT_LABEL = QStringLiteral("Number of Standard Control Points:");

// printf formats of curve-text export values: rows by layout and type, columns by the
// number format chosen in the save-type dialog.
enum ValueTextRow { VALUE_TEXT_COMPACT = 0, VALUE_TEXT_8BIT = 1, VALUE_TEXT_16BIT = 2, VALUE_TEXT_32BIT = 3 };
enum ValueTextFormat { VALUE_TEXT_FLOAT = 0, VALUE_TEXT_DEC = 1, VALUE_TEXT_HEX = 2 };
static constexpr const char *VALUE_TEXT_FORMATS[4][3] = {
    {"%.6f", "%d", "0x%X"},
    {"%10.6f", "%3d", "0x%02X"},
    {"%10.6f", "%5d", "0x%04X"},
    {"%10.6f", "%10d", "0x%08X"},
};

// The row for an item of that type: the compact row when all values go on one line.
inline int ValueTextFormatRow(bool singleLine, TbxComm::TbxDataTypeE type)
{
    if (singleLine)
        return VALUE_TEXT_COMPACT;
    switch (type) {
    case TbxComm::TBX_TYPE_S16:
    case TbxComm::TBX_TYPE_U16:
        return VALUE_TEXT_16BIT;
    case TbxComm::TBX_TYPE_S32:
    case TbxComm::TBX_TYPE_U32:
        return VALUE_TEXT_32BIT;
    default:
        return VALUE_TEXT_8BIT;
    }
}
