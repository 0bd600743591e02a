#pragma once

#include <QString>

// Folder names below the application folder (every including unit has its own copy).
static const QString ORB_FOLDER_DATA = QStringLiteral("data");
static const QString ORB_FOLDER_COMPONENTS = QStringLiteral("components");
static const QString ORB_FOLDER_PLUGINS = QStringLiteral("Plugins");
static const QString ORB_FOLDER_LOGS = QStringLiteral("logs");
static const QString ORB_FOLDER_CONF = QStringLiteral("conf");
static const QString ORB_FOLDER_TEMP = QStringLiteral("temp");
static const QString ORB_FOLDER_OUT = QStringLiteral("out");

// Names of the UI manager's named events.
static const QString ORB_EVENT_CHIP_REFRESH = QStringLiteral("CHIP_Refresh");
static const QString ORB_EVENT_TOOLBAR_REFRESH = QStringLiteral("ToolBar_Refresh");
static const QString ORB_EVENT_MAINWINDOW_REFRESH = QStringLiteral("MainWindow_Refresh");
static const QString ORB_EVENT_DDIC_REG_COMM_TYPE = QStringLiteral("DDIC_REG_COMM_TYPE");
static const QString ORB_EVENT_PLUGIN_REFRESH = QStringLiteral("PLUGIN_Refresh");

// Framework logger names.
static const QString ORB_LOGGER_SYSTEM = QStringLiteral("System");
static const QString ORB_LOGGER_COMMUNICATION = QStringLiteral("Communication");
