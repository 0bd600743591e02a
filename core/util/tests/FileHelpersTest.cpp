/*
 * Checks the file wrappers and path helpers against real files in a temporary directory. The
 * helpers below put bytes on disk and read them back through plain QFile, so what a wrapper did is
 * judged apart from the wrapper itself. One table of seek steps drives both QFileEx and QTextFile;
 * the other tests cover reading, writing, resizing, line handling, path cleaning and the failure
 * texts of TbxBoundedRead. Failure cases also check what is left in the output arguments, as the
 * helpers differ there: ReadLine and ReadString empty the text, while PathCanonicalizeEx and
 * ReadText keep the old value.
 */
#include "util/QFileEx.h"
#include "util/TbxBoundedRead.h"
#include "util/QFileUtils.h"
#include "util/QTextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Returns the path even when the file could not be opened; the caller's own Open then reports the
// failure. WriteOnly truncates, so a second call with the same name replaces the old content.
QString makeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Opens its own handle, so it sees only what a writer has already flushed or closed. An unreadable
// file and an empty one both give an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end. The expected
// value is the position after the step, which for a refused seek is the position before it.
struct SeekStep {
    qint64 offset;
    quint32 origin;
    qint64 expected;
};

struct SeekCase {
    const char *name;
    std::vector<SeekStep> steps;
};

// Position arithmetic shared by both wrappers, on a 100-byte file.
const std::vector<SeekCase> &commonSeekCases()
{
    // Traced: 10 then +5 from current gives 15; -3 from the end gives 100 - 3 = 97; from 1, -3
    // would land on -2, so the position stays 1. LLONG_MAX added to the size 100 does not fit a
    // qint64, so the position stays 5.
    static const std::vector<SeekCase> cases = {
        {"begin then current", {{10, 0, 10}, {5, 1, 15}}},
        {"from end", {{-3, 2, 97}}},
        {"before start refused", {{1, 0, 1}, {-3, 1, 1}}},
        {"before start from begin refused", {{20, 0, 20}, {-1, 0, 20}}},
        {"end uses size at open", {{0, 2, 100}, {-100, 2, 0}}},
        {"overflow refused", {{5, 0, 5}, {LLONG_MAX, 2, 5}}},
    };
    return cases;
}

// The path must name a 100-byte file, since the table's expected positions rest on that size.
// ASSERT_TRUE leaves only this function, so a failed open here does not stop the calling test.
template <typename Wrapper>
void runSeekCases(const QString &path)
{
    for (const SeekCase &c : commonSeekCases()) {
        // A new wrapper for each case starts at position 0, while the steps inside one case build
        // on each other.
        Wrapper file;
        ASSERT_TRUE(file.Open(path, QIODevice::ReadOnly));
        for (const SeekStep &step : c.steps)
            EXPECT_EQ(file.Seek(step.offset, step.origin), step.expected) << c.name;
    }
}

TEST(QFileEx, SeekCases)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, QStringLiteral("data.bin"), QByteArray(100, 'x'));
    runSeekCases<QFileEx>(path);
    runSeekCases<QTextFile>(path);

    // An unknown origin counts from the current position in QFileEx and is ignored by QTextFile.
    QFileEx binary;
    ASSERT_TRUE(binary.Open(path, QIODevice::ReadOnly));
    binary.Seek(10, 0);
    EXPECT_EQ(binary.Seek(5, 7), 15);
    QTextFile text;
    ASSERT_TRUE(text.Open(path, QIODevice::ReadOnly));
    text.Seek(10, 0);
    EXPECT_EQ(text.Seek(5, 3), 10);
}

TEST(QFileEx, ReadWriteResizeAndFailedOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.bin"));
    QFileEx file;
    // ReadOnly does not create a missing file, so this open fails; the same object is then opened
    // on another path, which ReadWrite creates.
    EXPECT_FALSE(file.Open(dir.filePath(QStringLiteral("missing.bin")), QIODevice::ReadOnly));
    ASSERT_TRUE(file.Open(path, QIODevice::ReadWrite));
    EXPECT_EQ(file.Write("abcdef", 6), 6);
    // The write left the position at 6, the end of the data; without going back the read would
    // find nothing.
    ASSERT_TRUE(file.SeekToBegin());
    char buffer[8] = {};
    // Asking for 8 bytes when 6 are left returns the count actually read.
    EXPECT_EQ(file.Read(buffer, 8), 6);
    EXPECT_EQ(QByteArray(buffer, 6), QByteArray("abcdef"));
    EXPECT_TRUE(file.Resize(3));
    file.Close();
    EXPECT_EQ(readFile(path), QByteArray("abc"));

    QFileEx readOnly;
    ASSERT_TRUE(readOnly.Open(path, QIODevice::ReadOnly));
    EXPECT_EQ(readOnly.Write("z", 1), -1);
}

TEST(QTextFile, ReadLineSkipsUpToFourEmptyLines)
{
    struct Case {
        const char *content;
        bool found;
        const char *line;
    };
    // The limit is four empty lines in one call: four line ends before "abc" still find it, five
    // give false although text follows.
    const Case cases[] = {
        {"abc\n", true, "abc"},
        {"\n\n\nabc\n", true, "abc"},
        {"\n\n\n\nabc", true, "abc"},
        {"\n\n\n\n\nabc\n", false, ""},
        {"\r\n\r\nabc\r\ndef", true, "abc"},
        {"", false, ""},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = makeFile(dir, QStringLiteral("lines.txt"), QByteArray(c.content));
        QTextFile file;
        ASSERT_TRUE(file.Open(path, QIODevice::ReadOnly));
        // The old text shows that a failed ReadLine empties its argument instead of leaving it.
        QString line = QStringLiteral("stale");
        EXPECT_EQ(file.ReadLine(line), c.found) << c.content;
        EXPECT_EQ(line, QString::fromUtf8(c.line)) << c.content;
    }

    // "\r\n" counts as one line end and is stripped, so the second call skips one empty line and
    // returns "second".
    const QString path = makeFile(dir, QStringLiteral("two.txt"), "first\r\n\r\nsecond\n");
    QTextFile file;
    ASSERT_TRUE(file.Open(path, QIODevice::ReadOnly));
    QString line;
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("first"));
    ASSERT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("second"));
    EXPECT_FALSE(file.ReadLine(line));
}

TEST(QTextFile, WriteLineBytesAndReadString)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QTextFile file;
    ASSERT_TRUE(file.Open(path, QIODevice::WriteOnly));
    // Writing "ab" puts six bytes on disk: the text, then "\n", "\r\n" and "\n".
    file.WriteLine(QStringLiteral("ab"));
    EXPECT_EQ(readFile(path), QByteArray("ab\n\r\n\n")); // flushed before Close
    // WriteString adds no line end; the accented letter becomes two UTF-8 bytes, so three bytes
    // follow the first six.
    file.WriteString(QStringLiteral("\u00e9x"));
    file.Close();
    EXPECT_EQ(readFile(path), QByteArray("ab\n\r\n\n\xc3\xa9x"));

    QTextFile reader;
    ASSERT_TRUE(reader.Open(path, QIODevice::ReadOnly));
    QString all;
    EXPECT_TRUE(reader.ReadString(all));
    EXPECT_EQ(all, QStringLiteral("ab\n\r\n\n\u00e9x"));
    EXPECT_FALSE(reader.ReadString(all));
    EXPECT_TRUE(all.isEmpty());
    EXPECT_TRUE(reader.SeekToEnd());
    // A seek of 0 from the current position reports where the file stands: 9 counts bytes, while
    // the text has 8 characters.
    EXPECT_EQ(reader.Seek(0, 1), 9);
}

// A path longer than PATH_MAX is refused and the result kept. A relative path is joined to the
// current directory, and "." and ".." are folded by text alone: the paths used here are not
// created first.
TEST(QFileUtils, PathCanonicalizeEx)
{
    QString result = QStringLiteral("unchanged");
    EXPECT_FALSE(QFileUtils::PathCanonicalizeEx(QString(PATH_MAX + 1, QLatin1Char('a')), result));
    EXPECT_EQ(result, QStringLiteral("unchanged"));

    ASSERT_TRUE(QFileUtils::PathCanonicalizeEx(QStringLiteral("sub/file.txt"), result));
    EXPECT_EQ(result, QDir::currentPath() + QStringLiteral("/sub/file.txt"));
    ASSERT_TRUE(QFileUtils::PathCanonicalizeEx(QStringLiteral("/data/./raw/../a.raw"), result));
    EXPECT_EQ(result, QStringLiteral("/data/a.raw"));
}

} // namespace

TEST(BoundedReadNamingFile, NamesTheFileOnce)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    QByteArray bytes;
    QString folderReason;
    QString missingReason;
    // Real failures supply the reasons used in the table below, so the test stops here if either
    // read succeeds.
    ASSERT_NE(TbxBoundedRead::Read(folder, 100, bytes, &folderReason), TbxBoundedRead::READ);
    ASSERT_NE(TbxBoundedRead::Read(missing, 100, bytes, &missingReason), TbxBoundedRead::READ);
    ASSERT_EQ(folderReason, folder + QStringLiteral(" is not a regular file"));
    ASSERT_FALSE(missingReason.isEmpty());
    // The folder's reason already starts with its path, so it is appended as it is; otherwise a
    // "File: " line supplies the path. A message ending in a line break gets no second one, and
    // with neither path nor reason it stays unchanged.
    const struct
    {
        QString message, path, reason, expected;
    } cases[] = {
        {QStringLiteral("Cannot open!"), folder, folderReason, QStringLiteral("Cannot open!\n") + folderReason},
        {QStringLiteral("Cannot open!\n"), folder, folderReason, QStringLiteral("Cannot open!\n") + folderReason},
        {QStringLiteral("Cannot open!"), missing, missingReason, QStringLiteral("Cannot open!\nFile: ") + missing},
        {QStringLiteral("Bad rows."), folder, QString(), QStringLiteral("Bad rows.\nFile: ") + folder},
        {QStringLiteral("Bad rows.\n"), missing, QString(), QStringLiteral("Bad rows.\nFile: ") + missing},
        {QStringLiteral("Bad rows."), QString(), QString(), QStringLiteral("Bad rows.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TbxBoundedRead::NamingFile(c.message, c.path, c.reason), c.expected) << qPrintable(c.expected);
}

// A text file holds no zero byte: one is refused naming the file and its offset, and the
// bytes are left as they were; the same file without it is read whole.
TEST(BoundedReadText, RefusesAZeroByteInsideTheText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    // The file closes when the lambda returns, so the bytes are on disk before ReadText opens it.
    // A short write counts as failure.
    const auto write = [&](const QByteArray &content) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    };
    QByteArray bytes("kept");
    QString reason;
    // The length 14 is given because a plain C string would end at the zero byte. Six characters
    // stand before it, hence offset 6.
    ASSERT_TRUE(write(QByteArray("A_ph:0\0O_th:5\n", 14)));
    EXPECT_EQ(TbxBoundedRead::ReadText(path, 100, bytes, &reason), TbxBoundedRead::OPEN_FAILED);
    EXPECT_EQ(reason, path + QStringLiteral(" holds a zero byte at offset 6: a text file holds none"));
    EXPECT_EQ(bytes, QByteArray("kept"));
    ASSERT_TRUE(write(QByteArray("A_ph:0 O_th:5\n")));
    EXPECT_EQ(TbxBoundedRead::ReadText(path, 100, bytes, &reason), TbxBoundedRead::READ);
    EXPECT_EQ(bytes, QByteArray("A_ph:0 O_th:5\n"));
    // The file has 14 bytes, more than the limit of 4.
    EXPECT_EQ(TbxBoundedRead::ReadText(path, 4, bytes, &reason), TbxBoundedRead::TOO_LARGE);
}
