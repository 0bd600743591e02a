// The names the capture tool gives its files.

#include "WorkFolder.h"

#include "common/CaptureFile.h"
#include "raw/RawFileNames.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace TbxGrab;

namespace {

// Depth code 2 shows up in the names as 12bits and bayer 0 as RGGB. The middle ratio is 0 on
// purpose of the custom names below, where it must still be printed as Ratio0.
RawFrameHead Head1080()
{
    RawFrameHead head;
    head.width = 1920;
    head.height = 1080;
    head.depthCode = 2;
    head.bayer = 0;
    head.ratio[0] = 64;
    head.ratio[1] = 0;
    head.ratio[2] = 8;
    head.iso = 100;
    head.aGain[0] = 1024;
    head.dGain[0] = 1024;
    head.ispDGain[0] = 1024;
    head.exposure[0] = 10000;
    return head;
}

} // namespace

TEST(RawNames, StandardNamesByCaptureType)
{
    struct Case {
        quint32 type;
        quint32 perFrame;
        const char *expected;
    };
    // Every case gets the same pipe 5 and 3 requested times, so the table shows which type uses
    // them. Type 0 uses neither, type 1 adds packages per frame by times (2x3), and type 2 adds
    // only the pipe.
    const Case cases[] = {
        {0, 0, "D:/cap/RAW_1920x1080_12bits_RGGB_Linear_20240102030405.raw"},
        {1, 2, "D:/cap/RAW_1920x1080_12bits_RGGB_Linear_2x3_20240102030405.raw"},
        {2, 0, "D:/cap/RAW_1920x1080_12bits_RGGB_Linear_Pipe5_20240102030405.raw"},
    };
    for (const Case &c : cases) {
        RawNameParts parts;
        parts.folder = QStringLiteral("D:/cap");
        parts.modeName = QStringLiteral("Linear");
        parts.captureType = c.type;
        parts.pipe = 5;
        parts.packagesPerFrame = c.perFrame;
        parts.requestedTimes = 3;
        QString name;
        QString error;
        ASSERT_TRUE(MakeRawFileName(Head1080(), parts, QStringLiteral("20240102030405"), name, error));
        EXPECT_EQ(name.toStdString(), c.expected);
    }
    RawNameParts stitch;
    stitch.captureType = 1;
    QString name;
    QString error;
    // With the other parts left at their defaults, a type 1 request yields an error text instead
    // of a name.
    EXPECT_FALSE(MakeRawFileName(Head1080(), stitch, QString(), name, error));
    EXPECT_EQ(error, QStringLiteral("Have not recieved frame."));
}

TEST(RawNames, CustomNames)
{
    struct Case {
        const char *mode;
        const char *prefix;
        quint32 type;
        const char *expected;
    };
    // The mode is not printed but decides the ratios: two for 2in1, all three for 3in1, none for
    // Linear. An empty prefix also drops its underscore, giving 7_1920x1080. The %1 prefix must
    // come out unchanged, which would fail if a later QString::arg call took it for a placeholder.
    // Types 2 and 1 append the pipe or the 2x5 part after the count.
    const Case cases[] = {
        {"WDR(2in1)", "cap", 0,
         "D:/cap/7_cap_1920x1080_12bits_RGGB_Ratio64_Ratio0_iso100_ag1024_dg1024_ispdg1024_exp10000_nococnt5.raw"},
        {"WDR(3in1)", "cap", 0,
         "D:/cap/7_cap_1920x1080_12bits_RGGB_Ratio64_Ratio0_Ratio8_iso100_ag1024_dg1024_ispdg1024_exp10000_nococnt5.raw"},
        {"Linear", "", 0, "D:/cap/7_1920x1080_12bits_RGGB_iso100_ag1024_dg1024_ispdg1024_exp10000_nococnt5.raw"},
        {"Linear", "%1", 2, "D:/cap/7_%1_1920x1080_12bits_RGGB_iso100_ag1024_dg1024_ispdg1024_exp10000_nococnt5_pipe3.raw"},
        {"Linear", "cap", 1, "D:/cap/7_cap_1920x1080_12bits_RGGB_iso100_ag1024_dg1024_ispdg1024_exp10000_nococnt5_2x5.raw"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        RawNameParts parts;
        parts.folder = QStringLiteral("D:/cap");
        parts.modeName = QLatin1String(c.mode);
        parts.prefix = QLatin1String(c.prefix);
        parts.startNumber = 7;
        parts.captureType = c.type;
        parts.pipe = 3;
        parts.packagesPerFrame = 2;
        parts.requestedTimes = 5;
        parts.capTimes = 5;
        QString name;
        QString error;
        ASSERT_TRUE(MakeRawCustomFileName(Head1080(), parts, name, error));
        EXPECT_EQ(name.toStdString(), c.expected);
    }
}

TEST(RawNames, TheSavedCountReplacesTheCaptureCount)
{
    // The number directly before the extension is replaced as a whole, so 15 becomes 12 with no
    // digit left over.
    EXPECT_EQ(WithSavedCount(QStringLiteral("/a/7_x_exp1_nococnt5.raw"), QStringLiteral("raw"), 3),
              QStringLiteral("/a/7_x_exp1_nococnt3.raw"));
    EXPECT_EQ(WithSavedCount(QStringLiteral("/a/7_x_nococnt15.txt"), QStringLiteral("txt"), 12),
              QStringLiteral("/a/7_x_nococnt12.txt"));
    // A pipe suffix stands between the count and the extension, so the name comes back unchanged.
    EXPECT_EQ(WithSavedCount(QStringLiteral("/a/7_x_nococnt5_pipe1.raw"), QStringLiteral("raw"), 3),
              QStringLiteral("/a/7_x_nococnt5_pipe1.raw"));
    // A match in the folder part must not count, or the file would be sent to another folder.
    EXPECT_EQ(WithSavedCount(QStringLiteral("/a_nococnt5.raw/RAW_1.raw"), QStringLiteral("raw"), 3),
              QStringLiteral("/a_nococnt5.raw/RAW_1.raw"));
}

TEST(CaptureFiles, TakenNamesGetANumberBeforeTheExtension)
{
    WorkFolder work;
    const QString path = work.FilePath(QStringLiteral("JPG_VI_1.jpg"));
    EXPECT_EQ(FreeFileName(path), path);
    // Empty files are enough, since only the existence of a name matters. With the plain name and
    // _1 both taken, the search has to go on to _2.
    for (const QString &name : {QStringLiteral("JPG_VI_1.jpg"), QStringLiteral("JPG_VI_1_1.jpg")}) {
        QFile file(work.FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FreeFileName(path), work.FilePath(QStringLiteral("JPG_VI_1_2.jpg")));
    // A folder with or without a trailing slash gives the same path, with exactly one separator.
    EXPECT_EQ(JoinPath(QStringLiteral("/a/"), QStringLiteral("b")), QStringLiteral("/a/b"));
    EXPECT_EQ(JoinPath(QStringLiteral("/a"), QStringLiteral("b")), QStringLiteral("/a/b"));

    // A capture file starts empty.
    {
        // The inner scope closes this file, so its 17 bytes are written out before CaptureFile
        // opens the same path. Without truncation the three new bytes would leave "newonger old
        // tail" behind.
        QFile old(work.FilePath(QStringLiteral("old.raw")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("a longer old tail");
    }
    CaptureFile file;
    ASSERT_TRUE(file.Open(work.FilePath(QStringLiteral("old.raw"))));
    EXPECT_TRUE(file.Write(QByteArray("new")));
    EXPECT_TRUE(file.Close());
    QFile back(work.FilePath(QStringLiteral("old.raw")));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("new"));
}
