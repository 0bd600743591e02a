#pragma once

// Icons of the table tree: entry 0 the device, a page the entry at its
// selected-image number (0 to 7), a register group entry 6, a register item entry 7.

#include <QString>

static constexpr int TBX_TABLE_ICON_COUNT = 8;
static constexpr int TBX_TABLE_ICON_DEVICE = 0;
static constexpr int TBX_TABLE_ICON_GROUP = 6;
static constexpr int TBX_TABLE_ICON_ITEM = 7;

static const QString TBX_TABLE_ICONS[TBX_TABLE_ICON_COUNT] = {
    QStringLiteral(":/tunebench/res/Table_Icon_chip.bmp"),
    QStringLiteral(":/tunebench/res/Table_Icon_commpage.bmp"),
    QStringLiteral(":/tunebench/res/Table_Icon_curve.bmp"),
    QStringLiteral(":/tunebench/res/Table_Icon_awb.bmp"),
    QStringLiteral(":/tunebench/res/Table_Icon_balance.bmp"),
    QStringLiteral(":/tunebench/res/Table_Icon_bin.bmp"),
    QStringLiteral(":/tunebench/res/Table_Icon_group.bmp"),
    QStringLiteral(":/tunebench/res/Table_Icon_item.bmp"),
};
