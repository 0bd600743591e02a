// Saving and opening data sets through the window's Save and Open.

#include "DepthTestKit.h"
#include "MessageParts.h"

#include "FullDisk.h"
#include "dataset/DpuDataSetStore.h"
#include "manager/TbxDepthMapManager.h"
#include "window/TbxStereoDepthDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextCodec>

#include <memory>

#include <sys/stat.h>

using namespace TbxStereoDepth;

namespace {

// Drives a window's Save and Open with prepared answers: answers.File gives the path the file
// dialog returns, and answers.Messages collects the boxes shown. The frames lie in the slots of
// the one manager, which all windows of a test share, so a test judges an Open by comparing
// Slots() before and after it.
class DataSet : public DepthTest
{
protected:
    // The chip is loaded first, so that the window is made for it: seven frames for CHIP14, five
    // for KV530.
    std::unique_ptr<TbxStereoDepthDlg> Window(const QString &chip)
    {
        depthkit::LoadChip(Folder(), chip);
        return std::make_unique<TbxStereoDepthDlg>();
    }
    // Saves into folder through the Save button; the INI written.
    QString Save(TbxStereoDepthDlg &window, const QString &folder)
    {
        // A new INI is recognised by the grown number of matching files. entryList sorts by name,
        // so last() is the greatest name, which is the new file when the folder was empty before.
        // An empty result means that no data set file was written.
        const QStringList before = QDir(folder).entryList({QStringLiteral("dpuData_*.ini")});
        answers.File(folder);
        // A fresh window has Save disabled. Enabled here in any state, the button is no reason for
        // a refusal; what a test sees is the slot's own answer.
        window.findChild<QPushButton *>(QStringLiteral("pbtSave"))->setEnabled(true);
        window.OnPbtSaveClicked();
        const QStringList after = QDir(folder).entryList({QStringLiteral("dpuData_*.ini")});
        return after.size() > before.size() ? QDir(folder).filePath(after.last()) : QString();
    }
    void Open(TbxStereoDepthDlg &window, const QString &ini)
    {
        answers.File(ini);
        window.OnPbtOpenClicked();
    }
    // The bytes of the slots, those from count on as empty.
    static QByteArray Slots(int count = TbxDepthMapManager::SLOTS)
    {
        // The mark after each slot keeps the boundaries: without it, bytes that moved from one
        // slot to the next would compare as equal. A slot from count on adds the mark alone, just
        // as an empty slot does, so Slots(5) equals Slots() once slots 5 and 6 are empty.
        QByteArray all;
        for (int slot = 0; slot < TbxDepthMapManager::SLOTS; ++slot)
            all += (slot < count ? depthkit::SlotBytes(slot) : QByteArray()) + '|';
        return all;
    }
    static qint64 SizeOf(const QString &path) { return QFileInfo(path).size(); }
    static TbxDpuDataSet ReadSet(const QString &ini)
    {
        // A failed reading is recorded but does not stop the test; the caller then goes on with
        // whatever the set holds.
        TbxDpuDataSet set;
        QString error;
        EXPECT_TRUE(DpuDataSetStore::ReadIni(ini, set, error)) << error.toStdString();
        return set;
    }
};

} // namespace

// A round trip for both frame counts: fill the slots, save, check the INI and the file sizes,
// empty the slots, open, and compare the bytes.
TEST_F(DataSet, FramesSavedReopenIdenticallyInFilesOfTheirSizes)
{
    for (const int n : {5, 7}) {
        SCOPED_TRACE(n);
        auto window = Window(n == 7 ? QStringLiteral("CHIP14") : QStringLiteral("KV530"));
        ASSERT_EQ(window->GetFrameCount(), n);
        depthkit::PutDataSetFrames(1280, 720, 640, 480, n);
        window->RefreshAllFrames();
        // Taken after the refresh, so these are the bytes as they stand when Save writes them.
        const QByteArray expected = Slots(n);
        // A folder for each count, so that the files of the first pass cannot be taken for those
        // of the second.
        const QString folder = QDir(Folder()).filePath(QStringLiteral("set%1").arg(n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString ini = Save(*window, folder);
        ASSERT_FALSE(ini.isEmpty());
        EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Save dpu file successfully"));

        const TbxDpuDataSet set = ReadSet(ini);
        EXPECT_EQ(set.beforeWidth, 1280);
        EXPECT_EQ(set.afterHeight, 480);
        // In slot order: two frames before correction of 1280 x 720 = 921600 bytes, two after it
        // of 640 x 480 = 307200, then disparity at two bytes a pixel (614400), confidence at half
        // a byte (153600) and depth at two bytes again.
        const qint64 sizes[] = {921600, 921600, 307200, 307200, 614400, 153600, 614400};
        // The INI gives a path for all seven files even when the window has five frames; the sizes
        // of the last two are then 0.
        for (int slot = 0; slot < TbxDpuDataSet::FILES; ++slot) {
            EXPECT_TRUE(set.Path(slot).startsWith(folder + QLatin1Char('/'))) << slot;
            EXPECT_EQ(SizeOf(set.Path(slot)), slot < n ? sizes[slot] : 0) << slot;
        }

        // Emptied first, so that equal bytes afterwards can only have come from the files.
        depthkit::ClearSlots();
        Open(*window, ini);
        EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Open dpu file successfully"));
        EXPECT_EQ(Slots(), expected);
        EXPECT_EQ(TbxDepthMapManager::getInstance()->GetFrameHead(2).width, 640u);
        // 4 is YUV_400 in the pixel types of the options dialog, a frame of luma alone.
        EXPECT_EQ(TbxDepthMapManager::getInstance()->GetFrameHead(1).pixelFormat, 4u);
        EXPECT_FALSE(window->Image(0).isNull());
    }
}

// The window's frame count decides which files have to hold data: the same INI is refused by the
// window of seven and opened by the window of five.
TEST_F(DataSet, ASetOfFiveFramesFailsInASevenFrameWindow)
{
    auto five = Window(QStringLiteral("KV530"));
    depthkit::PutDataSetFrames(64, 48, 32, 24, 1);
    five->RefreshAllFrames();
    const QString ini = Save(*five, Folder());
    ASSERT_FALSE(ini.isEmpty());

    auto seven = Window(QStringLiteral("CHIP14"));
    depthkit::PutDataSetFrames(64, 48, 32, 24, 9);
    const QByteArray before = Slots();
    Open(*seven, ini);
    // The set has 32 x 24 = 768 pixels and confidence takes half a byte for each, hence 384. The
    // message names conf, slot 5, which comes before the equally empty depth in slot 6.
    EXPECT_TRUE(Names(answers.Messages().last(), {QStringLiteral("Waring: Dpu file data len is wrong: "),
                                                  QStringLiteral("(DPU/conf) holds 0 bytes, not the 384 of DPU/afterWidth x DPU/afterHeight = 32 x 24, halved."),
                                                  ini}))
        << answers.Messages().last().toStdString();
    EXPECT_EQ(Slots(), before);

    // The first window still works with five frames, although CHIP14 has been loaded since it was
    // made.
    Open(*five, ini);
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Open dpu file successfully"));
}

// Each case spoils a good set in one respect, writes it as an INI and opens that. The box must
// name the check, the key and the INI's path, and neither the slots nor the window's own set may
// change.
TEST_F(DataSet, TheChecksRefuseASetAndLeaveTheSlots)
{
    auto window = Window(QStringLiteral("CHIP14"));
    depthkit::PutDataSetFrames(64, 48, 32, 24, 2);
    window->RefreshAllFrames();
    const QString ini = Save(*window, Folder());
    ASSERT_FALSE(ini.isEmpty());
    const TbxDpuDataSet good = ReadSet(ini);
    const QByteArray before = Slots();

    struct Case {
        const char *what;
        std::function<void(TbxDpuDataSet &)> edit;
        const char *message;
        const char *key; // the key the message names
    };
    // Sizes that are zero, negative or far too large share one message and are told apart by the
    // key. The conf path with "x.bin" added still has the right ending, so it passes the name
    // check and fails on the missing file. A width of 30 asks for 30 x 24 = 720 bytes where the
    // file holds 32 x 24 = 768.
    const std::vector<Case> cases = {
        {"a size of 0", [](TbxDpuDataSet &s) { s.afterHeight = 0; }, "Dpu width or height can not be 0", "DPU/afterHeight = 0"},
        {"negative sizes", [](TbxDpuDataSet &s) { s.beforeWidth = -64; s.beforeHeight = -48; }, "Dpu width or height can not be 0",
         "DPU/beforeWidth = -64"},
        {"a huge size", [](TbxDpuDataSet &s) { s.afterWidth = 70000; }, "Dpu width or height can not be 0", "DPU/afterWidth = 70000"},
        {"upper-case .YUV", [](TbxDpuDataSet &s) { s.afterCorrectionRight.replace(QStringLiteral(".yuv"), QStringLiteral(".YUV")); },
         "Dpu yuv file format is wrong", "DPU/afterCorrectionRight"},
        {"a depth file not .bin", [](TbxDpuDataSet &s) { s.depth += QStringLiteral(".txt"); }, "Dpu bin file format is wrong",
         "DPU/depth"},
        {"a missing file", [](TbxDpuDataSet &s) { s.conf += QStringLiteral("x.bin"); }, "Dpu file data len is wrong", "DPU/conf"},
        {"another length", [](TbxDpuDataSet &s) { s.afterWidth = 30; }, "Dpu file data len is wrong", "DPU/afterCorrectionLeft"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TbxDpuDataSet set = good;
        c.edit(set);
        const QString path = QDir(Folder()).filePath(QStringLiteral("edited.ini"));
        // Removed first, so that the INI holds nothing of the case before.
        QFile::remove(path);
        ASSERT_TRUE(DpuDataSetStore::WriteIni(path, set));
        const TbxDpuDataSet shown = window->GetDataSet();
        Open(*window, path);
        EXPECT_TRUE(Names(answers.Messages().last(),
                          {QStringLiteral("Waring: ") + QLatin1String(c.message), QLatin1String(c.key), path}))
            << answers.Messages().last().toStdString();
        EXPECT_EQ(Slots(), before);
        EXPECT_EQ(window->GetDataSet().afterWidth, shown.afterWidth) << "a refused open keeps the window's data set";
        EXPECT_EQ(window->GetDataSet().Path(0), shown.Path(0));
    }
}

TEST_F(DataSet, ASaveBeforeAnyFrameIsRefusedAndWritesNothing)
{
    auto window = Window(QStringLiteral("KV530"));
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("pbtSave"))->isEnabled());
    EXPECT_TRUE(Save(*window, Folder()).isEmpty());
    // The whole list is compared, not just its last entry, so any further box would fail the test
    // too.
    EXPECT_EQ(answers.Messages(), QStringList({"Waring: No frame has been captured: nothing to save."}));
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("*.yuv"), QStringLiteral("*.bin"), QStringLiteral("*.ini")}),
              QStringList());
}

TEST_F(DataSet, APartSetSavesItsFramesButNoDataSetFile)
{
    auto window = Window(QStringLiteral("CHIP14"));
    depthkit::PutDataSetFrames(64, 48, 32, 24, 3);
    // Slots 5 and 6 are conf and depth, the two names in the message below. The five other frames
    // are still written; only the INI is left out, as it would describe a set that is not
    // complete.
    TbxDepthMapManager::getInstance()->SetFrameData(5, nullptr, 0);
    TbxDepthMapManager::getInstance()->SetFrameData(6, nullptr, 0);
    window->RefreshAllFrames();
    EXPECT_TRUE(Save(*window, Folder()).isEmpty());
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Waring: Saved the captured frames only; not captured: conf, depth. No dpu file was written."));
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("*.yuv"), QStringLiteral("*.bin")}).size(), 5);
    EXPECT_EQ(QDir(Folder()).entryList({QStringLiteral("*.ini")}), QStringList());
}

// The disparity slot gets 2 x 40 x 24 = 1920 bytes, where a set of 32 x 24 needs 2 x 32 x 24 =
// 1536. The frames are written all the same, but the length check known from Open already stops
// the INI at saving.
TEST_F(DataSet, FramesOfAnotherSizeThanTheSetTheyMakeWriteNoDataSetFile)
{
    auto window = Window(QStringLiteral("KV530"));
    depthkit::PutDataSetFrames(64, 48, 32, 24, 3);
    // A disparity frame of rows longer than the set's: the set would not open again.
    depthkit::PutSlot(4, depthkit::LumaHead(32, 24), QByteArray(2 * 40 * 24, '\1'));
    window->RefreshAllFrames();
    EXPECT_TRUE(Save(*window, Folder()).isEmpty());
    EXPECT_TRUE(answers.Messages().last().startsWith(
        QStringLiteral("Waring: Saved the frames, but no dpu file: Dpu file data len is wrong: ")))
        << answers.Messages().last().toStdString();
}

TEST_F(DataSet, SizesThatAreNoNumberAreRefusedWithTheirKeyAndLine)
{
    // A word, a fraction, a value that is not finite, a number beyond 32 bits, and digits with a
    // tail. Each has to be refused as a whole: reading "12abc" as 12 would give a wrong size
    // without a word.
    const char *const sizes[] = {"abc", "64.5", "nan", "99999999999", "12abc"};
    auto window = Window(QStringLiteral("KV530"));
    const QString path = QDir(Folder()).filePath(QStringLiteral("typed.ini"));
    for (const char *size : sizes) {
        SCOPED_TRACE(size);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[DPU]\nbeforeWidth=64\nbeforeHeight=") + size + "\nafterWidth=32\nafterHeight=24\n");
        file.close();
        const QByteArray before = Slots();
        Open(*window, path);
        EXPECT_TRUE(Names(answers.Messages().last(),
                          {QStringLiteral("Waring: "), QStringLiteral("DPU/beforeHeight"), path, QStringLiteral("line 3"),
                           QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(size))}));
        EXPECT_EQ(Slots(), before);
    }
}

// In the INI format of QSettings an unquoted comma splits a value into a list. A path typed by
// hand must still come back as one string.
TEST_F(DataSet, AHandWrittenPathHoldingCommasReadsAsItStands)
{
    const QString ini = QDir(Folder()).filePath(QStringLiteral("commas.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only two of the seven paths are given. The others read as empty and do not make the reading
    // fail.
    file.write("[DPU]\nbeforeWidth=64\nbeforeHeight=48\nafterWidth=32\nafterHeight=24\n"
               "beforeCorrectionLeft=/data/left, take 2.yuv\ndisp=/data/disp.yuv\n");
    file.close();
    const TbxDpuDataSet set = ReadSet(ini);
    EXPECT_EQ(set.beforeCorrectionLeft, QStringLiteral("/data/left, take 2.yuv"));
    EXPECT_EQ(set.disp, QStringLiteral("/data/disp.yuv"));
    EXPECT_TRUE(set.afterCorrectionLeft.isEmpty());
}

TEST_F(DataSet, ANonAsciiFolderIsStoredInGb2312AndRoundTrips)
{
    auto window = Window(QStringLiteral("KV530"));
    depthkit::PutDataSetFrames(64, 48, 32, 24, 3);
    window->RefreshAllFrames();
    // Only the five slots that this window saves; the other two are empty after the Open.
    const QByteArray shown = Slots(5);
    // These four characters take two bytes each in GB2312 and three in UTF-8, so a search in the
    // raw bytes of the INI tells which encoding was written.
    const QString name = QStringLiteral("\u6DF1\u5EA6\u6570\u636E"); // "depth data"
    const QString folder = QDir(Folder()).filePath(name);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString ini = Save(*window, folder);
    ASSERT_FALSE(ini.isEmpty());
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QTextCodec *gb2312 = QTextCodec::codecForName("GB2312");
    // codecForName returns null for a codec Qt does not have; the test has to stop here, before
    // the pointer is used.
    ASSERT_NE(gb2312, nullptr);
    EXPECT_TRUE(text.contains(gb2312->fromUnicode(name))) << text.toStdString();
    EXPECT_FALSE(text.contains(name.toUtf8()));

    depthkit::ClearSlots();
    Open(*window, ini);
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Open dpu file successfully"));
    EXPECT_EQ(Slots(), shown);
}

TEST_F(DataSet, AWriteOnAFullDiskIsReported)
{
    auto window = Window(QStringLiteral("CHIP14"));
    depthkit::PutDataSetFrames(64, 48, 32, 24, 4);
    window->RefreshAllFrames();
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    ASSERT_TRUE(disk.Fill());
    // The parent of any file path on the disk is the folder to save into; no file "x" is made.
    const QString folder = QFileInfo(disk.FilePath(QStringLiteral("x"))).path();
    answers.File(folder);
    window->OnPbtSaveClicked();
    ASSERT_FALSE(answers.Messages().isEmpty());
    const QString message = answers.Messages().last();
    // The box names the full path of the set's first file, the one whose writing fails first.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Waring: Failed to save dpu file: ") + folder + QStringLiteral("/beforeCorrectionLeft_")))
        << message.toStdString();
    // A file may have been created before its write failed, but it must hold no bytes: part of a
    // frame could be taken for data.
    for (const QString &entry : disk.Entries())
        EXPECT_EQ(disk.Read(entry).size(), 0) << entry.toStdString();
}

TEST_F(DataSet, ASecondSaveReplacesTheFilesItFinds)
{
    auto window = Window(QStringLiteral("KV530"));
    depthkit::PutDataSetFrames(64, 48, 32, 24, 5);
    window->RefreshAllFrames();
    // With a fixed time text the file names are known beforehand, so the test can put an older
    // file exactly where the frame will go.
    const TbxDpuDataSet set = DpuDataSetStore::Describe(Folder(), QStringLiteral("20260101000000"), 64, 48, 32, 24);
    // A longer file of an earlier save under the same name keeps no tail.
    QFile old(set.beforeCorrectionLeft);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10000, 'x'));
    old.close();
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    ASSERT_TRUE(DpuDataSetStore::WriteYuvFrame(set.beforeCorrectionLeft, manager->GetFrameHead(0), manager->GetFrameData(0),
                                               manager->GetFrameSize(0)));
    // 64 x 48 = 3072 bytes, fewer than the 10000 that were there: a write that did not cut the old
    // file would leave the size at 10000.
    EXPECT_EQ(SizeOf(set.beforeCorrectionLeft), 64 * 48);
}

TEST_F(DataSet, AFrameThatIsNoRegularFileIsRefusedWithTheReason)
{
    const QString pipe = QDir(Folder()).filePath(QStringLiteral("frame.yuv"));
    // Nobody writes to this pipe, so opening it for reading in the usual blocking way would wait
    // for ever. The kind of file therefore has to be checked before it is opened.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &path : {pipe, Folder()}) {
        OrbBuffer<uchar> out;
        ASSERT_TRUE(out.Alloc(4));
        QString reason;
        EXPECT_FALSE(DpuDataSetStore::ReadFrame(path, 16, out, &reason));
        EXPECT_EQ(reason, path + QStringLiteral(" is not a regular file"));
        EXPECT_EQ(out.count, 4u) << "the buffer given stays";
    }
}
