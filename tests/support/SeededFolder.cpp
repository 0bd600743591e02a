/*
 * Keeps test files in a temporary folder that is removed with the object; names are resolved
 * against that folder.
 */
#include "SeededFolder.h"

#include <QDir>
#include <QFile>

bool SeededFolder::IsValid() const
{
    return m_folder.isValid();
}

QString SeededFolder::FilePath(const QString &name) const
{
    return m_folder.filePath(name);
}

QString SeededFolder::Place(const QString &name, const QByteArray &bytes)
{
    const QString path = FilePath(name);
    // WriteOnly also truncates, so placing a name again replaces its old bytes.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray SeededFolder::Read(const QString &name) const
{
    QFile file(FilePath(name));
    // A file that cannot be opened gives the same result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList SeededFolder::Entries() const
{
    return QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
