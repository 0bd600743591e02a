#pragma once

// Names of the UI manager's named events used by the main program.

#include <QString>

static const QString TBX_EVENT_CHIP_REFRESH = QStringLiteral("CHIP_Refresh");
static const QString TBX_EVENT_TOOLBAR_REFRESH = QStringLiteral("ToolBar_Refresh");
static const QString TBX_EVENT_MAINWINDOW_REFRESH = QStringLiteral("MainWindow_Refresh");
static const QString TBX_EVENT_DDIC_REG_COMM_TYPE = QStringLiteral("DDIC_REG_COMM_TYPE");
static const QString TBX_EVENT_PLUGIN_REFRESH = QStringLiteral("PLUGIN_Refresh");
