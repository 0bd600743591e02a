/*
 * Builds the bytes of LUT and mesh files in memory and hands them to write_file_atomically in one
 * call. Both formats share append_header; they differ in that LUT rows can be padded to a stride
 * while mesh rows are packed. Paths are made absolute and checked for length first, which
 * write_mesh_file expects its caller to have done. The two cell conversions at the end are
 * inverses of each other over indices 0 to 4.
 */
#include "lut_file.h"

#include "atomic_file.h"
#include "last_error.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

namespace stitchtune {

namespace {

// Shifts write the lowest byte first whatever the byte order of the machine: 0x00000110 becomes 10
// 01 00 00.
void append_word(std::string &bytes, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((word >> shift) & 0xFFu));
}

void append_header(std::string &bytes, const point_file_header &header)
{
    const std::uint32_t words[6] = {header.points_per_row, header.rows,  header.cell_index_x,
                                    header.cell_index_y,   header.width, header.height};
    for (std::uint32_t word : words)
        append_word(bytes, word);
    // Six words take 24 bytes, so 76 zero bytes bring the header to its fixed 100.
    bytes.append(kLutHeaderBytes - 6 * 4, '\0');
}

// The bytes of the file; false when the description cannot give them (rows longer than the
// stride, data shorter than its size).
bool lut_file_bytes(const stitch_lut_info &info, std::uint32_t stride, std::string &bytes)
{
    // A point is two 32-bit words, hence 8 bytes. The sums are done in 64 bits so that large
    // counts cannot wrap before they are compared with the stride and the data size.
    const std::uint64_t row_bytes = std::uint64_t(info.points_per_row) * 8u;
    const std::uint64_t rows_bytes = row_bytes * info.rows;
    if (stride != 0 && row_bytes > stride) {
        std::printf("Error lut stride! stride = %u, row = %llu bytes\n", stride,
                    static_cast<unsigned long long>(row_bytes));
        return false;
    }
    // With stride 0 the caller's data_size is taken as it stands; otherwise the size follows from
    // rows and points, and data_size only has to cover it.
    const std::uint64_t data_bytes = stride == 0 ? info.data_size : rows_bytes;
    if ((data_bytes > 0 && !info.data) || (stride != 0 && rows_bytes > info.data_size)) {
        std::printf("Error lut data! size = %u\n", info.data_size);
        return false;
    }
    append_header(bytes, {info.points_per_row, info.rows, info.cell_size_index, info.cell_size_index, info.width,
                          info.height});

    const char *data = reinterpret_cast<const char *>(info.data);
    if (stride == 0) {
        bytes.append(data, data_bytes);
        return true;
    }
    for (std::uint32_t row = 0; row < info.rows; ++row) {
        bytes.append(data + row * row_bytes, row_bytes);
        // The source rows are packed, the written ones are not: 121 points make 968 bytes, and a
        // stride of 976 adds 8 zero bytes. The check above keeps the subtraction from wrapping.
        bytes.append((stride - row_bytes) / 4 * 4, '\0');
    }
    return true;
}

} // namespace

bool absolute_file_name(const char *path, std::string &absolute)
{
    if (!path || std::strlen(path) >= kPathLimit)
        return false;
    std::error_code error;
    absolute = std::filesystem::absolute(path, error).string();
    return !error && absolute.size() < kPathLimit;
}

bool write_lut_file(const char *path, const stitch_lut_info *info, std::uint32_t stride)
{
    std::string absolute;
    if (!absolute_file_name(path, absolute)) {
        std::printf("Error lut file name!\n");
        return false;
    }
    std::string bytes;
    try {
        if (!info || !lut_file_bytes(*info, stride, bytes))
            return false;
    } catch (const std::bad_alloc &) {
        // info cannot be null here: a null pointer returns before anything is allocated.
        std::printf("Error lut buffer! size = %u\n", info->data_size);
        return false;
    }
    std::string reason;
    if (!calcfiles::write_file_atomically(absolute, bytes, &reason)) {
        std::printf("Can not open file! FileName = %s\n", absolute.c_str());
        return false;
    }
    return true;
}

bool write_mesh_file(const std::string &absolute, const point_file_header &header, const std::int32_t *points)
{
    // Counts points, not words; the 64-bit product keeps it from wrapping.
    const std::uint64_t count = std::uint64_t(header.points_per_row) * header.rows;
    if (count > 0 && !points)
        return false;
    std::string bytes;
    try {
        append_header(bytes, header);
        bytes.append(reinterpret_cast<const char *>(points), count * 8u);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return calcfiles::write_file_atomically(absolute, bytes);
}

int cell_size_from_index(int index)
{
    if (index < 0 || index > 4) {
        stitchcommon::set_last_error("configure error: cell_size\n");
        return 16;
    }
    // Each index doubles the cell: index 3 gives 16 << 3 = 128.
    return 16 << index;
}

int cell_index_from_length(int length)
{
    // Only exact lengths match, so 64 gives 2 while 60 falls through to the error.
    for (int index = 0; index <= 4; ++index)
        if (length == (16 << index))
            return index;
    stitchcommon::set_last_error("configure error: cell_length\n");
    return 0;
}

} // namespace stitchtune
