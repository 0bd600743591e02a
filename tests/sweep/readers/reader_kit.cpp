#include "reader_kit.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace sweep::readers {

namespace {

namespace fs = std::filesystem;

const std::regex &ReadMarker()
{
    static const std::regex marker(R"(TbxBoundedRead::|calcfiles::(read|open|check)_regular_file\b)");
    return marker;
}

bool SourceFile(const fs::path &path)
{
    static const std::vector<std::string> suffixes{".cpp", ".cc", ".cxx", ".h", ".hpp", ".inl"};
    return std::find(suffixes.begin(), suffixes.end(), path.extension().string()) != suffixes.end();
}

bool LeftOut(const fs::path &relative)
{
    for (const fs::path &part : relative)
        if (part == "tests" || part == "bench" || part == "testkit" || part == "fuzz")
            return true;
    return relative.parent_path() == "core/util" && relative.stem() == "TbxBoundedRead";
}

} // namespace

QApplication &Application()
{
    static int argc = 1;
    static char name[] = "tunebench_sweep";
    static char *argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> application;
    if (!application)
        application = std::make_unique<QApplication>(argc, argv);
    return *application;
}

bool ReadsUserFiles(const std::string &path)
{
    std::ifstream in(fs::path(SWEEP_SOURCE_ROOT) / path);
    std::ostringstream text;
    text << in.rdbuf();
    return in.is_open() && std::regex_search(text.str(), ReadMarker());
}

std::vector<std::string> ReaderFiles(const std::vector<std::string> &folders)
{
    const fs::path root(SWEEP_SOURCE_ROOT);
    std::vector<std::string> files;
    for (const std::string &folder : folders) {
        if (!fs::is_directory(root / folder))
            continue;
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path relative = fs::relative(entry.path(), root);
            if (entry.is_regular_file() && SourceFile(entry.path()) && !LeftOut(relative) &&
                ReadsUserFiles(relative.string()))
                files.push_back(relative.string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace sweep::readers
