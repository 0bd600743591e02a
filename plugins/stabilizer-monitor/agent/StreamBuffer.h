#pragma once

#include <QtGlobal>

#include <memory>

namespace TbxDIS {

// The bytes of one data package of a stream capture.
struct StreamBuffer {
    static constexpr quint32 MAX_SIZE = 2400000;

    std::unique_ptr<unsigned char[]> data;
    qint32 used = 0;
    quint32 capacity = 0;

    // A block of size bytes (at most MAX_SIZE); false, with the "Error" box, when too large or
    // not allocatable (the old block then stays).
    bool Allocate(quint32 size);
    // Appends len bytes; a package that does not fit shows the "Error" box and is dropped.
    bool Append(const unsigned char *bytes, quint32 len);
    qint32 GetSize() const { return used; }
    void Reset() { used = 0; }
};

} // namespace TbxDIS
