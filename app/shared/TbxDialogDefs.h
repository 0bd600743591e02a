#pragma once

// Constants of single dialogs: every including module keeps its own copy.

#include "comm/TbxProtocol.h"

#include <QString>

// Connection dialog and start-up guide: connection kinds, compared exactly with
// the name a discovered back-end reports.
static const QString TBX_CONN_KIND_NETWORK = QLatin1String(TbxProtocol::BACKEND_NETWORK);
static const QString TBX_CONN_KIND_SERIAL_PORT = QLatin1String(TbxProtocol::BACKEND_SERIAL_PORT);
static const QString TBX_CONN_KIND_UVC = QStringLiteral("UVC");
// Separator between host and port of a remembered network address.
static const QString TBX_NETWORK_ADDRESS_SEPARATOR = QStringLiteral(":");

// Start-up guide and new-table dialog: extension cut off template file names.
static const QString TBX_TEMPLATE_EXTENSION = QStringLiteral(".xml");

// Binary parameter image import and export.
static const QString TBX_BIN_FILE_SUFFIX = QStringLiteral(".bin");
static const QString TBX_BIN_FILE_FILTER = QStringLiteral("Binary Files (*.bin);;All Files (*.*)");
// Default export name; %1: the loaded table's device full name.
static const QString TBX_BIN_EXPORT_NAME = QStringLiteral("binary_data_%1.bin");
