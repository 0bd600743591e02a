#pragma once

// Groups and keys of the main program's settings in the default settings file
// (read and written under "/<group>/<key>").

#include <QString>

// Stored truth values of the yes/no settings; only exactly "1" counts as true.
static const QString TBX_INI_TRUE = QStringLiteral("1");
static const QString TBX_INI_FALSE = QStringLiteral("0");

// Connection settings.
static const QString TBX_INI_GROUP_COMMUNICATION = QStringLiteral("Communication");
// Index of the chosen connection type (discovered back-ends in discovery order); default "0".
static const QString TBX_INI_KEY_COMM_WAY = QStringLiteral("CommWay");
// Prefix of the remembered network addresses NetworkSet0 .. NetworkSet19, each "host:port".
static const QString TBX_INI_KEY_NETWORK_SET = QStringLiteral("NetworkSet");
// Index of the chosen serial port; written on connect, not read back.
static const QString TBX_INI_KEY_SERIAL_PORT = QStringLiteral("SerialPort");
// The serial port last used, as listed or as typed (a device name or path).
static const QString TBX_INI_KEY_SERIAL_PORT_NAME = QStringLiteral("SerialPortName");
// Index of the chosen USB video device; written on connect, not read back.
static const QString TBX_INI_KEY_UVC_DEVICE = QStringLiteral("UvcDevice");
// Whether the network address is remembered; default "0".
static const QString TBX_INI_KEY_REMEMBER = QStringLiteral("Remember");
// Not a key: the hardware identifier of the board's USB video device.
static const QString TBX_UVC_DEVICE_ID = QStringLiteral("VID_1D6B&PID_0102&MI_00");

// General settings.
static const QString TBX_INI_GROUP_GENERAL = QStringLiteral("General");
// Whether the start-up guide is shown at start; default "1".
static const QString TBX_INI_KEY_SHOW_GUIDE_DLG = QStringLiteral("ShowGuideDlg");
// Index of the last chosen table template; default "-1" (no selection).
static const QString TBX_INI_KEY_TEMP_SEL = QStringLiteral("TempSel");
// Index of the last chosen chip; default "-1".
static const QString TBX_INI_KEY_CHIP_SEL = QStringLiteral("ChipSel");

// Read options, one group per connection back-end: "Action" + "." + back-end index.
static const QString TBX_INI_GROUP_ACTION = QStringLiteral("Action");
// Read the board's data when a new table is created while connected; default "1".
static const QString TBX_INI_KEY_AUTO_READ = QStringLiteral("AutoRead");
// Read a page's data when switching to another page while connected; default "1".
static const QString TBX_INI_KEY_PAGE_READ = QStringLiteral("PageRead");
