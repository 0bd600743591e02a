/*
 * Builds the bin, content, logs and tmp folders by appending a fixed suffix to one root text, so
 * their getters return empty texts until one of the two init calls has succeeded. The last path
 * alone is usable from the start, as "./".
 */
#include "util/PathManager.h"

#include <QCoreApplication>
#include <QDir>

PathManager PathManager::instance;

PathManager::PathManager()
    : m_lastPath(QStringLiteral("./"))
    , m_separator(QLatin1Char('/'))
    , m_separatorText(QStringLiteral("/"))
    , m_binSuffix(QStringLiteral("bin/"))
    , m_contentSuffix(QStringLiteral("content/"))
    , m_logsSuffix(QStringLiteral("logs/"))
    , m_tmpSuffix(QStringLiteral("tmp/"))
{
}

PathManager::~PathManager() = default;

PathManager *PathManager::GetInstance()
{
    return &instance;
}

bool PathManager::InitPaths()
{
    const QString exePath = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    const int last = exePath.lastIndexOf(m_separator);
    if (last < 0)
        return false;
    // Keeps the separator itself: "/opt/app/tbx" gives "/opt/app/".
    return InitPathsAt(exePath.left(last + 1));
}

bool PathManager::InitPathsAt(const QString &rootFolder)
{
    if (rootFolder.isEmpty())
        return false;
    m_rootPath = QDir::toNativeSeparators(rootFolder);
    if (!m_rootPath.endsWith(m_separator))
        m_rootPath += m_separator;
    m_binPath = m_rootPath + m_binSuffix;
    m_contentPath = m_rootPath + m_contentSuffix;
    m_logsPath = m_rootPath + m_logsSuffix;
    m_tmpPath = m_rootPath + m_tmpSuffix;

    // Only tmp/ is created; the other paths are texts that may name folders that do not exist.
    if (!QDir(m_tmpPath).exists())
        QDir().mkpath(m_tmpPath);
    return true;
}

void PathManager::SaveLastPath(QString path)
{
    path = QDir::toNativeSeparators(path);
    // Only the part up to the last separator is kept, so a folder must come with a trailing one:
    // "/a/b/" stays whole, "/a/b" records "/a/".
    const int last = path.lastIndexOf(m_separatorText);
    if (last < 0)
        m_lastPath = QStringLiteral(".") + m_separatorText;
    else
        m_lastPath = path.left(last + 1);
}
