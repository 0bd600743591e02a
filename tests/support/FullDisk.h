#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A folder whose disk is full. As root it is a small tmpfs of its own, filled to the last
// byte; elsewhere the process's file-size limit drops to zero, so every write of a byte
// fails as it does on a full disk (EFBIG in place of ENOSPC). Files placed before Fill()
// keep their bytes; the limit comes back and the mount goes on destruction.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool IsValid() const;
    QString FilePath(const QString &name) const;
    // Writes a file with these bytes while there is room; returns its path.
    QString Place(const QString &name, const QByteArray &bytes);
    // From now on no write finds room.
    bool Fill();
    // Room again (the limit restored, the filler removed).
    void Release();
    // The bytes of a file of the folder, read while the disk is full.
    QByteArray Read(const QString &name) const;
    // The names in the folder, apart from the filler.
    QStringList Entries() const;

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    unsigned long long m_savedLimit[2] = {0, 0};
};
