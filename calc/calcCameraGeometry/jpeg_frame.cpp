/*
 * Walks a JPEG's marker segments from the start, seeking past each body, until the first frame
 * header gives the size, precision and components. Every other way out returns an empty size,
 * though app1 may already be set by then.
 */
#include "jpeg_frame.h"

#include "file_paths.h"
#include "regular_file.h"

#include <cstdint>
#include <fstream>

namespace camgeom {

namespace {

/* Start-of-frame markers: 0xC0 to 0xCF but the Huffman (C4), arithmetic-coding (CC) and JPG (C8)
 * table markers. */
bool IsFrameMarker(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

/* Markers that stand alone, without a length. */
bool StandsAlone(int marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

int BigEndian16(const unsigned char *bytes)
{
    // High byte first: 0x01 0x2C gives 300.
    return (bytes[0] << 8) | bytes[1];
}

constexpr int kApp1 = 0xE1;

} // namespace

JpegFrame ReadJpegFrame(const std::string &path)
{
    JpegFrame frame;
    if (calcfiles::check_regular_file(path, calcfiles::kAnySize) != calcfiles::FileCheck::Ok)
        return frame;
    std::ifstream file(calcfiles::native_path(path), std::ios::binary);
    unsigned char bytes[6];
    if (!file.read(reinterpret_cast<char *>(bytes), 2) || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return frame;
    for (;;) {
        if (file.get() != 0xFF)
            return frame;
        // Starting at 0xFF makes the loop read at least once; eof differs from 0xFF, so a
        // truncated file ends it too.
        int marker = 0xFF;
        while (marker == 0xFF) // fill bytes before the marker's code
            marker = file.get();
        if (marker == std::char_traits<char>::eof() || !file)
            return frame;
        if (StandsAlone(marker))
            continue;
        if (!file.read(reinterpret_cast<char *>(bytes), 2))
            return frame;
        const int length = BigEndian16(bytes);
        if (length < 2 || marker == 0xD9 || marker == 0xDA) // no frame before the image data
            return frame;
        // The length counts its own two bytes, so 16 leaves 14 to skip; the check above keeps this
        // from turning negative and seeking backwards.
        const std::streamoff body = length - 2;
        if (IsFrameMarker(marker)) {
            // Precision, height, width, components.
            if (length < 8 || !file.read(reinterpret_cast<char *>(bytes), 6))
                return frame;
            const int height = BigEndian16(bytes + 1);
            const int width = BigEndian16(bytes + 3);
            // A zero side leaves the size empty, which callers read as no usable frame.
            if (width > 0 && height > 0) {
                frame.size = cv::Size(width, height);
                frame.precision = bytes[0];
                frame.components = bytes[5];
            }
            return frame;
        }
        frame.app1 = frame.app1 || marker == kApp1;
        // A seek past the file's end can succeed; the next get() then fails and ends the walk.
        if (!file.seekg(body, std::ios::cur))
            return frame;
    }
}

} // namespace camgeom
