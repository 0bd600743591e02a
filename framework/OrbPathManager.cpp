#include "OrbPathManager.h"

#include <QCoreApplication>
#include <QDir>

namespace {
OrbPathManager g_pathManager;
}

OrbPathManager::OrbPathManager()
    : base(QDir::currentPath() + QLatin1Char('/'))
{
}

OrbPathManager::~OrbPathManager() = default;

OrbPathManager *OrbPathManager::getInstance()
{
    return &g_pathManager;
}

QString OrbPathManager::getPath(const QString &name)
{
    base = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString path = base + name + QLatin1Char('/');
    QDir().mkpath(path);
    return path;
}

QList<QFileInfo> OrbPathManager::GetFileList(QString folder)
{
    const QDir dir(folder);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    QList<QFileInfo> result = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, order);
    // Folders reached through links are not entered, so a link cycle cannot recurse.
    const QList<QFileInfo> folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, order);
    for (const QFileInfo &sub : folders)
        result += GetFileList(sub.absoluteFilePath());
    return result;
}
