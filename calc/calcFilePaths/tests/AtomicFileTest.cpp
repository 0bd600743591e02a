/*
 * Tests that a file is replaced as a whole or not at all, both by write_file_atomically and by the
 * AtomicFile stream. Each test works in its own folder below the working folder. Besides the
 * target's content they count the folder's entries, which shows whether a temporary file was left
 * beside the target. Failures are provoked by FileSizeLimit, by missing folders and by targets
 * that are not regular files.
 */
#include "atomic_file.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace calcfiles;
using calcfiles::test_support::FileSizeLimit;

namespace {

// The process id keeps runs that share a working folder apart. The folder is not removed
// afterwards.
std::string make_folder(const std::string &name)
{
    const std::string folder = "atomic_" + name + "_" + std::to_string(::getpid());
    ::mkdir(folder.c_str(), 0777);
    return folder;
}

// Binary mode keeps carriage returns and zero bytes as they are. A file that cannot be opened
// reads as an empty string.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts what the folder holds apart from "." and "..", so a leftover under any name shows up. A
// folder that cannot be opened counts as 0.
int entries(const std::string &folder)
{
    int count = 0;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (dirent *entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                ++count;
        ::closedir(dir);
    }
    return count;
}

} // namespace

TEST(AtomicFile, WritesNewAndReplacesExistingFiles)
{
    const std::string folder = make_folder("write");
    const std::string path = folder + "/rig.cal";
    ASSERT_TRUE(write_file_atomically(path, "first\r\n"));
    EXPECT_EQ(read_file(path), "first\r\n");
    ::chmod(path.c_str(), 0640);
    // The backslash path must reach the same file as path does. The length 11 (6 + 1 + 4) is given
    // because a plain literal would end at the zero byte.
    ASSERT_TRUE(write_file_atomically(folder + "\\rig.cal", std::string("second\0line", 11)));
    EXPECT_EQ(read_file(path), std::string("second\0line", 11));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mode set by chmod above has to survive the replacement, although the content is new.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(folder), 1); // no temporary file left
}

TEST(AtomicFile, FailedWriteKeepsTheOldFile)
{
    const std::string folder = make_folder("full");
    const std::string path = folder + "/rig.cal";
    ASSERT_TRUE(write_file_atomically(path, "old contents"));
    std::string reason;
    {
        // 4096 bytes cannot fit under a limit of 16. The inner scope lifts the limit again before
        // the results are examined.
        FileSizeLimit limit(16);
        EXPECT_FALSE(write_file_atomically(path, std::string(4096, 'x'), &reason));
    }
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(read_file(path), "old contents");
    EXPECT_EQ(entries(folder), 1);
}

TEST(AtomicFile, RefusesPathsThatCannotBeWritten)
{
    const std::string folder = make_folder("refuse");
    EXPECT_FALSE(write_file_atomically(folder + "/no/such/folder/rig.cal", "x"));
    // The folder exists and is empty, so the entry count of 0 below also shows that nothing was
    // put into it.
    EXPECT_FALSE(write_file_atomically(folder, "x")); // a folder is not replaced by a file
    EXPECT_EQ(entries(folder), 0);
    // Nor a pipe (its reader would get a file instead) or a device.
    const std::string pipe = folder + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(write_file_atomically(pipe, "x"));
    struct stat kept;
    // The return value alone would not show a replaced pipe, so the kind of the entry is examined
    // as well.
    EXPECT_TRUE(::stat(pipe.c_str(), &kept) == 0 && S_ISFIFO(kept.st_mode));
    EXPECT_FALSE(write_file_atomically("/dev/null", "x"));
    EXPECT_EQ(entries(folder), 1);
}

TEST(AtomicFile, StreamReplacesTheTargetOnlyOnCommit)
{
    const std::string folder = make_folder("stream");
    const std::string path = folder + "/mask.yuv";
    ASSERT_TRUE(write_file_atomically(path, "old"));
    {
        // First half: the object goes out of scope without a commit, and both the old content and
        // the single entry must remain.
        AtomicFile file;
        ASSERT_TRUE(file.open(path));
        ASSERT_NE(file.stream(), nullptr);
        std::fputs("abandoned", file.stream());
        EXPECT_EQ(read_file(path), "old"); // not committed: dropped with the object
    }
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(entries(folder), 1);

    AtomicFile file;
    ASSERT_TRUE(file.open(path));
    // Output through the raw stream and through write must land in the same file in call order,
    // giving "new contents".
    std::fputs("new ", file.stream());
    EXPECT_TRUE(file.write("contents"));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(file.stream(), nullptr);
    EXPECT_EQ(read_file(path), "new contents");
    EXPECT_EQ(entries(folder), 1);
    // The first commit closed the stream, so a second one has nothing to commit and must report
    // failure.
    EXPECT_FALSE(file.commit()); // nothing open any more
}

TEST(AtomicFile, StreamThatHitsTheSizeLimitFailsToCommit)
{
    const std::string folder = make_folder("stream_full");
    const std::string path = folder + "/mesh.bin";
    ASSERT_TRUE(write_file_atomically(path, "old"));
    std::string reason;
    {
        FileSizeLimit limit(1024);
        AtomicFile file;
        ASSERT_TRUE(file.open(path));
        // The result is not examined here, because the rule under test is that commit refuses once
        // output was lost. 64 KiB is far above the limit of 1024 bytes.
        file.write(std::string(64 * 1024, 'x'));
        EXPECT_FALSE(file.commit(&reason));
    }
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(entries(folder), 1);

    AtomicFile unopened;
    // A failed open must leave no stream behind, so callers can rely on stream() being null.
    EXPECT_FALSE(unopened.open(folder + "/no/such/folder/mesh.bin", &reason));
    EXPECT_EQ(unopened.stream(), nullptr);
}
