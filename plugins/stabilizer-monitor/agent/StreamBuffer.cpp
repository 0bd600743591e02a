/*
 * Holds received bytes in one fixed block that is filled from the front and never grows. Allocate
 * sets its size, and Append checks the room left before it moves the fill mark, so a refused
 * package leaves the mark where it was.
 */
#include "agent/StreamBuffer.h"

#include "boundscheck.h"
#include "util/TbxMessageBox.h"

#include <new>

namespace TbxDIS {

namespace {

void ShowBufferError(const QString &text) { TbxMessageBox::Error(QStringLiteral("Error"), text); }

} // namespace

bool StreamBuffer::Allocate(quint32 size)
{
    if (size > MAX_SIZE) {
        ShowBufferError(QStringLiteral("The stream buffer cannot be larger than %1 bytes.").arg(MAX_SIZE));
        return false;
    }
    // Size 0 still gets one byte, so data is not null. A failed allocation gives null instead of
    // throwing, and then the old block is released too.
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[size ? size : 1]);
    if (!block) {
        data.reset();
        capacity = 0;
        used = 0;
        ShowBufferError(QStringLiteral("Failed to allocate the stream buffer of %1 bytes.").arg(size));
        return false;
    }
    data = std::move(block);
    capacity = size;
    used = 0;
    return true;
}

bool StreamBuffer::Append(const unsigned char *bytes, quint32 len)
{
    if (len == 0)
        return true;
    // With 2400000 bytes of capacity and 2399000 used, room is 1000, and memcpy_s refuses a
    // package of 1200.
    const quint32 room = quint32(used) < capacity ? capacity - quint32(used) : 0;
    if (!data || !bytes || memcpy_s(data.get() + used, room, bytes, len) != 0) {
        ShowBufferError(QStringLiteral("The received package of %1 bytes does not fit into the stream buffer "
                                       "(%2 bytes left).")
                            .arg(len)
                            .arg(room));
        return false;
    }
    used += qint32(len);
    return true;
}

} // namespace TbxDIS
