/*
 * Takes write access away from the temporary folder in one of two ways, chosen by the effective
 * user, and notes in a flag which one Unlock() has to undo.
 */
#include "ReadOnlyFolder.h"

#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Runs before the base class removes the temporary folder, which needs it writable.
    Unlock();
}

bool ReadOnlyFolder::Lock()
{
    const QByteArray path = QFile::encodeName(Path());
    if (::geteuid() == 0) {
        m_mounted = ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0;
        // Linux ignores the read-only flag while a bind mount is being made, so a second call
        // remounts it; if that fails, Unlock() clears m_mounted and Lock() returns false.
        if (m_mounted && ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            Unlock();
        return m_mounted;
    }
    m_protected = QFile::setPermissions(Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return m_protected;
}

void ReadOnlyFolder::Unlock()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(Path()).constData(), MNT_DETACH);
    if (m_protected)
        QFile::setPermissions(Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_mounted = m_protected = false;
}
