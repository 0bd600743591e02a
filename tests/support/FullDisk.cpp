/*
 * Makes writes fail in one of two ways, chosen by m_mounted, which the constructor sets: filling
 * the mounted tmpfs or, without a mount, lowering the process's file-size limit. Release undoes
 * whichever was used, and the destructor calls it before unmounting.
 */
#include "FullDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char kFiller[] = ".filler";
const char kMountOptions[] = "size=256k,mode=0700";

// Writes chunks of the given size until the disk refuses one.
void FillWith(int fd, size_t chunk)
{
    const QByteArray bytes(int(chunk), '\xAA');
    while (::write(fd, bytes.constData(), chunk) > 0) {
    }
}

} // namespace

FullDisk::FullDisk()
{
    if (!IsValid())
        return;
    if (::geteuid() == 0) {
        const QByteArray path = QFile::encodeName(Path());
        m_mounted = ::mount("tmpfs", path.constData(), "tmpfs", 0, kMountOptions) == 0;
    }
}

FullDisk::~FullDisk()
{
    Release();
    if (m_mounted)
        ::umount2(QFile::encodeName(Path()).constData(), MNT_DETACH);
}

bool FullDisk::Fill()
{
    if (m_mounted) {
        const QByteArray filler = QFile::encodeName(FilePath(QLatin1String(kFiller)));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        FillWith(fd, 4096);
        // Single bytes take whatever room a 4096-byte write could not use.
        FillWith(fd, 1);
        // errno is read before close, which may change it.
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    m_savedLimit[0] = limit.rlim_cur;
    m_savedLimit[1] = limit.rlim_max;
    // Otherwise the first write over the limit would end the process by SIGXFSZ instead of failing
    // with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops: an unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = 0;
    m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    return m_limited;
}

void FullDisk::Release()
{
    if (m_limited) {
        rlimit limit {};
        limit.rlim_cur = m_savedLimit[0];
        limit.rlim_max = m_savedLimit[1];
        ::setrlimit(RLIMIT_FSIZE, &limit);
        m_limited = false;
    }
    if (m_mounted)
        QFile::remove(FilePath(QLatin1String(kFiller)));
}

QStringList FullDisk::Entries() const
{
    QStringList names = SeededFolder::Entries();
    names.removeAll(QLatin1String(kFiller));
    return names;
}
