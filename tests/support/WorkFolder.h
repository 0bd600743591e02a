#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh current folder for one test, so that "./Config.ini" and other relative files
// start absent; the previous current folder comes back on destruction.
class WorkFolder
{
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    bool IsValid() const;
    QString Path() const;
    // The path of name inside the folder.
    QString FilePath(const QString &name) const;

private:
    QTemporaryDir m_folder;
    QString m_previous;
};
