#pragma once

#include <QString>
#include <QStringList>

// Defined dynamic symbols of a shared library, demangled, one per entry, as nm reads them.
// A failing nm is reported as a test failure and gives an empty list.
QStringList ExportedSymbols(const QString &library);

// ExportedSymbols without the linker's markers and what sanitizer builds add, sorted: the
// library's own entry points.
QStringList ExportedEntryPoints(const QString &library);
