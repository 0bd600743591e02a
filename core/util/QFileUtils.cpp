/*
 * Makes a path absolute against the current folder; the target need not exist.
 */
#include "util/QFileUtils.h"

#include <QDir>

#include <climits>

QFileUtils::QFileUtils() = default;

QFileUtils::~QFileUtils() = default;

bool QFileUtils::PathCanonicalizeEx(QString path, QString &result)
{
    if (path.length() > PATH_MAX)
        return false;
    // An empty path gives the current folder.
    const QString absolute = QDir(path).absolutePath();
    if (absolute.isEmpty())
        return false;
    result = absolute;
    return true;
}
