/*
 * Lists a job folder, puts the names in a repeatable order and picks those that fit a pattern,
 * with helpers for the path texts around it. The expected order is list_directory, sort_listing,
 * then select_matching_files, which asks match_file_pattern about one name at a time. The matcher
 * reads the pattern element by element through read_element and moves through the name without
 * ever stepping back. A plain mismatch is result 0 with matched false, whereas a non-zero result
 * ends the whole selection.
 */
#include "pipelines/frame_files.h"

#include "interface/file_names.h"

#include "file_paths.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

namespace panocalib {

namespace {

constexpr int kPatternError = 5;
constexpr int kUnexpected = -1;

enum class Repetition { once, any_count, at_least_once };

// One element of a pattern with its repetition, and where the next element starts.
struct PatternElement {
    // digit_class and any_character take precedence over literal, which stays 0 when either is
    // set.
    bool digit_class = false;
    bool any_character = false;
    char literal = 0;
    Repetition repetition = Repetition::once;
    std::size_t next = 0;
};

// Only the first "[0-9]" is rewritten; a second one stays in the text and is refused at its '['
// once matching gets there.
std::string converted_pattern(const std::string &pattern)
{
    std::string converted = pattern;
    const std::size_t range = converted.find("[0-9]");
    if (range != std::string::npos)
        converted.replace(range, 5, "\\d");
    return converted;
}

// Reads the element at position i (a literal, '.', "\d" or "\." and an optional repetition).
// Returns 0 or the pattern error after its message.
int read_element(const std::string &pattern, std::size_t i, PatternElement &element)
{
    // k runs ahead to the first character not yet consumed and ends up as element.next.
    std::size_t k = i + 1;
    if (pattern[i] == '\\') {
        if (k == pattern.size()) {
            std::cout << "Pattern prematurely ended after '\\': " << pattern << std::endl;
            return kPatternError;
        }
        if (pattern[k] == 'd') {
            element.digit_class = true;
        } else if (pattern[k] == '.') {
            element.literal = '.';
        } else {
            std::cout << "Unrecognised special character: \\" << pattern[k] << " in pattern: " << pattern << std::endl;
            return kPatternError;
        }
        ++k;
    } else if (pattern[i] == '.') {
        element.any_character = true;
    } else {
        element.literal = pattern[i];
    }
    // The '+' after a '*' is consumed here too, so "\d*+" is one element that needs at least one
    // digit.
    if (k < pattern.size() && pattern[k] == '*') {
        ++k;
        element.repetition = Repetition::any_count;
        if (k < pattern.size() && pattern[k] == '+') {
            ++k;
            element.repetition = Repetition::at_least_once;
        }
    } else if (k < pattern.size() && pattern[k] == '+') {
        ++k;
        element.repetition = Repetition::at_least_once;
    }
    // A repeated '.' would swallow the rest of the name, as the matcher never gives characters
    // back. "\." is a literal and may be repeated.
    if (element.any_character && element.repetition != Repetition::once) {
        std::cout << "'.' wildcard not supported with '+' or '*' in pattern: " << pattern << std::endl;
        return kPatternError;
    }
    element.next = k;
    return 0;
}

bool element_matches(const PatternElement &e, char c)
{
    return pattern_element_matches(e.digit_class, e.any_character, e.literal, c);
}

int unexpected_non_match()
{
    std::cout << "Unexpected non match case" << std::endl;
    return kUnexpected;
}

} // namespace

int list_directory(const std::string &folder, std::vector<std::string> &names)
{
    const std::string search = folder + "*";
    // An empty folder means the working directory, although the message below then shows just "*".
    DIR *listing = opendir(folder.empty() ? "." : calcfiles::native_path(folder).c_str());
    if (!listing) {
        std::cout << "Error(" << errno << ") opening " << search << std::endl;
        return 5;
    }
    // The text is copied at once because the entry belongs to the directory stream and may be
    // overwritten by the next read.
    while (const dirent *entry = readdir(listing))
        names.emplace_back(entry->d_name);
    return closedir(listing) == 0 ? 0 : 5;
}

void sort_listing(std::vector<std::string> &names)
{
    std::sort(names.begin(), names.end());
    // Stability is what carries the byte order of the first sort through to names that compare
    // equal here.
    std::stable_sort(names.begin(), names.end(), file_name_less);
}

int select_matching_files(const std::string &pattern, const std::string &folder, const std::vector<std::string> &names,
                          std::vector<const char *> &files, StringPool &pool)
{
    if (!files.empty()) {
        std::cout << "Internal error, file_names should be empty here." << std::endl;
        return -1;
    }
    for (const std::string &name : names) {
        bool matched = false;
        // One name can end the selection: "img" against "img\d" runs out inside the pattern and
        // returns -1.
        if (const int result = match_file_pattern(pattern, name, matched); result != 0)
            return result;
        if (matched) {
            pool.push_back(folder + name);
            // The pointer refers to the string held in pool, so files is usable only while pool
            // keeps that string alive and in place.
            files.push_back(pool.back().c_str());
        }
    }
    return 0;
}

int match_file_pattern(const std::string &pattern, const std::string &name, bool &matched)
{
    const std::string p = converted_pattern(pattern);
    matched = false;
    // i walks the pattern and j the name. For "im[0-9]+\.jpg$" and "im12.jpg", "\d+" takes "12",
    // "\." the dot, and the name ends just as i reaches '$', which is a match.
    std::size_t i = 0, j = 0;
    for (;;) {
        // The end of the name is tested before the next element is read, so a trailing "\d*" is
        // not skipped as empty: "a\d*" against "a" gives -1.
        if (j == name.size()) {
            if (i == p.size() || p[i] == '$') {
                matched = true;
                return 0;
            }
            return unexpected_non_match();
        }
        if (i == p.size())
            return unexpected_non_match();
        const char c = p[i];
        switch (c) {
        case '^':
            // The test is on the position in the name, not in the pattern.
            if (j > 0) {
                std::cout << "Pattern '^' not found at beginning of search." << std::endl
                          << "  Pattern: " << p << std::endl
                          << "  Search: " << name << std::endl;
                return 0;
            }
            if (i + 1 == p.size()) {
                std::cout << "Pattern prematurely ended after '^': " << p << std::endl;
                return kPatternError;
            }
            ++i;
            continue;
        case '$':
            std::cout << "Pattern '$' found before end of search." << std::endl
                      << "  Pattern: " << p << std::endl
                      << "  Search: " << name << std::endl
                      << name[j] << " " << 0 << std::endl;
            return 0;
        case '[':
        case ']':
        case '(':
        case ')':
            std::cout << "Pattern '" << c << "' not supported" << (c == '[' ? " (except one '[0-9]' occurrence)" : "")
                      << "." << std::endl
                      << "  Pattern: " << p << std::endl;
            return kPatternError;
        // read_element consumes a repetition that follows its element, so one is met here only at
        // the start, after '^' or after a complete repetition, as in "a+*".
        case '*':
        case '+':
            std::cout << "Internal logic error with " << c << std::endl;
            return kUnexpected;
        default:
            break;
        }
        PatternElement element;
        if (const int result = read_element(p, i, element); result != 0)
            return result;
        // next lies beyond i, so every pass moves forward in the pattern and the loop must end.
        i = element.next;
        switch (element.repetition) {
        case Repetition::once:
            if (!element_matches(element, name[j]))
                return 0;
            ++j;
            break;
        case Repetition::at_least_once:
            // This only checks that one character fits, without advancing j; the loop below then
            // consumes it with the others.
            if (!element_matches(element, name[j]))
                return 0;
            [[fallthrough]];
        case Repetition::any_count:
            // Takes as much as it can: "\d*1" against "21" uses up both digits and leaves the '1'
            // of the pattern unmatched.
            while (j < name.size() && element_matches(element, name[j]))
                ++j;
            break;
        }
    }
}

bool pattern_element_matches(bool digit_class, bool any_character, char literal, char c)
{
    if (any_character)
        return true;
    if (digit_class)
        return c >= '0' && c <= '9';
    return c == literal;
}

void to_backslashes(std::string &path)
{
    for (char &c : path)
        if (c == '/')
            c = '\\';
}

std::string join_subdirectory(const std::string &base, const std::string &subdirectory)
{
    // Only '\' marks a path that stands alone, so '/' has to be converted beforehand. No separator
    // is inserted: "job" and "cam" give "jobcam".
    if (!subdirectory.empty() && subdirectory[0] == '\\')
        return subdirectory;
    return base + subdirectory;
}

std::string directory_of_path(const std::string &path)
{
    std::string folder = path;
    to_backslashes(folder);
    const std::size_t last = folder.rfind('\\');
    // Keeping the separator lets a file name be appended directly: "a/b/c.jpg" gives "a\b\".
    return last == std::string::npos ? std::string() : folder.substr(0, last + 1);
}

} // namespace panocalib
