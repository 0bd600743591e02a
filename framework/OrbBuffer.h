#pragma once

#include <QtGlobal>

#include <cstdlib>

// Heap buffer of count elements of T (C heap, zero-filled). It owns its data:
// copying is not allowed; a move hands the data over and leaves the source empty.
template <typename T>
class OrbBuffer
{
public:
    OrbBuffer() = default;
    // Allocates n zeroed elements; on failure (or n == 0) the buffer stays empty.
    explicit OrbBuffer(quint32 n) { Alloc(n); }
    virtual ~OrbBuffer() { Free(); }

    OrbBuffer(const OrbBuffer &) = delete;
    OrbBuffer &operator=(const OrbBuffer &) = delete;

    OrbBuffer(OrbBuffer &&other) noexcept
        : data(other.data)
        , count(other.count)
    {
        other.data = nullptr;
        other.count = 0;
    }

    OrbBuffer &operator=(OrbBuffer &&other) noexcept
    {
        if (this != &other) {
            Free();
            data = other.data;
            count = other.count;
            other.data = nullptr;
            other.count = 0;
        }
        return *this;
    }

    // Replaces the data by n zeroed elements. The count is set only when the
    // allocation succeeded; returns whether the buffer now holds n elements.
    bool Alloc(quint32 n)
    {
        Free();
        if (n == 0)
            return true;
        data = static_cast<T *>(std::calloc(n, sizeof(T)));
        if (!data)
            return false;
        count = n;
        return true;
    }

    void Free()
    {
        if (data)
            std::free(data);
        data = nullptr;
        count = 0;
    }

    T *data = nullptr;
    quint32 count = 0;
};
