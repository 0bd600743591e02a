#pragma once

#include "TbxCoreExport.h"

#include <QChar>
#include <QString>

// Process-wide record of the application folders and of the folder last chosen
// in a file dialog. Every folder text ends with the separator.
class TBXCORE_EXPORT PathManager
{
public:
    PathManager();
    virtual ~PathManager();

    static PathManager *GetInstance();
    static PathManager instance;

    // Derives the folders from the executable's path and creates tmp/.
    bool InitPaths();
    // The same folders under rootFolder instead of the executable's folder.
    bool InitPathsAt(const QString &rootFolder);
    // Records the folder part of path; "./" when path holds no separator.
    void SaveLastPath(QString path);

    QString GetRootPath() const { return m_rootPath; }
    QString GetBinPath() const { return m_binPath; }
    QString GetContentPath() const { return m_contentPath; }
    QString GetLogsPath() const { return m_logsPath; }
    QString GetTmpPath() const { return m_tmpPath; }
    QString GetLastPath() const { return m_lastPath; }

private:
    QString m_rootPath;
    QString m_binPath;
    QString m_contentPath;
    QString m_logsPath;
    QString m_tmpPath;
    QString m_lastPath;
    QChar m_separator;
    const QString m_separatorText;
    const QString m_binSuffix;
    const QString m_contentSuffix;
    const QString m_logsSuffix;
    const QString m_tmpSuffix;
};
