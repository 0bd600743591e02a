#pragma once

#include "TbxCoreExport.h"

#include <QString>

class TBXCORE_EXPORT QFileUtils
{
public:
    QFileUtils();
    ~QFileUtils();

    // The absolute form of path (links not resolved); false for a path longer
    // than PATH_MAX characters or an empty result.
    static bool PathCanonicalizeEx(QString path, QString &result);
};
