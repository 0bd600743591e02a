/*
 * Runs the check, the whole read and the stream opening over the same set of paths and expects the
 * same verdict from all three. Kinds builds the files on disk and removes them when a test ends.
 * The cases cover a readable file, a missing one, an empty path, a folder, a pipe, a device and a
 * file beyond the bound.
 */
#include "regular_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace calcfiles;

namespace {

// 1048576 bytes, the number expected in the text of the size refusal.
constexpr std::uint64_t kBound = 1 << 20;

// A fresh folder below the test's working folder with one file of each kind.
struct Kinds
{
    // Members are initialised in the order they are declared, so folder has to stay ahead of the
    // paths built from it.
    std::string folder = "regular_" + std::to_string(::getpid());
    std::string text = folder + "/table.txt";
    std::string fifo = folder + "/pipe";
    std::string sparse = folder + "/sparse.bin";

    Kinds()
    {
        ::mkdir(folder.c_str(), 0777);
        std::ofstream(text) << "width 800\n";
        ::mkfifo(fifo.c_str(), 0666);
        const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // Gives the file a size of 3 GiB (3221225472 bytes) without writing data. The cast comes
        // before the shift, as 3 << 30 does not fit an int.
        EXPECT_EQ(::ftruncate(fd, off_t(3) << 30), 0);
        ::close(fd);
    }
    // The files go first, because rmdir removes only an empty folder.
    ~Kinds()
    {
        std::remove(text.c_str());
        std::remove(fifo.c_str());
        std::remove(sparse.c_str());
        ::rmdir(folder.c_str());
    }
};

} // namespace

TEST(RegularFile, OnlyARegularFileWithinTheBoundIsRead)
{
    const Kinds kinds;
    const struct
    {
        std::string path;
        FileCheck expected;
        // Only the beginning of the reason is compared, so the system's own error text after the
        // path does not matter.
        std::string reason;
    } cases[] = {
        {kinds.text, FileCheck::Ok, ""},
        {kinds.folder + "\\table.txt", FileCheck::Ok, ""},
        {kinds.folder + "/missing.txt", FileCheck::CannotOpen, "cannot open " + kinds.folder + "/missing.txt"},
        {"", FileCheck::CannotOpen, "cannot open "},
        {kinds.folder, FileCheck::NotRegular, kinds.folder + " is not a regular file"},
        {kinds.fifo, FileCheck::NotRegular, kinds.fifo + " is not a regular file"},
        {"/dev/zero", FileCheck::NotRegular, "/dev/zero is not a regular file"},
        {kinds.sparse, FileCheck::TooLarge, kinds.sparse + " is larger than 1048576 bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        EXPECT_EQ(check_regular_file(c.path, kBound, &reason), c.expected);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);

        std::string bytes = "kept";
        reason.clear();
        EXPECT_EQ(read_regular_file(c.path, kBound, bytes, &reason), c.expected);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
        // The earlier content must survive each refusal and be replaced, not appended to, on
        // success.
        EXPECT_EQ(bytes, c.expected == FileCheck::Ok ? "width 800\n" : "kept");

        reason.clear();
        // A non-null start value, never used as a stream, shows that a refusal really sets file to
        // nullptr.
        std::FILE *file = reinterpret_cast<std::FILE *>(&reason);
        EXPECT_EQ(open_regular_file(c.path, kBound, file, &reason), c.expected);
        EXPECT_EQ(file != nullptr, c.expected == FileCheck::Ok);
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
        if (file) {
            char line[32] = {};
            EXPECT_NE(std::fgets(line, sizeof line, file), nullptr);
            EXPECT_STREQ(line, "width 800\n");
            std::fclose(file);
        }
    }
}

TEST(RegularFile, TheBoundIsInclusive)
{
    const Kinds kinds;
    std::string bytes;
    // "width 800" and its newline make 10 bytes: a bound of 10 admits the file and 9 refuses it.
    EXPECT_EQ(read_regular_file(kinds.text, 10, bytes), FileCheck::Ok);
    EXPECT_EQ(bytes, "width 800\n");
    EXPECT_EQ(read_regular_file(kinds.text, 9, bytes), FileCheck::TooLarge);
    // Checked but not read, so the 3 GiB are never loaded.
    EXPECT_EQ(check_regular_file(kinds.sparse, kAnySize), FileCheck::Ok);
}
