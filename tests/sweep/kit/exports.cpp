#include "kit_internal.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>

namespace sweep {

// The qualified name a demangled symbol defines, without its return type, template arguments and
// parameters: "void ns::Fill<std::string>(int)" is "ns::Fill", "std::vector<ns::X>::size() const"
// "std::vector::size".
std::string OwnName(const std::string &symbol)
{
    static const std::string anonymous = "(anonymous namespace)";
    std::string name;
    int depth = 0;
    for (std::size_t at = 0; at < symbol.size(); ++at) {
        const char c = symbol[at];
        if (symbol.compare(at, anonymous.size(), anonymous) == 0) {
            if (depth == 0)
                name += anonymous;
            at += anonymous.size() - 1;
        } else if (depth == 0 && symbol.compare(at, 8, "operator") == 0 &&
                   (at == 0 || symbol[at - 1] == ':' || symbol[at - 1] == ' ')) {
            // An operator's own characters ("operator<<", "operator()") are part of its name.
            std::size_t end = at + 8;
            if (symbol.compare(end, 2, "()") == 0 || symbol.compare(end, 2, "[]") == 0)
                end += 2;
            else
                while (end < symbol.size() && std::string("<>=!+-*/%^&|~,").find(symbol[end]) != std::string::npos)
                    ++end;
            name += symbol.substr(at, end - at);
            at = end - 1;
        } else if (c == '<') {
            ++depth;
        } else if (c == '>') {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (depth == 0 && c == '(') {
            break;
        } else if (depth == 0 && c == ' ' && name.compare(0, 8, "operator") != 0 &&
                   name.find("::operator") == std::string::npos) {
            name.clear(); // what came before was the return type
        } else if (depth == 0) {
            name += c;
        }
    }
    return name;
}

// Names that come from the compiler, the C++ library or the libraries a calculation library
// links, not from the library itself: judged by the symbol's own name, so that a template
// instance of the library's own over a standard type stays the library's.
bool Foreign(const std::string &name)
{
    static const std::regex foreign("^(std::|__gnu_cxx::|__cxxabiv1::|cv::|Eigen::|__asan|__ubsan|__tsan|__odr_asan|"
                                    "_init$|_fini$|_edata$|_end$|__bss_start$|DW\\.ref\\.)");
    return std::regex_search(OwnName(name), foreign);
}

namespace {

bool RunNm(const std::string &arguments, std::vector<std::string> &lines, std::string &error)
{
    const std::string command = std::string(SWEEP_NM) + " " + arguments + " 2>&1";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        error = "cannot run " + command;
        return false;
    }
    std::string text;
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, read);
    const int status = ::pclose(pipe);
    if (status != 0) {
        error = command + " failed: " + text.substr(0, 400);
        return false;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return true;
}

std::string Quoted(const std::string &path) { return "'" + path + "'"; }

// Functions a shared library exports.
std::vector<std::string> SharedEntryPoints(const Library &library, std::string &error)
{
    std::vector<std::string> lines;
    if (!RunNm("-D --defined-only -C --format=posix " + Quoted(library.files.front()), lines, error))
        return {};
    // POSIX format: "<name> <type> <value> [<size>]"; demangled names contain blanks.
    static const std::regex line("^(.*) ([A-Za-z]) [0-9a-fA-F]+( [0-9a-fA-F]*)?$");
    std::vector<std::string> names;
    for (const std::string &text : lines) {
        std::smatch match;
        if (!std::regex_match(text, match, line))
            continue;
        const char type = match[2].str()[0];
        if ((type == 'T' || type == 'W' || type == 'i') && !Foreign(match[1]))
            names.push_back(match[1]);
    }
    return names;
}

// Global functions of the archives and objects of a library that is linked into its users (or is
// headers only) whose definition lies in the library's own folder.
std::vector<std::string> ArchiveEntryPoints(const Library &library, std::string &error)
{
    std::string files;
    for (const std::string &file : library.files)
        files += " " + Quoted(file);
    std::vector<std::string> lines;
    if (!RunNm("-l --defined-only -g -C" + files, lines, error))
        return {};
    // BSD format: "<value> <type> <name>[\t<file>:<line>]".
    static const std::regex line("^[0-9a-fA-F]+ ([A-Za-z]) ([^\t]*)(\t(.*))?$");
    const std::string folder = "/calc/" + library.name + "/";
    std::vector<std::string> names;
    for (const std::string &text : lines) {
        std::smatch match;
        if (!std::regex_match(text, match, line))
            continue;
        const char type = match[1].str()[0];
        const std::string source = match[4];
        if (type != 'T' && type != 'W')
            continue;
        if (source.empty() ? Foreign(match[2]) : source.find(folder) == std::string::npos || source.find("/tests/") != std::string::npos)
            continue;
        names.push_back(match[2]);
    }
    return names;
}

// Erases each ", std::allocator<...>" (with its nested brackets), "std::__cxx11::", "[abi:cxx11]" and
// the blanks, so that a row can spell a signature as the source does.
std::string Normalised(std::string text)
{
    for (std::size_t at; (at = text.find(", std::allocator<")) != std::string::npos;) {
        std::size_t end = at + 17;
        for (int depth = 1; end < text.size() && depth > 0; ++end)
            depth += text[end] == '<' ? 1 : text[end] == '>' ? -1 : 0;
        text.erase(at, end - at);
    }
    for (const std::string noise : {"std::__cxx11::", "[abi:cxx11]", " "})
        for (std::size_t at; (at = text.find(noise)) != std::string::npos;)
            text.erase(at, noise.size());
    return text;
}

std::string BareName(const std::string &symbol)
{
    const std::size_t open = symbol.find('(');
    return open == std::string::npos ? symbol : symbol.substr(0, open);
}

} // namespace

const std::vector<Library> &Libraries()
{
    static const std::vector<Library> libraries = {
#include "sweep_libraries.inc"
    };
    return libraries;
}

std::vector<std::string> EntryPoints(const Library &library, std::string &error)
{
    std::vector<std::string> names = library.kind == "shared" ? SharedEntryPoints(library, error)
                                                              : ArchiveEntryPoints(library, error);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A row names a symbol by its full signature, or by its name alone when no other entry point of
// the library has that name with other parameters.
bool RowNames(const std::string &rowEntry, const std::string &symbol, const std::vector<std::string> &all)
{
    if (rowEntry.find('(') != std::string::npos)
        return Normalised(rowEntry) == Normalised(symbol);
    if (rowEntry != Normalised(BareName(symbol)))
        return false;
    for (const std::string &other : all)
        if (Normalised(BareName(other)) == rowEntry && Normalised(other) != Normalised(symbol))
            return false;
    return true;
}

} // namespace sweep
