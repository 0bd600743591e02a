// Every writer that replaces a file reports a full disk and leaves the old file whole.
#include "util/INIAgent.h"
#include "util/QTextFile.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxMemoryStream.h"

#include "FullDisk.h"

#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

// IniValue changes AutoRead from 1 to 0, and IniGroup adds a section that is not here, so both
// leave contents that differ from these.
const QByteArray kOldIni = "[Action.0]\nAutoRead=1\nPageRead=0\n";

// One way of replacing a file, run through both parameterised tests below. The name becomes part
// of the test name, so it must be unique and hold only letters, digits or underscores. The old
// contents must differ from what the writer produces, or the success test could not tell a write
// from none.
struct WriterCase {
    const char *name;
    QByteArray old;
    // Writes into the file at path; true when the writer reports success.
    std::function<bool(const QString &path)> write;
};

class FullDiskWriteTest : public ::testing::TestWithParam<WriterCase>
{
};

// On a full disk and in a read-only folder.
TEST_P(FullDiskWriteTest, ReportsFailureAndKeepsTheOldFile)
{
    const WriterCase &c = GetParam();
    for (const FolderWithoutRoom &kind : FoldersWithoutRoom()) {
        SCOPED_TRACE(kind.name);
        // Each kind builds its own folder for this run, so one writer's leftovers can't influence
        // the next.
        const std::unique_ptr<SeededFolder> folder = kind.make();
        ASSERT_TRUE(folder->IsValid());
        // The old file has to be placed before Lock, because afterwards the folder has no room or
        // accepts no writing.
        const QString path = folder->Place(QStringLiteral("target"), c.old);
        ASSERT_TRUE(folder->Lock());

        // Three things must hold together: the writer admits the failure, the old bytes are
        // unchanged, and no temporary file remains beside the target.
        EXPECT_FALSE(c.write(path));
        EXPECT_EQ(folder->Read(QStringLiteral("target")), c.old);
        EXPECT_EQ(folder->Entries(), QStringList{QStringLiteral("target")});
    }
}

TEST_P(FullDiskWriteTest, WritesWhenThereIsRoom)
{
    const WriterCase &c = GetParam();
    // The disk is never filled in this test, so the same writers now have room and must succeed.
    // The entry list shows that a successful write also leaves nothing but the target.
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    const QString path = disk.Place(QStringLiteral("target"), c.old);

    EXPECT_TRUE(c.write(path));
    EXPECT_NE(disk.Read(QStringLiteral("target")), c.old);
    EXPECT_EQ(disk.Entries(), QStringList{QStringLiteral("target")});
}

// Six writers times two tests give twelve test runs; the last argument names each run after its
// writer.
INSTANTIATE_TEST_SUITE_P(
    Writers, FullDiskWriteTest,
    ::testing::Values(
        WriterCase{"AtomicWriter", "seventeen bytes..",
                   [](const QString &path) { return TbxAtomicWriter::Write(path, QByteArray(40, 'x')); }},
        WriterCase{"IniValue", kOldIni,
                   [](const QString &path) {
                       return INIAgent::WriteIni(QStringLiteral("Action.0"), QStringLiteral("AutoRead"),
                                                 QStringLiteral("0"), path);
                   }},
        WriterCase{"Image", "seventeen bytes..",
                   [](const QString &path) {
                       // The target's name has no suffix to tell the format, so the format is
                       // passed explicitly.
                       QImage image(64, 48, QImage::Format_RGB888);
                       image.fill(Qt::darkCyan);
                       return TbxAtomicWriter::WriteImage(path, image, "PNG");
                   }},
        WriterCase{"PrintedText", "seventeen bytes..",
                   [](const QString &path) {
                       QByteArray text;
                       // The text is captured in memory first, and the && lets the file be touched
                       // only if the printing succeeded.
                       return TbxMemoryStream::Capture(
                                  [](FILE *stream) { return std::fprintf(stream, "%s\n", std::string(40, 'x').c_str()) > 0; },
                                  text) &&
                              TbxAtomicWriter::Write(path, text);
                   }},
        WriterCase{"Copy", "seventeen bytes..",
                   [](const QString &path) {
                       // The source lives in a temporary folder of its own, so it neither takes
                       // room on the target's disk nor shows up among its entries.
                       QTemporaryDir source;
                       const QString from = source.filePath(QStringLiteral("source"));
                       QFile file(from);
                       // The file is still open when CopyFile reads it by name, so the flush is
                       // needed to get the 40 buffered bytes out first.
                       return file.open(QIODevice::WriteOnly) && file.write(QByteArray(40, 'c')) == 40 && file.flush() &&
                              TbxAtomicWriter::CopyFile(from, path);
                   }},
        WriterCase{"IniGroup", kOldIni,
                   [](const QString &path) {
                       // Names and values are paired by position: Port gets COM1 and Baud gets
                       // 115200.
                       return INIAgent::WriteGroup(QStringLiteral("Communication"),
                                                   {QStringLiteral("Port"), QStringLiteral("Baud")},
                                                   {QStringLiteral("COM1"), QStringLiteral("115200")}, path);
                   }}),
    [](const ::testing::TestParamInfo<WriterCase> &info) { return std::string(info.param.name); });

TEST(FullDiskWrite, AnImageThatCannotBeEncodedIsNotWritten)
{
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    const QString path = disk.Place(QStringLiteral("old.png"), "old");
    QString error;
    // A null image has no pixels to encode. The call must fail before the existing file is
    // replaced, which the reads below confirm.
    EXPECT_FALSE(TbxAtomicWriter::WriteImage(path, QImage(), nullptr, &error));
    // Here the image is valid but the suffix names no known format. The target does not exist yet,
    // so the entry list also shows that no empty file is created.
    EXPECT_FALSE(TbxAtomicWriter::WriteImage(disk.FilePath(QStringLiteral("picture.nosuchformat")), QImage(4, 4, QImage::Format_RGB32)));
    EXPECT_EQ(disk.Read(QStringLiteral("old.png")), QByteArray("old"));
    EXPECT_EQ(disk.Entries(), QStringList{QStringLiteral("old.png")});
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(TbxAtomicWriter::WriteImage(path, image)) << "the format the suffix names";
    // PNG is lossless, so a pixel read back must have exactly the colour that was filled in.
    EXPECT_EQ(QImage(path).pixelColor(3, 3), QColor(Qt::red));
}

TEST(FullDiskWrite, APrinterThatFailsGivesNoText)
{
    QByteArray text("before");
    // The printer writes its text and then returns false, because fputs gives a negative value
    // only on failure. The half-made output must be dropped and the caller's bytes left as they
    // were.
    EXPECT_FALSE(TbxMemoryStream::Capture([](FILE *stream) { return std::fputs("half", stream) < 0; }, text));
    EXPECT_EQ(text, QByteArray("before"));
    EXPECT_TRUE(TbxMemoryStream::Capture([](FILE *stream) { return std::fputs("whole", stream) >= 0; }, text));
    // The captured text replaces the earlier contents and is not appended to them.
    EXPECT_EQ(text, QByteArray("whole"));
}

TEST(FullDiskWrite, IniWriteKeepsTheOtherSettings)
{
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    const QString path = disk.Place(QStringLiteral("Config.ini"), kOldIni);
    // Values of one length, written within a millisecond, each read back.
    for (const char *value : {"4", "5", "6", "7"}) {
        // As the file's size stays the same from one digit to the next, a reader that detected
        // changes by size or by a coarse time stamp would return the previous digit.
        ASSERT_TRUE(INIAgent::WriteIni(QStringLiteral("Action.0"), QStringLiteral("AutoRead"),
                                       QLatin1String(value), path));
        EXPECT_EQ(INIAgent::ReadIni(QStringLiteral("Action.0"), QStringLiteral("AutoRead"), QString(), 1, path),
                  QLatin1String(value));
    }
    // The neighbouring key must have survived all four rewrites of the file.
    EXPECT_EQ(INIAgent::ReadIni(QStringLiteral("Action.0"), QStringLiteral("PageRead"), QString(), 1, path),
              QStringLiteral("0"));
}

TEST(FullDiskWrite, TextFileCloseReportsTheLostWrite)
{
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    // Filling comes before Open, so the file can still be created but its contents find no room.
    ASSERT_TRUE(disk.Fill());
    QTextFile file;
    ASSERT_TRUE(file.Open(disk.FilePath(QStringLiteral("export.h")), QIODevice::WriteOnly));
    file.WriteString(QStringLiteral("typedef struct { int a; } S;\n"));
    // Written text may sit in a buffer until the file is closed, so the result of Close is what
    // tells the caller about the loss.
    EXPECT_FALSE(file.Close());
}

TEST(FullDiskWrite, TextFileCloseSucceedsWithRoom)
{
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    QTextFile file;
    ASSERT_TRUE(file.Open(disk.FilePath(QStringLiteral("export.h")), QIODevice::WriteOnly));
    file.WriteString(QStringLiteral("int a;\n"));
    EXPECT_TRUE(file.Close());
    // The same steps with room must succeed, and the bytes must arrive unchanged, without a byte
    // order mark or altered line end.
    EXPECT_EQ(disk.Read(QStringLiteral("export.h")), QByteArray("int a;\n"));
}

} // namespace
