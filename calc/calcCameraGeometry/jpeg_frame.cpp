#include "jpeg_frame.h"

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
    return (bytes[0] << 8) | bytes[1];
}

} // namespace

cv::Size JpegFrameSize(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char bytes[7];
    if (!file.read(reinterpret_cast<char *>(bytes), 2) || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return cv::Size();
    for (;;) {
        if (file.get() != 0xFF)
            return cv::Size();
        int marker = 0xFF;
        while (marker == 0xFF) // fill bytes before the marker's code
            marker = file.get();
        if (marker == std::char_traits<char>::eof() || !file)
            return cv::Size();
        if (StandsAlone(marker))
            continue;
        if (!file.read(reinterpret_cast<char *>(bytes), 2))
            return cv::Size();
        const int length = BigEndian16(bytes);
        if (length < 2 || marker == 0xD9 || marker == 0xDA) // no frame before the image data
            return cv::Size();
        if (IsFrameMarker(marker)) {
            // Precision, height, width.
            if (length < 7 || !file.read(reinterpret_cast<char *>(bytes), 5))
                return cv::Size();
            const int height = BigEndian16(bytes + 1);
            const int width = BigEndian16(bytes + 3);
            return width > 0 && height > 0 ? cv::Size(width, height) : cv::Size();
        }
        if (!file.seekg(length - 2, std::ios::cur))
            return cv::Size();
    }
}

} // namespace camgeom
