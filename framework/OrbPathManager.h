#pragma once

#include "OrbExport.h"

#include <QFileInfo>
#include <QList>
#include <QString>

// Folders below the application folder and recursive file listings.
class ORB_FRAMEWORK_EXPORT OrbPathManager
{
public:
    OrbPathManager();
    virtual ~OrbPathManager();

    static OrbPathManager *getInstance();

    // Sets base to the application folder and returns base + name + "/",
    // creating that folder (and its parents) on the way.
    QString getPath(const QString &name);

    // Every plain file below folder, depth first: a folder's own files before
    // those of its sub-folders. Symbolic links are neither listed nor entered.
    QList<QFileInfo> GetFileList(QString folder);

    // Folder prefix ending in "/": the current folder until the first getPath,
    // then the application folder.
    QString base;
};
