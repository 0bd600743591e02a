#pragma once

#include "TbxCoreExport.h"

#include <QByteArray>
#include <QString>

// A pass over a table's raw bytes, before any element tree is built, that finds a definition
// with more members than any may hold. Definitions are the elements three levels below the
// root inside its DEFINITIONS element (root > DEFINITIONS > MACRO_DEF... > definition).
// Comments, CDATA sections, processing instructions and quoted attribute values are skipped;
// malformed input is left for the parser to report.
namespace TbxXmlPreScan {

struct Oversized {
    bool found = false;
    QString id; // the definition's ID attribute, entities decoded
};

TBXCORE_EXPORT Oversized FindOversizedDefinition(const QByteArray &bytes, quint64 memberLimit);

} // namespace TbxXmlPreScan
