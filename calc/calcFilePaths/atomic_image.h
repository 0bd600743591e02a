#pragma once

// Images written whole or not at all: OpenCV encodes into memory and the bytes go through
// write_file_atomically. Header only, so that calcFilePaths itself needs no OpenCV; the
// libraries that include it link opencv_imgcodecs.

#include "atomic_file.h"
#include "file_paths.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <exception>
#include <string>
#include <vector>

namespace calcfiles {

// The encoding the file name's extension names (".bmp", ".png", ".jpg", ...), with the
// encoder's parameters, written to path. On failure (an empty image, an extension OpenCV
// cannot encode, a write that fails) the result is false and path is left as it was.
inline bool write_image_atomically(const std::string &path, const cv::Mat &image,
                                   const std::vector<int> &params = std::vector<int>(),
                                   std::string *reason = nullptr)
{
    const std::string native = native_path(path);
    const std::size_t dot = native.find_last_of('.');
    const std::size_t slash = native.find_last_of('/');
    if (image.empty() || dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        if (reason)
            *reason = "no image or no extension to encode it by";
        return false;
    }
    std::vector<unsigned char> bytes;
    try {
        if (!cv::imencode(native.substr(dot), image, bytes, params)) {
            if (reason)
                *reason = "the image cannot be encoded";
            return false;
        }
    } catch (const std::exception &e) {
        if (reason)
            *reason = e.what();
        return false;
    }
    return write_file_atomically(native, std::string(bytes.begin(), bytes.end()), reason);
}

} // namespace calcfiles
