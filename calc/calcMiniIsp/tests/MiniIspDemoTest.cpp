/*
 * Runs the demo program as a child process on tiny synthetic Bayer frames and judges it by its
 * exit code, its standard output and the files it leaves behind. A test writes a raw file into a
 * temporary folder, passes parameters as "-p name=value" pairs or a config file, then reads the
 * outputs back as bytes. Refusal and failure tests also list the folder, so a stray or
 * half-written file counts as an error. The last test differs: it calls the parameter table in
 * this process and reads the globals it fills.
 */
#include "SeededFolder.h"
#include "isp_minsys_fw.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The negative start value stands for "did not finish". Neither it nor the -200 for a crash can
// equal an exit code that a test expects, since those lie between 0 and 255.
struct DemoRun {
    int exitCode = -100;
    QByteArray out;
};

// Blocks until the demo ends, then collects its output. Standard error is a separate channel and
// is not part of out, so the text checks in the tests see standard output alone.
DemoRun RunDemo(const QStringList &args)
{
    QProcess p;
    // The arguments go over as a list with no shell between, so a path with spaces stays one
    // argument.
    p.start(QStringLiteral(MINIISP_DEMO_PATH), args);
    DemoRun r;
    // A false return covers a program that could not be started as well as one still running after
    // 30 seconds. In both cases r keeps -100 and an empty output, and the QProcess destructor
    // kills a child that is still alive.
    if (!p.waitForFinished(30000))
        return r;
    // exitCode() means something after a normal exit only, so a crash gets its own value.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -200;
    r.out = p.readAllStandardOutput();
    return r;
}

/* A Bayer RGGB mosaic of one colour: R sites 3000, G sites 2000, B sites 1000 (12 bits). */
QByteArray BayerFrame(int w, int h)
{
    QByteArray b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Numbers the site within its 2 x 2 cell: 0 is R, 1 and 2 are the two G sites, 3 is B.
            const int pos = (x & 1) + 2 * (y & 1);
            const uint16_t v = pos == 0 ? 3000 : pos == 3 ? 1000 : 2000;
            // Low byte first: 3000 is 0x0BB8 and is stored as B8 0B. There is no header, so a
            // frame takes w * h * 2 bytes and several frames are simply joined.
            b.append(static_cast<char>(v & 0xFF));
            b.append(static_cast<char>(v >> 8));
        }
    return b;
}

// Replaces whatever the file held, and reports a short write as a failure.
bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A missing file and an empty one both give an empty array. Tests that must tell them apart also
// ask QFile::exists.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(MiniIspDemo, TurnsBayerRawIntoFrameFileAndBitmap)
{
    QTemporaryDir dir;
    const int w = 8, h = 6;
    // The space in the name checks that a quoted value in the config file is taken whole.
    const QString raw = dir.filePath("in put.raw");
    ASSERT_TRUE(Write(raw, BayerFrame(w, h) + BayerFrame(w, h)));
    const QString yuv = dir.filePath("out.yuv");
    const QString bmp = dir.filePath("out.bmp");
    const QString cfg = dir.filePath("demo.cfg");
    // The three-string arg() fills %1 to %3 in one pass. The chained calls then each fill the
    // lowest marker left, so w goes to %4 and h to %5. Lines end in CRLF and the first is a
    // remark, so the config reader has to cope with both.
    const QString text = QStringLiteral(
                             "# demo run\r\n"
                             "InFile = \"%1\"\r\n"
                             "Outfiledm = \"%2\"\r\n"
                             "BmpOutfiledm = \"%3\"\r\n"
                             "Width = %4\r\nHeight = %5\r\n"
                             "BitDepthIn = 12\r\nBitDepthOut = 12\r\nBitDepthPrc = 12\r\n"
                             "RawFormat = 1\r\nRawArr = 0\r\nGammaMode = 0\r\n"
                             "bBmpEnable = 1\r\nbBLCEnable = 1\r\n"
                             "OffsetR = 200\r\nOffsetGr = 200\r\nOffsetGb = 200\r\nOffsetB = 200\r\n")
                             .arg(raw, yuv, bmp)
                             .arg(w)
                             .arg(h);
    ASSERT_TRUE(Write(cfg, text.toUtf8()));

    // FrmNum is absent from the config file and its default is 1, so two frames in the output show
    // that -p works together with -f.
    const DemoRun r = RunDemo({"-f", cfg, "-p", "FrmNum=2"});
    ASSERT_EQ(0, r.exitCode) << r.out.constData();
    EXPECT_TRUE(r.out.contains("This is a quick demosaic algorithm structure"));
    EXPECT_TRUE(r.out.contains("2 frame ok"));

    // A 4:4:4 frame file holds its first plane only: the red samples, two bytes each.
    const QByteArray frames = Read(yuv);
    ASSERT_EQ(2 * w * h * 2, frames.size());
    // Byte offset of a sample: frame 1, (4, 3) lies at ((6 + 3) * 8 + 4) * 2 = 152. The uint8_t
    // casts matter because 2800 is 0x0AF0, and its low byte F0 would be sign-extended where char
    // is signed.
    auto sample = [&](int frame, int x, int y) {
        const int at = ((frame * h + y) * w + x) * 2;
        return static_cast<uint8_t>(frames[at]) | static_cast<uint8_t>(frames[at + 1]) << 8;
    };
    // (3, 2) is a G site, so its red value is interpolated from red neighbours that are all equal.
    EXPECT_EQ(2800, sample(0, 3, 2)); // black level 200 subtracted, linear curve
    EXPECT_EQ(2800, sample(1, 4, 3));
    // The outermost rows and columns are not interpolated and stay 0.
    EXPECT_EQ(0, sample(0, 0, 0));
    EXPECT_EQ(0, sample(1, w - 1, 2));

    QImage image(bmp);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(QSize(w, h), image.size());
    // The bitmap keeps the top 8 of 12 bits: 2800 >> 4 = 175, 1800 >> 4 = 112 and 800 >> 4 = 50,
    // the numbers the next check spells out for the last inner pixel.
    EXPECT_EQ(QColor(2800 >> 4, 1800 >> 4, 800 >> 4), image.pixelColor(3, 2));
    EXPECT_EQ(QColor(175, 112, 50), image.pixelColor(w - 2, h - 2));
    EXPECT_EQ(QColor(0, 0, 0), image.pixelColor(0, 0));
    EXPECT_EQ(QColor(0, 0, 0), image.pixelColor(w - 1, h - 1));
    // 54 is the 14-byte file header plus the 40-byte info header. A row of 8 pixels is 24 bytes,
    // already a multiple of four, so it has no padding.
    EXPECT_EQ(54 + 24 * h, Read(bmp).size()); // rows of 24 bytes, no colour table
}

TEST(MiniIspDemo, NoFramesWritesNothing)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath("in.raw");
    ASSERT_TRUE(Write(raw, BayerFrame(4, 4)));
    const DemoRun r = RunDemo({"-p", "InFile=" + raw, "-p", "Outfiledm=" + dir.filePath("o.yuv"), "-p",
                           "BmpOutfiledm=" + dir.filePath("o.bmp"), "-p", "Width=4", "-p", "Height=4", "-p",
                           "FrmNum=0"});
    ASSERT_EQ(0, r.exitCode) << r.out.constData();
    // The frame file is created even for zero frames. Existence is checked apart from the size
    // because QFile::size() is 0 for a missing file too.
    EXPECT_TRUE(QFile::exists(dir.filePath("o.yuv")));
    EXPECT_EQ(0, QFile(dir.filePath("o.yuv")).size());
    EXPECT_FALSE(QFile::exists(dir.filePath("o.bmp"))) << "no bitmap is asked for";
}

// Without bBmpEnable the file named by BmpOutfiledm is not touched.
TEST(MiniIspDemo, ABitmapNotAskedForKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath("in.raw");
    ASSERT_TRUE(Write(raw, BayerFrame(4, 4)));
    const QString bmp = dir.filePath("o.bmp");
    // These bytes are no bitmap, so any write by the demo would show.
    ASSERT_TRUE(Write(bmp, QByteArray("earlier bitmap")));
    const DemoRun r = RunDemo({"-p", "InFile=" + raw, "-p", "Outfiledm=" + dir.filePath("o.yuv"), "-p",
                               "BmpOutfiledm=" + bmp, "-p", "Width=4", "-p", "Height=4", "-p", "bBmpEnable=0"});
    ASSERT_EQ(0, r.exitCode) << r.out.constData();
    EXPECT_EQ(4 * 4 * 2, Read(dir.filePath("o.yuv")).size());
    EXPECT_EQ(QByteArray("earlier bitmap"), Read(bmp));
}

// Outputs in a folder that takes no file (a full disk, a read-only folder): the run fails and
// the earlier outputs keep their bytes.
TEST(MiniIspDemo, AFolderThatTakesNoOutputFailsTheRunAndKeepsTheEarlierFiles)
{
    // The input has a folder of its own, so it stays readable when the output folder is locked and
    // does not appear in Entries().
    QTemporaryDir input;
    const QString raw = input.filePath("in.raw");
    ASSERT_TRUE(Write(raw, BayerFrame(4, 4)));
    const QByteArray frames("earlier frame file"), bitmap("earlier bitmap");
    for (const FolderWithoutRoom &kind : FoldersWithoutRoom()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<SeededFolder> folder = kind.make();
        ASSERT_TRUE(folder->IsValid());
        const QString yuv = folder->Place(QStringLiteral("o.yuv"), frames);
        const QString bmp = folder->Place(QStringLiteral("o.bmp"), bitmap);
        // Locking comes after both files are placed, since a locked folder would not take them.
        ASSERT_TRUE(folder->Lock());
        const DemoRun r = RunDemo({"-p", "InFile=" + raw, "-p", "Outfiledm=" + yuv, "-p", "BmpOutfiledm=" + bmp, "-p",
                                   "Width=4", "-p", "Height=4", "-p", "bBmpEnable=1"});
        EXPECT_NE(0, r.exitCode) << r.out.constData();
        EXPECT_EQ(frames, folder->Read(QStringLiteral("o.yuv")));
        EXPECT_EQ(bitmap, folder->Read(QStringLiteral("o.bmp")));
        // Exactly the two seeded names: a temporary file left by the failed run would show up
        // here.
        EXPECT_EQ(QStringList({"o.bmp", "o.yuv"}), folder->Entries());
    }
}

// A run that fails after opening its outputs leaves the files of an earlier run as they were.
TEST(MiniIspDemo, AFailedRunKeepsTheEarlierOutputs)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath("in.raw");
    ASSERT_TRUE(Write(raw, BayerFrame(4, 4)));
    const QString yuv = dir.filePath("o.yuv");
    const QString bmp = dir.filePath("o.bmp");
    const QStringList base = {"-p", "InFile=" + raw, "-p", "Outfiledm=" + yuv, "-p", "BmpOutfiledm=" + bmp, "-p",
                              "Width=4", "-p", "Height=4", "-p", "bBmpEnable=1"};
    // Parameters in failing come after those in base, and the later value counts, so Width=2
    // replaces Width=4.
    for (const QStringList &failing : {QStringList{"-p", "FrmNum=2"},   // the file holds one frame
                                       QStringList{"-p", "BitDepthOut=9"}, // no dither to 9 bits
                                       QStringList{"-p", "Width=2", "-p", "Height=2"}}) {
        // Seeded again on each pass, so damage done by one failing run is not blamed on the next.
        ASSERT_TRUE(Write(yuv, QByteArray("earlier frame file")));
        ASSERT_TRUE(Write(bmp, QByteArray("earlier bitmap")));
        const DemoRun r = RunDemo(base + failing);
        EXPECT_NE(0, r.exitCode) << failing.join(' ').toStdString() << r.out.constData();
        EXPECT_EQ(QByteArray("earlier frame file"), Read(yuv)) << failing.join(' ').toStdString();
        EXPECT_EQ(QByteArray("earlier bitmap"), Read(bmp)) << failing.join(' ').toStdString();
        EXPECT_EQ(QStringList({"in.raw", "o.bmp", "o.yuv"}), QDir(dir.path()).entryList(QDir::Files, QDir::Name));
    }
}

// A value the demo would not act on, or an output named as the input or as the other output,
// is refused before any file is written.
TEST(MiniIspDemo, IgnoredParametersAndOutputsOverTheInputAreRefused)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath("in.raw");
    const QByteArray frame = BayerFrame(4, 4);
    ASSERT_TRUE(Write(raw, frame));
    const QString yuv = dir.filePath("o.yuv");
    const QString bmp = dir.filePath("o.bmp");
    // Kept apart from the file names because the last three cases bring their own set of files.
    const QStringList sizes = {"-p", "Width=4", "-p", "Height=4", "-p", "bBmpEnable=1"};
    const QStringList files = {"-p", "InFile=" + raw, "-p", "Outfiledm=" + yuv, "-p", "BmpOutfiledm=" + bmp};
    // The "/./in.raw" case spells the input path differently, so comparing the two names as plain
    // text would not find the clash.
    const struct {
        QStringList args;
        const char *printed;
    } cases[] = {
        {files + QStringList{"-p", "StartFrm=2"}, "StartFrm 2 is not taken"},
        {files + QStringList{"-p", "StartFrm=0"}, "StartFrm 0 is not taken"},
        {files + QStringList{"-p", "bBLCEnable=2", "-p", "OffsetR=64"}, "bBLCEnable 2 is not taken"},
        {files + QStringList{"-p", "GammaEn=3"}, "Error in input parameter GammaEn. Check configuration file. Value 3 should be in [0, 1] range."},
        {files + QStringList{"-p", "OffsetGb=64"}, "OffsetGb 64 is not taken while bBLCEnable is 0"},
        {files + QStringList{"-p", "GammaMode=1"}, "GammaEn 0 is not taken with GammaMode 1"},
        {{"-p", "InFile=" + raw, "-p", "Outfiledm=" + raw, "-p", "BmpOutfiledm=" + bmp},
         "InFile and Outfiledm name the same file"},
        {{"-p", "InFile=" + raw, "-p", "Outfiledm=" + yuv, "-p", "BmpOutfiledm=" + dir.path() + "/./in.raw"},
         "InFile and BmpOutfiledm name the same file"},
        {{"-p", "InFile=" + raw, "-p", "Outfiledm=" + yuv, "-p", "BmpOutfiledm=" + yuv},
         "Outfiledm and BmpOutfiledm name the same file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const DemoRun r = RunDemo(sizes + c.args);
        EXPECT_NE(0, r.exitCode);
        EXPECT_TRUE(r.out.contains(c.printed)) << r.out.constData();
        EXPECT_EQ(frame, Read(raw));
        EXPECT_EQ(QStringList({"in.raw"}), QDir(dir.path()).entryList(QDir::Files, QDir::Name));
    }
    // Counterpart to the refusals: StartFrm=1 is accepted, and so is OffsetR once bBLCEnable is 1,
    // so it is the values that are refused and not the parameters.
    const DemoRun r = RunDemo(sizes + files + QStringList{"-p", "StartFrm=1", "-p", "bBLCEnable=1", "-p", "OffsetR=64"});
    EXPECT_EQ(0, r.exitCode) << r.out.constData();
}

// A value the model cannot take, or more frames than the input holds, is refused with its name
// before any file is written.
TEST(MiniIspDemo, ValuesTheModelCannotTakeAreRefusedWithTheirName)
{
    QTemporaryDir dir;
    const QString raw = dir.filePath("in.raw");
    ASSERT_TRUE(Write(raw, BayerFrame(4, 4)));
    const QStringList base = {"-p", "InFile=" + raw, "-p", "Outfiledm=" + dir.filePath("o.yuv"), "-p",
                              "BmpOutfiledm=" + dir.filePath("o.bmp"), "-p", "Width=4", "-p", "Height=4"};
    // A null printed marks a run that must succeed. OffsetGr=65736 would become 200 if cut to 16
    // bits and pass as valid, so the range has to be checked on the full number. The bitmap limit
    // follows from 5461 * 3 = 16383 bytes a row.
    const struct {
        QStringList args;
        const char *printed;
    } cases[] = {
        {{"-p", "Width=65537"}, "Error in input parameter Width. Check configuration file. Value 65537 should be in [3, 16384] range."},
        {{"-p", "Width=16385"}, "Value 16385 should be in [3, 16384] range."},
        {{"-p", "Height=2"}, "Error in input parameter Height. Check configuration file. Value 2 should be in [3, 16384] range."},
        {{"-p", "BitDepthIn=7"}, "BitDepthIn 7 is not taken"},
        {{"-p", "BitDepthPrc=10"}, "BitDepthPrc 10 is not taken"},
        {{"-p", "BitDepthOut=9"}, "BitDepthOut 9 is not taken: it is 12, 10 or 8"},
        {{"-p", "FrmNum=-1"}, "Error in input parameter FrmNum. Check configuration file. Value -1 should be in [0, 4096] range."},
        {{"-p", "RawFormat=2"}, "RawFormat 2 is not taken"},
        {{"-p", "RawArr=4"}, "RawArr 4 is not taken"},
        {{"-p", "GammaMode=3"}, "Error in input parameter GammaMode. Check configuration file. Value 3 should be in [0, 2] range."},
        {{"-p", "bBLCEnable=1", "-p", "OffsetB=-1"}, "Error in input parameter OffsetB. Check configuration file. Value -1 should be in [0, 2047] range."},
        {{"-p", "bBLCEnable=1", "-p", "OffsetGr=65736"}, "Value 65736 should be in [0, 2047] range."},
        {{"-p", "FrmNum=2"}, "FrmNum 2 is not taken: InFile"},
        {{"-p", "BitDepthIn=8"}, "BitDepthIn 8 is not taken: it lies in 9 to 16"},
        {{"-p", "Width=5462", "-p", "bBmpEnable=1"}, "Width 5462 is not taken with bBmpEnable 1: a bitmap row of 24 bits holds at most 5461 pixels"},
        {{"-p", "BitDepthIn=10", "-p", "Height=3"}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const DemoRun r = RunDemo(base + c.args);
        if (c.printed == nullptr) {
            EXPECT_EQ(0, r.exitCode) << r.out.constData();
            // The accepted run leaves outputs in the shared folder, so the listing below would not
            // hold for it or for a row after it. Keep it last in the table.
            continue;
        }
        EXPECT_NE(0, r.exitCode);
        EXPECT_TRUE(r.out.contains(c.printed)) << r.out.constData();
        EXPECT_EQ(QStringList({"in.raw"}), QDir(dir.path()).entryList(QDir::Files, QDir::Name));
    }
}

TEST(MiniIspDemo, ExitCodes)
{
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        int exitCode;
        const char *printed;
    };
    // On POSIX systems a parent sees the low 8 bits of an exit status, so 300 arrives as 44 and -1
    // as 255.
    const Case cases[] = {
        {{"-v"}, 0, ""},
        {{"-x"}, 300 & 0xFF, "Error in command line, ac 1, around string '-x'"},
        {{"-p", "Width=abc"}, 300 & 0xFF, "Expected numerical value for Parameter of Width"},
        {{"-p", "InFile=" + dir.filePath("missing.raw")}, 0xFF, "\"Failed to open input file\""},
        {{"-h"}, 0xFF, ""},
    };
    for (const Case &c : cases) {
        const DemoRun r = RunDemo(c.args);
        EXPECT_EQ(c.exitCode, r.exitCode) << c.args.join(' ').toStdString();
        // contains("") is true for any output, so an empty text is checked as "nothing printed"
        // instead.
        if (c.printed[0] == '\0') {
            EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        } else {
            EXPECT_TRUE(r.out.contains(c.printed)) << r.out.constData();
        }
    }
}

TEST(MiniIspDemo, ParameterTableDefaults)
{
    // The -1 is the expected return here; the checks below read the globals after this call.
    EXPECT_EQ(-1, InitParams(MinSysMap));
    EXPECT_EQ(1920, stMinSysInput.Width);
    EXPECT_EQ(1080, stMinSysInput.Height);
    EXPECT_EQ(12, stMinSysInput.BitDepthPrc);
    EXPECT_EQ(1, stMinSysInput.FrmNum);
    EXPECT_EQ(0, stMinSysParam.GammaMode);
    int n = 0;
    // The table ends at the entry with a null name. A new parameter changes this count, and the
    // index of the last name if it is appended.
    while (MinSysMap[n].pszName != nullptr)
        ++n;
    EXPECT_EQ(20, n);
    EXPECT_STREQ("InFile", MinSysMap[0].pszName);
    EXPECT_STREQ("GammaMode", MinSysMap[19].pszName);
    EXPECT_EQ(255, MinSysMap[0].s32CharSize);
}
