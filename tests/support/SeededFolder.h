#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh folder for the tests of the writers, seeded with files before the test takes its
// room away (FullDisk, ReadOnlyFolder).
class SeededFolder
{
public:
    SeededFolder() = default;
    virtual ~SeededFolder() = default;
    SeededFolder(const SeededFolder &) = delete;
    SeededFolder &operator=(const SeededFolder &) = delete;

    bool IsValid() const;
    QString FilePath(const QString &name) const;
    // Writes a file with these bytes while there is room; returns its path.
    QString Place(const QString &name, const QByteArray &bytes);
    // The bytes of a file of the folder.
    QByteArray Read(const QString &name) const;
    // The names of the files in the folder, sorted, apart from the helper's own.
    virtual QStringList Entries() const;
    // From now on no file of the folder can be created or replaced.
    virtual bool Lock() = 0;

protected:
    QString Path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

#include <memory>
#include <vector>

// The folders that take no new file once locked, for a table of writer cases: a full disk
// ("full disk") and a read-only folder ("read-only folder").
struct FolderWithoutRoom {
    const char *name;
    std::unique_ptr<SeededFolder> (*make)();
};
const std::vector<FolderWithoutRoom> &FoldersWithoutRoom();
