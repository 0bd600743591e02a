/*
 * Redirects the standard output to a temporary file; Finish puts it back, reads the file and
 * repeats its bytes on the real output. g_capturing admits one owner, and m_saved >= 0 marks an
 * active redirection.
 */
#include "util/TbxStdoutCapture.h"

#include <QStringList>

#include <unistd.h>

#include <atomic>
#include <vector>

namespace {

std::atomic<bool> g_capturing{false};

} // namespace

TbxStdoutCapture::TbxStdoutCapture()
{
    m_owner = !g_capturing.exchange(true);
    if (!m_owner)
        return;
    // Text buffered before the capture must reach the old output, or it would land in the file.
    std::fflush(stdout);
    m_file = std::tmpfile();
    m_saved = m_file ? dup(STDOUT_FILENO) : -1;
    if (m_saved < 0 || dup2(fileno(m_file), STDOUT_FILENO) < 0) {
        if (m_saved >= 0)
            close(m_saved);
        m_saved = -1;
    }
}

TbxStdoutCapture::~TbxStdoutCapture()
{
    Finish();
    if (m_file)
        std::fclose(m_file);
    // Cleared last, once the output is restored, so that no new capture starts on a redirected
    // descriptor.
    if (m_owner)
        g_capturing = false;
}

QString TbxStdoutCapture::Finish()
{
    if (m_saved < 0)
        return QString();
    std::fflush(stdout);
    dup2(m_saved, STDOUT_FILENO);
    close(m_saved);
    m_saved = -1;
    std::vector<char> bytes;
    // Both descriptors share one file offset, which the writes left at the end.
    std::rewind(m_file);
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), m_file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    if (!bytes.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
    }
    return QString::fromLocal8Bit(bytes.data(), int(bytes.size()));
}

QString TbxStdoutCapture::LastReason(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        QString reason = line->trimmed();
        if (reason.isEmpty())
            continue;
        if (reason.startsWith(QLatin1String("Error: ")))
            reason.remove(0, 7);
        return reason;
    }
    return QString();
}
