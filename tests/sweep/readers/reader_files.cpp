/*
 * Finds the source files whose text calls the bounded read and compares that list with what the
 * sweep's rows claim in Row::reads. ReadsUserFiles judges one file by a text search and keeps the
 * verdict for the life of the process. ReaderFiles walks folders with it, and Unswept and
 * Ungrouped take claimed files or grouped folders away from that walk, while NamedNonReaders goes
 * from the rows back to the tree. Paths are compared as exact strings, so a row has to spell a
 * file as the walk does, relative to root.
 */
#include "reader_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace sweep::readers {

namespace {

namespace fs = std::filesystem;

// The search runs over raw text, so the qualified name counts wherever it stands in the file, in a
// comment too.
const std::regex &ReadMarker()
{
    // Explain and NamingFile only word a message about a file: they read nothing.
    static const std::regex marker(
        R"(TbxBoundedRead::(?!Explain\b|NamingFile\b)|calcfiles::(read|open|check)_regular_file\b)");
    return marker;
}

bool SourceFile(const fs::path &path)
{
    // The comparison is case-sensitive, and extension() gives the last suffix with its dot:
    // "a.tar.h" counts as ".h".
    static const std::vector<std::string> suffixes{".cpp", ".cc", ".cxx", ".h", ".hpp", ".inl"};
    return std::find(suffixes.begin(), suffixes.end(), path.extension().string()) != suffixes.end();
}

bool LeftOut(const fs::path &relative)
{
    // Whole path components are compared, so a folder named "testsuite" stays in while "tests" is
    // left out at any depth.
    for (const fs::path &part : relative)
        if (part == "tests" || part == "bench" || part == "testkit" || part == "fuzz")
            return true;
    // The stem covers the header and the source of the bounded read alike.
    return relative.parent_path() == "core/util" && relative.stem() == "TbxBoundedRead";
}

} // namespace

// Each file is read once a process: the checks of a group ask of the same files again (the
// group's folders, every folder, the files its rows name), and the tree does not change meanwhile.
bool ReadsUserFiles(const std::string &root, const std::string &path)
{
    // The key is the path joined to root, so the same relative path under two roots has two
    // entries.
    static std::map<std::string, bool> known;
    const fs::path file = fs::path(root) / path;
    const auto found = known.find(file.string());
    if (found != known.end())
        return found->second;
    // A path that is missing or is a folder stays false, which is how NamedNonReaders comes to
    // report a misspelt entry of a row.
    bool reads = false;
    if (fs::is_regular_file(file)) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        reads = std::regex_search(text.str(), ReadMarker());
    }
    known.emplace(file.string(), reads);
    return reads;
}

std::vector<std::string> ReaderFiles(const std::string &root, const std::vector<std::string> &folders)
{
    std::vector<std::string> files;
    for (const std::string &folder : folders) {
        // A folder that does not exist adds nothing; the iterator below would throw on it.
        if (!fs::is_directory(fs::path(root) / folder))
            continue;
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(fs::path(root) / folder)) {
            const fs::path relative = fs::relative(entry.path(), root);
            if (entry.is_regular_file() && SourceFile(entry.path()) && !LeftOut(relative) &&
                ReadsUserFiles(root, relative.string()))
                files.push_back(relative.string());
        }
    }
    // Directory iteration has no set order, so the sort is what makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Unswept(const std::string &root, const std::vector<std::string> &folders,
                                 const std::vector<Row> &rows)
{
    std::set<std::string> claimed;
    for (const Row &row : rows)
        claimed.insert(row.reads.begin(), row.reads.end());
    std::vector<std::string> unswept;
    for (const std::string &file : ReaderFiles(root, folders))
        if (!claimed.count(file))
            unswept.push_back(file);
    return unswept;
}

std::vector<std::string> NamedNonReaders(const std::string &root, const std::vector<Row> &rows)
{
    std::vector<std::string> named;
    for (const Row &row : rows)
        for (const std::string &file : row.reads)
            if (!ReadsUserFiles(root, file))
                named.push_back(row.entry + ": " + file);
    return named;
}

std::vector<std::string> Ungrouped(const std::string &root, const std::vector<std::string> &scanned,
                                   const std::vector<std::string> &grouped)
{
    std::vector<std::string> outside;
    for (const std::string &file : ReaderFiles(root, scanned)) {
        bool inGroup = false;
        // The added slash keeps "plugins/raw" from claiming "plugins/raw-tools/a.cpp"; rfind from
        // position 0 tests for a prefix.
        for (const std::string &folder : grouped)
            inGroup = inGroup || file.rfind(folder + "/", 0) == 0;
        if (!inGroup)
            outside.push_back(file);
    }
    return outside;
}

} // namespace sweep::readers
