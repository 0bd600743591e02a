/*
 * Finds the photographs to read, and turns debug pictures into files below a fixed folder relative
 * to the working directory. A path given to get_files_name becomes a list of files: a folder is
 * searched for one extension, a regular file stands for itself. A debug picture travels as one
 * EncodedDebugImage from encoding to writing to reporting, in that order, so a failure met early
 * is carried along as text and printed at the end instead of being thrown.
 */
#include "calib_files.h"

#include "camera_calib_steps.h"
#include "jpeg_codec.h"

#include "atomic_file.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace camgeom {

namespace {

constexpr char kDebugFolder[] = "tmp";

// A plain suffix comparison without regard to case: "a.JPG" matches ".jpg". The name must be
// longer than the extension, so a file called just ".jpg" is no match, and the step back from the
// name's end stays inside the string.
bool HasExtension(const std::string &name, const std::string &extension)
{
    if (name.size() <= extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(), name.end() - static_cast<long>(extension.size()),
                      [](char a, char b) {
                          // std::tolower is undefined for negative values, which a char above 127
                          // can have, hence the casts.
                          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                      });
}

/* An extension cv::imencode encodes as JPEG. */
bool IsJpegExtension(const std::string &extension)
{
    std::string lower = extension;
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == ".jpg" || lower == ".jpeg" || lower == ".jpe";
}

std::string JoinPath(const std::string &folder, const std::string &name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

/* The regular files of a folder with the extension, by name. */
std::vector<std::string> MatchingNames(const std::string &folder, const std::string &extension)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw: a folder that cannot be opened gives an empty list, and
    // an error while advancing ends the loop with the names gathered so far.
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Kept apart from ec, so that an entry whose type cannot be read is skipped without ending
        // the loop.
        std::error_code typeError;
        if (HasExtension(name, extension) && fs::is_regular_file(it->path(), typeError))
            names.push_back(name);
    }
    // Directory order is unspecified; sorting makes the order of the photographs repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

/* The extension of the file a path names ("" when it has none). */
std::string Extension(const std::string &name)
{
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "set.1/photo" has no extension,
    // "tmp/a.b.png" has ".png".
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : name.substr(dot);
}

} // namespace

std::string LastPathComponent(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolderOrFile(const std::string &path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return fs::is_directory(status) || fs::is_regular_file(status);
}

std::string CoverageImageName(const std::string &imageDir)
{
    // Trailing slashes would leave an empty last component: "photos/set1//" becomes
    // "tmp/set1.png". A lone "/" is kept by the size test, and like an empty path it falls back to
    // "coverage".
    std::string trimmed = imageDir;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    std::string name = LastPathComponent(trimmed);
    if (name.empty())
        name = "coverage";
    return std::string(kDebugFolder) + "/" + name + ".png";
}

bool IsJpegDebugImage(const std::string &name)
{
    return IsJpegExtension(Extension(name));
}

EncodedDebugImage EncodeDebugImage(const std::string &name, const cv::Mat &image)
{
    EncodedDebugImage encoded;
    encoded.name = name;
    const std::string extension = Extension(name);
    // When EncodeJpegBgr declines the image, control falls through to cv::imencode, which encodes
    // the JPEG instead.
    if (IsJpegExtension(extension) && EncodeJpegBgr(image, encoded.bytes)) {
        encoded.encoded = true;
        return encoded;
    }
    try {
        encoded.encoded = cv::imencode(extension, image, encoded.bytes);
    } catch (const cv::Exception &e) {
        encoded.failure = e.what();
    }
    return encoded;
}

bool WriteEncodedDebugImage(const EncodedDebugImage &image)
{
    std::error_code ec;
    fs::create_directories(kDebugFolder, ec);
    if (!image.encoded)
        return false;
    return calcfiles::write_file_atomically(image.name, std::string(image.bytes.begin(), image.bytes.end()));
}

void ReportDebugImage(const EncodedDebugImage &image, bool written)
{
    if (!image.failure.empty())
        printf("%s\n", image.failure.c_str());
    if (!written)
        printf("Warning: cannot write the debug image %s.\n", image.name.c_str());
}

} // namespace camgeom

extern "C" {

// The extension filters only a folder's entries; a single file is taken whatever its name. A path
// that names nothing returns 0 with an empty list, while a folder without matches returns 4.
int get_files_name(const std::string &path, const std::string &extension, std::vector<std::string> &files)
{
    files.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        for (const std::string &name : camgeom::MatchingNames(path, extension))
            files.push_back(camgeom::JoinPath(path, name));
        if (files.empty()) {
            printf("No  %s files in current directory:%s !\n", extension.c_str(), path.c_str());
            return 4;
        }
    } else if (fs::is_regular_file(status)) {
        files.push_back(path);
    } else if (fs::exists(status)) { // a pipe, a device or a socket holds no photographs
        printf("%s is neither a directory nor a regular %s file!\n", path.c_str(), extension.c_str());
        return 4;
    }
    return 0;
}

int get_file_log_name(const std::string &path, std::string &name)
{
    name = std::string(camgeom::kDebugFolder) + "/" + camgeom::LastPathComponent(path);
    return 0;
}

} // extern "C"
