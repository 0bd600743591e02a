#pragma once

// Vocabulary of the layout-driven register views: names of the layout XML file,
// cell types, page parameters and the item names of data-set groups.

#include <QString>

// Layout file element and attribute names, compared byte for byte.
static constexpr const char TBX_LAYOUT_MODELS[] = "MODELS";            // element
static constexpr const char TBX_LAYOUT_MODEL[] = "MODEL";              // element
static constexpr const char TBX_LAYOUT_CONTROL[] = "CONTROL";          // element
static constexpr const char TBX_LAYOUT_ID[] = "ID";                    // model
static constexpr const char TBX_LAYOUT_ALIAS[] = "ALIAS";              // model
static constexpr const char TBX_LAYOUT_ROWDEF[] = "ROWDEF";            // layout element
static constexpr const char TBX_LAYOUT_COLDEF[] = "COLDEF";            // layout element
static constexpr const char TBX_LAYOUT_MAX_DATASET[] = "MAX_DATASET";  // model
static constexpr const char TBX_LAYOUT_GROUP[] = "GROUP";              // model, edit and check cells
static constexpr const char TBX_LAYOUT_TYPE[] = "TYPE";                // cell
static constexpr const char TBX_LAYOUT_LOCATION[] = "LOCATION";        // cell: "row,column"
static constexpr const char TBX_LAYOUT_STRING[] = "STRING";            // label cell
static constexpr const char TBX_LAYOUT_BIND[] = "BIND";                // edit and check cells
static constexpr const char TBX_LAYOUT_INDEX[] = "INDEX";              // edit and check cells
static constexpr const char TBX_LAYOUT_MIN[] = "MIN";                  // edit cell
static constexpr const char TBX_LAYOUT_MAX[] = "MAX";                  // edit cell
static constexpr const char TBX_LAYOUT_ALLOWEDIT[] = "ALLOWEDIT";      // edit cell
static constexpr const char TBX_LAYOUT_BGCOLOR[] = "BGCOLOR";          // edit cell

// Cell types, compared exactly; the layout model keeps them as kinds 0, 1 and 2.
static const QString TBX_LAYOUT_TYPE_LABEL = QStringLiteral("Label");
static const QString TBX_LAYOUT_TYPE_EDIT = QStringLiteral("Edit");
static const QString TBX_LAYOUT_TYPE_CHECK = QStringLiteral("Check");

// Page parameters (also read by the 3DNR view, except the file name).
static const QString TBX_LAYOUT_PARAM_XML_FILE_NAME = QStringLiteral("xml_file_name");
static const QString TBX_LAYOUT_PARAM_ITEM_PARAM_NUM = QStringLiteral("item_ParamNum");
static const QString TBX_LAYOUT_PARAM_ITEM_ISO = QStringLiteral("item_ISO");
// %1: the group's position in its model, in decimal from 0.
static const QString TBX_LAYOUT_PARAM_SINGLE_ID = QStringLiteral("single_id%1");
static const QString TBX_LAYOUT_PARAM_MULTI_ID = QStringLiteral("multi_id%1");

// First and second item names of a data-set group, indexed by the device platform number.
static constexpr int TBX_LAYOUT_PLATFORM_COUNT = 3;
static const QString TBX_LAYOUT_PARAM_NUM_ITEMS[TBX_LAYOUT_PLATFORM_COUNT] = {
    QStringLiteral("u32ParamNum"),
    QStringLiteral("param_num"),
    QString(),
};
static const QString TBX_LAYOUT_ISO_ITEMS[TBX_LAYOUT_PLATFORM_COUNT] = {
    QStringLiteral("au32ISO"),
    QStringLiteral("iso"),
    QString(),
};

// Page view: an edit cell whose ALLOWEDIT is exactly this text is created disabled.
static const QString TBX_LAYOUT_EDIT_DENIED = QStringLiteral("FALSE");
