#pragma once

// Texts of the Tbx table files and the table template folder. A template is
// <application folder>/Templates/<chip>/<template>.xml.

#include <QString>
#include <QStringList>

// Name filter of the dialogs that open and save Tbx tables.
static const QString TBX_TABLE_FILE_FILTER = QStringLiteral("Tbx Table Data File (*.xml)");
// Module of the register pages (type 1) shown with the layout-driven page view.
static const QString TBX_MODULE_REG_NG = QStringLiteral("REG_NG");
// Unused name of the communication module.
static const QString TBX_COMM_MODULE_NAME = QStringLiteral("Communication Tunebench");
// Folder of the table templates under the application folder.
static const QString TBX_TEMPLATES_FOLDER = QStringLiteral("Templates");
// Extension of table files and table templates.
static const QString TBX_TABLE_FILE_EXTENSION = QStringLiteral(".xml");
// Prefixes with which chip code names begin.
static const QStringList TBX_CHIP_NAME_PREFIXES = {QStringLiteral("KV"), QStringLiteral("CHIP")};
