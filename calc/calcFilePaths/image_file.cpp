#include "image_file.h"

#include <cstdint>
#include <cstring>

namespace calcfiles {

namespace {

unsigned byte_at(const std::string &bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t big_endian32(const std::string &bytes, std::size_t at)
{
    return std::uint32_t(byte_at(bytes, at)) << 24 | std::uint32_t(byte_at(bytes, at + 1)) << 16 |
           std::uint32_t(byte_at(bytes, at + 2)) << 8 | std::uint32_t(byte_at(bytes, at + 3));
}

std::uint32_t little_endian(const std::string &bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | byte_at(bytes, at + std::size_t(i));
    return value;
}

// From the start of image: segments skipped by their lengths (an embedded thumbnail's markers
// are never read), each scan's entropy-coded data walked to the next marker, until the end of
// image.
bool jpeg_complete(const std::string &bytes)
{
    std::size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (byte_at(bytes, at) != 0xff)
            return false;
        const unsigned marker = byte_at(bytes, at + 1);
        if (marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xd9)
            return true;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { // no length
            at += 2;
            continue;
        }
        if (at + 3 >= bytes.size())
            return false;
        const std::size_t length = byte_at(bytes, at + 2) << 8 | byte_at(bytes, at + 3);
        at += 2 + length;
        if (marker != 0xda)
            continue;
        // Entropy-coded data: 0xff 0x00 is a data byte, 0xff 0xd0..0xd7 a restart marker.
        while (at + 1 < bytes.size()) {
            const unsigned next = byte_at(bytes, at + 1);
            if (byte_at(bytes, at) == 0xff && next != 0x00 && !(next >= 0xd0 && next <= 0xd7) && next != 0xff)
                break;
            ++at;
        }
    }
    return false;
}

// From the signature: chunks skipped by their lengths (and CRCs) until IEND.
bool png_complete(const std::string &bytes)
{
    std::size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const std::uint64_t length = big_endian32(bytes, at);
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0)
            return at + 12 <= bytes.size();
        at += 12 + length;
    }
    return false;
}

// An uncompressed BMP (BI_RGB, BI_BITFIELDS) holds |height| rows of 4-byte aligned pixels from
// its data offset on.
bool bmp_complete(const std::string &bytes)
{
    if (bytes.size() < 34)
        return false;
    const std::uint64_t offset = little_endian(bytes, 10, 4);
    const std::uint32_t header = little_endian(bytes, 14, 4);
    if (header < 40)
        return true; // an OS/2 header: left to the decoder
    const std::int32_t width = std::int32_t(little_endian(bytes, 18, 4));
    const std::int32_t height = std::int32_t(little_endian(bytes, 22, 4));
    const std::uint32_t bits = little_endian(bytes, 28, 2);
    const std::uint32_t compression = little_endian(bytes, 30, 4);
    if (compression != 0 && compression != 3)
        return true;
    const std::uint64_t rowBytes = (std::uint64_t(width < 0 ? -std::int64_t(width) : width) * bits + 31) / 32 * 4;
    const std::uint64_t rows = std::uint64_t(height < 0 ? -std::int64_t(height) : height);
    return offset + rowBytes * rows <= bytes.size();
}

} // namespace

bool image_bytes_complete(const std::string &bytes, const std::string &name, std::string *reason)
{
    bool complete = true;
    if (bytes.size() >= 3 && byte_at(bytes, 0) == 0xff && byte_at(bytes, 1) == 0xd8 && byte_at(bytes, 2) == 0xff)
        complete = jpeg_complete(bytes);
    else if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        complete = png_complete(bytes);
    else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        complete = bmp_complete(bytes);
    if (!complete && reason)
        *reason = name + " is cut short: the image's data end before the image does";
    return complete;
}

FileCheck check_image_file(const std::string &path, std::string *reason)
{
    std::string bytes;
    const FileCheck status = read_regular_file(path, kImageFileBound, bytes, reason);
    if (status != FileCheck::Ok)
        return status;
    return image_bytes_complete(bytes, path, reason) ? FileCheck::Ok : FileCheck::ReadFailed;
}

} // namespace calcfiles
