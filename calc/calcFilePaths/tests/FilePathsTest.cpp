/*
 * Tests path conversion and joining, then opening, renaming and removal on real files. Results are
 * looked up with a plain stat that converts nothing, so the tests see the names that are really on
 * disk. The folders made here are emptied and removed at the end of the tests that use them.
 */
#include "file_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace calcfiles;

namespace {

// A fresh folder below the test's working folder.
std::string make_folder(const std::string &name)
{
    const std::string folder = "paths_" + name + "_" + std::to_string(::getpid());
    ::mkdir(folder.c_str(), 0777);
    return folder;
}

// Deliberately leaves the path unconverted: a backslash stays part of the name. Links are
// followed, so a dangling one counts as missing.
bool exists(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

TEST(FilePaths, NativePathTurnsEveryBackslash)
{
    EXPECT_EQ(native_path(".\\tmp\\Prod_QA_Measures.txt"), "./tmp/Prod_QA_Measures.txt");
    EXPECT_EQ(native_path("a/b\\c"), "a/b/c");
    EXPECT_EQ(native_path(""), "");
}

TEST(FilePaths, JoinAddsOneSeparator)
{
    EXPECT_EQ(join_path("job", "cam1.yuv"), "job/cam1.yuv");
    // The trailing backslash already counts as a separator, so the result holds one '/' and not
    // two.
    EXPECT_EQ(join_path("job\\", "cam1.yuv"), "job/cam1.yuv");
    EXPECT_EQ(join_path("job/", "sub\\cam1.yuv"), "job/sub/cam1.yuv");
    // An empty folder must not add a '/', which would turn a relative name into one below the
    // root.
    EXPECT_EQ(join_path("", "cam1.yuv"), "cam1.yuv");
}

TEST(FilePaths, OpenRenameAndRemoveUseTheNativeForm)
{
    const std::string folder = make_folder("ops");
    const std::string windows = folder + "\\first.txt";
    std::FILE *file = open_file(windows, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("x", file);
    std::fclose(file);
    EXPECT_TRUE(exists(folder + "/first.txt"));
    EXPECT_FALSE(exists(windows)); // no file name with a backslash in it

    EXPECT_TRUE(rename_file(windows, folder + "\\second.txt"));
    EXPECT_TRUE(exists(folder + "/second.txt"));
    EXPECT_TRUE(remove_file(folder + "\\second.txt"));
    EXPECT_FALSE(exists(folder + "/second.txt"));
    // Nothing is left under that name, so a second removal reports failure.
    EXPECT_FALSE(remove_file(folder + "\\second.txt"));
    EXPECT_EQ(open_file(folder + "\\missing.txt", "rb"), nullptr);
    ::rmdir(folder.c_str());
}

// A folder, pipe or device is neither opened, removed, renamed nor replaced.
TEST(FilePaths, SpecialFilesAreLeftAlone)
{
    const std::string folder = make_folder("special");
    const std::string pipe = folder + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string file = folder + "/file.txt";
    std::ofstream(file) << "x";
    // On Linux a pipe opened for reading and writing opens at once, so a nullptr here comes from
    // the refusal of its kind and not from a failed open.
    EXPECT_EQ(open_file(pipe, "r+"), nullptr);
    EXPECT_EQ(open_file("/dev/zero", "rb"), nullptr);
    // The C library's fopen can open a folder for reading on Linux, which is why this needs a
    // refusal of its own.
    EXPECT_EQ(open_file(folder, "rb"), nullptr);
    EXPECT_FALSE(remove_file(pipe));
    EXPECT_FALSE(remove_file("/dev/null"));
    EXPECT_FALSE(rename_file(pipe, folder + "/moved"));
    // A plain rename would replace the pipe with the file, so the target's kind has to be checked
    // as well as the source's.
    EXPECT_FALSE(rename_file(file, pipe));
    EXPECT_FALSE(rename_file(file, "/dev/null"));
    struct stat info;
    EXPECT_TRUE(::stat(pipe.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_TRUE(::stat("/dev/null", &info) == 0 && S_ISCHR(info.st_mode));
    // The refused renames must also leave their source in place.
    EXPECT_TRUE(exists(file));
    ::unlink(pipe.c_str());
    ::unlink(file.c_str());
    ::rmdir(folder.c_str());
}
