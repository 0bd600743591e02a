// Frame listings, the file name patterns that select frames from them, and the job's path texts.

#include "../interface/InterfaceTestSupport.h"

#include "pipelines/frame_files.h"

#include "file_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace panocalib;

// The result is compared in every row, but matched only where the result is 0, so its value in
// rows with -1 or 5 is a mere filler.
struct PatternCase {
    const char *pattern;
    const char *name;
    int result;
    bool matched;
    const char *message; // a part of the console text, "" for none
};

TEST(FrameFiles, PatternCases)
{
    // The matcher rewrites "[0-9]" as "\d" before it compares, which is why the console text
    // expected below shows ^c1_\d*.jpg$ for this pattern.
    const char *frames = "^c1_[0-9]*.jpg$";
    // A plain mismatch gives 0 with matched false, while a name or pattern that runs out too early
    // gives -1. With the frames pattern, "c1_1.png" fails at 'p' against 'j' and gives 0, but
    // "c1_1" ends while ".jpg" is still due and gives -1. Malformed or unsupported patterns give
    // 5, apart from a leading '*', which gives -1.
    const PatternCase cases[] = {
        {frames, "c1_0.jpg", 0, true, ""},
        {frames, "c1_12.jpg", 0, true, ""},
        {frames, "c1_.jpg", 0, true, ""},
        {frames, "c1_1xjpg", 0, true, ""}, // '.' is any character
        {frames, "C1_1.jpg", 0, false, ""},
        {frames, "c2_1.jpg", 0, false, ""},
        {frames, "c1_1.png", 0, false, ""},
        {frames, ".", 0, false, ""},
        {frames, "..", 0, false, ""},
        {frames, "c1_12.jpgx", 0, false, "Pattern '$' found before end of search.\n  Pattern: ^c1_\\d*.jpg$\n"
                                          "  Search: c1_12.jpgx\nx 0\n"},
        {frames, "c1_1", -1, false, "Unexpected non match case\n"},
        {"^c1_\\d*\\.jpg$", "c1_1xjpg", 0, false, ""},
        {"^c1_\\d*\\.jpg$", "c1_1.jpg", 0, true, ""},
        {"^x\\d*$", "x1", 0, true, ""},
        {"^x\\d*$", "x12", 0, true, ""},
        {"^x\\d*$", "x", -1, false, "Unexpected non match case\n"},
        {"^ab*", "ab", 0, true, ""},
        {"^ab*", "abbb", 0, true, ""},
        {"^ab*", "abc", -1, false, "Unexpected non match case\n"},
        {"a*a", "aa", -1, false, "Unexpected non match case\n"}, // no characters given back
        {"^ab+c", "ac", 0, false, ""},
        {"^ab*+c", "abbc", 0, true, ""},
        {"^ab*+c", "ac", 0, false, ""}, // "*+" is '+'
        {"x^y", "xy", 0, false, "Pattern '^' not found at beginning of search.\n  Pattern: x^y\n  Search: xy\n"},
        {"^", "x", 5, false, "Pattern prematurely ended after '^': ^\n"},
        {"x\\", "xy", 5, false, "Pattern prematurely ended after '\\': x\\\n"},
        {"x\\w", "xy", 5, false, "Unrecognised special character: \\w in pattern: x\\w\n"},
        {"x.*", "xy", 5, false, "'.' wildcard not supported with '+' or '*' in pattern: x.*\n"},
        {"x.+", "xy", 5, false, "'.' wildcard not supported with '+' or '*' in pattern: x.+\n"},
        {"*x", "xy", -1, false, "Internal logic error with *\n"},
        {"x(y)", "xy", 5, false, "Pattern '(' not supported.\n  Pattern: x(y)\n"},
        {"x]", "xy", 5, false, "Pattern ']' not supported.\n"},
        // The second "[0-9]" stays and fails, but only where matching reaches it.
        {"^[0-9]_[0-9]$", "1_2", 5, false, "Pattern '[' not supported (except one '[0-9]' occurrence).\n"
                                           "  Pattern: ^\\d_[0-9]$\n"},
        {"^[0-9]_[0-9]$", "x_2", 0, false, ""},
    };
    for (const PatternCase &c : cases) {
        // Starts as the opposite of the expected value, so that a matcher which returns 0 without
        // setting it fails the row.
        bool matched = !c.matched;
        int result = 0;
        const std::string console =
            panotest::console_of([&] { result = match_file_pattern(c.pattern, c.name, matched); });
        EXPECT_EQ(result, c.result) << c.pattern << " " << c.name;
        if (result == 0) {
            EXPECT_EQ(matched, c.matched) << c.pattern << " " << c.name;
        }
        // An empty message demands a silent console; it does not mean that the output goes
        // unchecked.
        if (*c.message) {
            EXPECT_NE(console.find(c.message), std::string::npos) << c.pattern << " " << c.name << ": " << console;
        } else {
            EXPECT_EQ(console, "") << c.pattern << " " << c.name;
        }
    }
}

TEST(FrameFiles, ElementTest)
{
    // The first flag asks for a digit and the second accepts any character; with either set, the
    // pattern character no longer counts. So 'a' with the digit flag accepts '7' but refuses 'a'
    // itself. With both flags off the characters must be equal, including their case.
    EXPECT_TRUE(pattern_element_matches(false, true, 'a', 'z'));
    EXPECT_TRUE(pattern_element_matches(true, false, 'a', '7'));
    EXPECT_FALSE(pattern_element_matches(true, false, 'a', 'a'));
    EXPECT_TRUE(pattern_element_matches(false, false, 'a', 'a'));
    EXPECT_FALSE(pattern_element_matches(false, false, 'a', 'A'));
}

TEST(FrameFiles, PathTexts)
{
    // The directory keeps its closing separator, so a file name can be appended directly, and
    // slashes come back as backslashes. A bare file name gives an empty text.
    EXPECT_EQ(directory_of_path("C:/a/b.yml"), "C:\\a\\");
    EXPECT_EQ(directory_of_path("b.yml"), "");
    EXPECT_EQ(directory_of_path("D:\\x\\y/z.txt"), "D:\\x\\y\\");
    EXPECT_EQ(join_subdirectory("D:\\frames\\", "set1\\"), "D:\\frames\\set1\\");
    // A subdirectory that begins with a backslash replaces the base folder instead of being
    // appended to it.
    EXPECT_EQ(join_subdirectory("D:\\frames\\", "\\other\\"), "\\other\\");
    EXPECT_EQ(join_subdirectory("D:\\frames\\", ""), "D:\\frames\\");
    std::string path = "a/b\\c/";
    to_backslashes(path);
    EXPECT_EQ(path, "a\\b\\c\\");
}

// A folder of frames listed, sorted and selected: the selected paths keep the folder text as
// given, the frames come in name order with digits compared as characters.
TEST(FrameFiles, ListsSortsAndSelectsFrames)
{
    const panotest::TestFolder folder;
    for (const char *name : {"frame_2.jpg", "frame_10.jpg", "Frame_1.jpg", "frame_1.jpg", "notes.txt"})
        std::ofstream(std::filesystem::path(folder.folder()) / name) << "x";
    std::filesystem::create_directory(std::filesystem::path(folder.folder()) / "sub");

    // The folder text needs its closing separator here, because the selected paths below are this
    // text followed directly by the file name.
    std::string text = folder.folder() + "/";
    to_backslashes(text);
    std::vector<std::string> names;
    ASSERT_EQ(list_directory(text, names), 0);
    EXPECT_EQ(names.size(), 8u); // ".", "..", the sub-folder and five files
    EXPECT_NE(std::find(names.begin(), names.end(), ".."), names.end());
    sort_listing(names);
    // Works on a copy, since the selection below still needs the full listing. The length limit
    // drops ".", ".." and "sub" (1 to 3 characters), while the shortest file name, "notes.txt",
    // has 9.
    std::vector<std::string> frames(names.begin(), names.end());
    frames.erase(std::remove_if(frames.begin(), frames.end(), [](const std::string &n) { return n.size() < 5; }),
                 frames.end());
    // Upper case sorts before lower case, so "Frame_1.jpg" leads. "frame_10.jpg" precedes
    // "frame_2.jpg" because '1' is compared with '2' before the lengths matter.
    EXPECT_EQ(frames, (std::vector<std::string>{"Frame_1.jpg", "frame_1.jpg", "frame_10.jpg", "frame_2.jpg",
                                                "notes.txt"}));

    StringPool pool;
    std::vector<const char *> files;
    // Matching is case-sensitive, so "Frame_1.jpg" is left out and three of the five files remain,
    // in the order of the sorted listing.
    ASSERT_EQ(select_matching_files("^frame_[0-9]+\\.jpg$", text, names, files, pool), 0);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(std::string(files[0]), text + "frame_1.jpg");
    EXPECT_EQ(std::string(files[2]), text + "frame_2.jpg");
    // The selected text holds backslashes, so it passes through native_path before the stream
    // opens it.
    EXPECT_TRUE(std::ifstream(calcfiles::native_path(files[1])).good());

    // A frame list that is not empty, and a matcher error that ends the selection.
    EXPECT_NE(panotest::console_of([&] { EXPECT_EQ(select_matching_files("x", text, names, files, pool), -1); })
                  .find("Internal error, file_names should be empty here."),
              std::string::npos);
    // "a1" matches and is stored; "a" ends where a digit is still due, which gives -1 and stops
    // the loop before "a2". Paths stored before the error stay in the list, so a caller has to
    // look at the return value and not at the list alone.
    std::vector<const char *> partial;
    EXPECT_EQ(select_matching_files("^a\\d", "d\\", {"a1", "a", "a2"}, partial, pool), -1);
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(std::string(partial[0]), "d\\a1");
}

TEST(FrameFiles, MissingFolder)
{
    // The list starts with an entry to show that a failed listing neither clears nor extends it.
    std::vector<std::string> names = {"kept"};
    const std::string console = panotest::console_of([&] { EXPECT_EQ(list_directory("\\no\\such\\folder\\", names), 5); });
    EXPECT_EQ(console, "Error(2) opening \\no\\such\\folder\\*\n");
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

} // namespace
