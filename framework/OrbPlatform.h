#pragma once

#include "OrbExport.h"

#include <QString>

// Small platform helpers: path joining and shared-library file names.
class ORB_FRAMEWORK_EXPORT OrbPlatform
{
public:
    // Joins two path pieces with exactly one "/" between them.
    static QString JoinPath(const QString &a, const QString &b);
    // The file suffix of a loadable shared library (".so").
    static QString LibrarySuffix();
    // Maps a Windows library name ("calcMeshShading.dll") to the Linux file name
    // ("libcalcMeshShading.so"); a leading folder part is kept.
    static QString LibraryFileName(const QString &windowsName);
};
