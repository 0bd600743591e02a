/*
 * Cuts a run of packages into parts of at most max bytes, holding one package at a time and
 * calling the maker for the next only when the last is used up.
 */
#include "EmulatorPackageStream.h"

#include "BoardEmulator.h"

#include <utility>

EmulatorPackageStream::EmulatorPackageStream(quint32 sent, Maker make, bool drop, bool sums)
    : m_sent(sent)
    , m_make(std::move(make))
    , m_drop(drop)
    , m_sums(sums)
{
}

QByteArray EmulatorPackageStream::Next(int max)
{
    if (m_offset >= m_package.size()) {
        m_package.clear();
        m_offset = 0;
        // Checked before m_next moves on, so a call without room skips no package.
        if (m_next >= m_sent || max <= 0)
            return QByteArray();
        const QByteArray data = m_make(m_next++);
        m_package.reserve(data.size() + 8);
        // With sums, 10 data bytes give a length of 14 and a package of 18 bytes. Even empty data
        // yields a length, so an empty part can stand for the end.
        BoardEmulator::AppendU32(m_package, quint32(data.size()) + 4);
        m_package.append(data);
        if (m_sums)
            BoardEmulator::AppendU32(m_package, BoardEmulator::ByteSum(data));
    }
    const int n = qMin(max, m_package.size() - m_offset);
    const QByteArray part = m_offset == 0 && n == m_package.size() ? m_package : m_package.mid(m_offset, n);
    m_offset += n;
    return part;
}

bool EmulatorPackageStream::DropAtEnd() const { return m_drop; }
