#include "OrbPlatform.h"

QString OrbPlatform::JoinPath(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    const bool aSlash = a.endsWith(QLatin1Char('/'));
    const bool bSlash = b.startsWith(QLatin1Char('/'));
    if (aSlash && bSlash)
        return a + b.mid(1);
    if (aSlash || bSlash)
        return a + b;
    return a + QLatin1Char('/') + b;
}

QString OrbPlatform::LibrarySuffix()
{
    return QStringLiteral(".so");
}

QString OrbPlatform::LibraryFileName(const QString &windowsName)
{
    const int slash = windowsName.lastIndexOf(QLatin1Char('/'));
    const QString folder = windowsName.left(slash + 1);
    QString base = windowsName.mid(slash + 1);
    if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        base.chop(4);
    return folder + QStringLiteral("lib") + base + LibrarySuffix();
}
