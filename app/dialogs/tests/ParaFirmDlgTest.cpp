// The binary parameter dialog: import (command 19) and export (command 18) against the
// emulated board, with the addresses and lengths of the template's "Bin" page.

#include "DialogTestSupport.h"

#include "dialogs/ParaFirmDlg.h"

#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/ConvertUtils.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

namespace {

// Encodes value as four bytes, lowest first, whatever the host's byte order: 3 becomes 03 00 00
// 00.
QByteArray Le32(qint32 value)
{
    QByteArray bytes(4, '\0');
    // qToLittleEndian writes through a raw pointer and cannot grow the array, so the four bytes
    // must exist beforehand.
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Gives bytes that differ from run to run, so a test has to keep the returned array to compare
// against later.
QByteArray Random(int size)
{
    QByteArray bytes(size, '\0');
    // bounded(256) excludes its upper end, which gives the whole byte range 0 to 255.
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Expected boxes in the form script.Messages(" | ") returns them. The trailing line break of the
// two failure texts takes part in the comparison.
const QString kImported = QStringLiteral("Info | Successfully imported BIN data to the board.");
const QString kExported = QStringLiteral("Info | Successfully exported BIN data from the board.");
const QString kImportFailed = QStringLiteral("Error | Failed to import BIN data to the board!\n");
const QString kExportFailed = QStringLiteral("Error | Failed to export BIN data from the board!\n");

// Drives the dialog through its child widgets and judges it by the boxes it shows, the files it
// leaves and the packets the board received. A typical test connects, opens the template, calls
// SetUpFromTable(), gives the board a reply and then calls Run(). Tests that need other addresses
// or lengths call SetAddresses() themselves.
class ParaFirmDlgTest : public DialogShellTest
{
protected:
    // The shell has to be up before the dialog is built. The dialog gets no parent, so the fixture
    // owns it.
    void SetUp() override
    {
        DialogShellTest::SetUp();
        dialog = new ParaFirmDlg(nullptr);
    }
    void TearDown() override
    {
        // Goes first, so that the dialog never outlives the shell it was built on.
        delete dialog;
        DialogShellTest::TearDown();
    }

    // The table's "Bin" page gives the addresses and lengths, as the tuning tool does.
    void SetUpFromTable()
    {
        // Needs OpenTemplate() to have run, since the page comes from the loaded table.
        TbxRegPage *bin = TbxDebugManager::getInstance()->QueryPage(QStringLiteral("Bin"));
        ASSERT_NE(bin, nullptr);
        auto number = [bin](const char *key) {
            return ConvertUtils::StrToInteger(bin->QueryParameter(QLatin1String(key)), true);
        };
        // Order is import address, import length, export address, export length. With the
        // template, the round trip test sees imports go to 0x2000 and exports ask 0x3000 for 4096
        // bytes.
        dialog->SetAddresses(number("import_addr"), number("import_len"), number("export_addr"), number("export_len"));
        dialog->SetPlatform(TbxDebugManager::getInstance()->GetDevicePlatform());
    }

    // Finds a child widget by object name. An unknown name records a failure and yields null;
    // callers use the result directly, so the name must exist with exactly the type T.
    template <typename T>
    T *Child(const char *name)
    {
        T *widget = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A transfer is under way while the notice label is shown. isVisibleTo(dialog) answers this
    // although the dialog itself is never opened; isVisible() would be false throughout.
    bool Busy() { return Child<QLabel>("labelNotice")->isVisibleTo(dialog); }

    // Clicks the button and waits for the transfer's message box; returns every box shown.
    QStringList Run(const char *button, const QString &file)
    {
        // Must exist before the click, because the file dialog is already answered while the click
        // is being handled.
        DialogAnswers script;
        script.File(file);
        QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton);
        // The result needs no check: after a timeout the returned list is empty and the caller's
        // comparison fails.
        WaitUntil([&script]() { return !script.Messages(" | ").isEmpty(); });
        return script.Messages(" | ");
    }

    ParaFirmDlg *dialog = nullptr;
};

// Sends a random image to the board, has the board hand the received bytes back and expects the
// exported file to equal the image. The import is spelled out instead of using Run(), because the
// state between click and completion is checked too.
TEST_F(ParaFirmDlgTest, ImportAndExportRoundTripThroughTheBoard)
{
    ASSERT_TRUE(Connect());
    OpenTemplate();
    SetUpFromTable();
    TbxRegItem *pipe = TbxDebugManager::getInstance()->QueryItem(QStringLiteral("Top"), QStringLiteral("ISP_DEV_NUMBER_S"),
                                                                 QStringLiteral("s32ViPipe"));
    ASSERT_NE(pipe, nullptr);
    pipe->SetValue(3, 0, false);
    // The template's platform has the evolution version: the content flags stay disabled.
    ASSERT_EQ(TbxDebugManager::getInstance()->GetDevicePlatform(), 1);
    EXPECT_TRUE(Child<QRadioButton>("rbEvo")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>("cbIsp")->isEnabled());
    EXPECT_FALSE(Busy());

    const QByteArray image = Random(4096);
    const QString source = work.FilePath(QStringLiteral("image.bin"));
    WriteText(source, image);
    // A default reply stands for success, which leads to the kImported box below.
    board.SetScript(19, EmulatorReply());
    QStringList boxes;
    {
        // The inner scope ends this script before Run() sets up its own for the export.
        DialogAnswers script;
        script.File(source);
        QTest::mouseClick(Child<QPushButton>("btnImport"), Qt::LeftButton);
        // The click returns before the reply has been handled, so the dialog must already show its
        // notice and lock the other button.
        EXPECT_TRUE(Busy());
        EXPECT_FALSE(Child<QPushButton>("btnExport")->isEnabled());
        ASSERT_TRUE(WaitUntil([&script]() { return !script.Messages(" | ").isEmpty(); }));
        boxes = script.Messages(" | ");
    }
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(Child<QPushButton>("btnExport")->isEnabled());
    // Finishing a transfer must restore the earlier state, not enable everything: on platform 1
    // the flags were disabled before.
    EXPECT_FALSE(Child<QCheckBox>("cbIsp")->isEnabled());
    EXPECT_EQ(boxes, QStringList{kImported});
    ASSERT_FALSE(board.Packets().isEmpty());
    // Kept as a copy, since its payload serves as the export reply after further packets have
    // arrived.
    const EmulatorPacket sent = board.Packets().last();
    EXPECT_EQ(sent.command, 19u);
    EXPECT_EQ(sent.address, 0x2000u);
    EXPECT_EQ(sent.payload, image);
    // Six 32-bit words of 4 bytes each make the 24 bytes compared; whatever follows them is not
    // looked at.
    EXPECT_EQ(sent.params.left(24), Le32(1) + Le32(0) + Le32(3) + Le32(0) + Le32(1) + Le32(3));

    // Read back over a longer file: exactly the board's bytes remain.
    board.SetScript(18, EmulatorReply::Packages({sent.payload}));
    const QString target = work.FilePath(QStringLiteral("export.bin"));
    // 6000 bytes against the 4096 exported: without truncation, 1904 old bytes would be left at
    // the end.
    WriteText(target, QByteArray(6000, 'x'));
    EXPECT_EQ(Run("btnExport", target), QStringList{kExported});
    EXPECT_EQ(ReadBytes(target), image);
    const EmulatorPacket asked = board.Packets().last();
    EXPECT_EQ(asked.command, 18u);
    EXPECT_EQ(asked.address, 0x3000u);
    EXPECT_EQ(asked.length, 4096u);
    EXPECT_FALSE(Busy());
}

// Runs each failing reply through both directions. The target file exists beforehand, so an export
// that opened it for writing too early would lose its text.
TEST_F(ParaFirmDlgTest, EveryErrorReplyIsReportedAndLeavesTheFileAlone)
{
    ASSERT_TRUE(Connect());
    OpenTemplate();
    SetUpFromTable();
    const QString source = work.FilePath(QStringLiteral("image.bin"));
    WriteText(source, Random(512));
    const QString target = work.FilePath(QStringLiteral("export.bin"));
    WriteText(target, "kept");

    QList<EmulatorReply> replies;
    // Eight status codes, 0xE0 to 0xE7; with the text message and 0x42 added below, ten replies
    // and twenty transfers.
    for (int status = 0xE0; status <= 0xE7; ++status)
        replies << EmulatorReply::Status(status);
    replies << EmulatorReply::Message("not now") << EmulatorReply::Status(0x42);
    for (const EmulatorReply &reply : replies) {
        SCOPED_TRACE(testing::Message() << "status " << reply.status);
        // A queued reply answers one request, hence the second queueing before the export.
        board.QueueReply(reply);
        EXPECT_EQ(Run("btnImport", source), QStringList{kImportFailed});
        board.QueueReply(reply);
        EXPECT_EQ(Run("btnExport", target), QStringList{kExportFailed});
        EXPECT_EQ(ReadBytes(target), QByteArray("kept"));
        EXPECT_FALSE(Busy());
    }

    // A package whose checksum does not match is no export either.
    EmulatorReply corrupt = EmulatorReply::Packages({QByteArray(4096, 'a')});
    // The package has the full 4096 bytes, so the checksum is the only reason left to refuse it.
    corrupt.package = EmulatorReply::PACKAGE_BAD_CHECKSUM;
    board.QueueReply(corrupt);
    EXPECT_EQ(Run("btnExport", target), QStringList{kExportFailed});
    EXPECT_EQ(ReadBytes(target), QByteArray("kept"));
}

// Covers exports that fail although the board reports no error status: too few bytes, no bytes, a
// target that cannot be opened, and lengths refused beforehand.
TEST_F(ParaFirmDlgTest, ShortOrMissingReplyWritesNoFile)
{
    ASSERT_TRUE(Connect());
    OpenTemplate();
    SetUpFromTable();
    const QString target = work.FilePath(QStringLiteral("short.bin"));

    // 100 bytes arrive where 4096 were requested.
    board.QueueReply(EmulatorReply::Packages({QByteArray(100, 'a')}));
    const QStringList shortBoxes = Run("btnExport", target);
    ASSERT_EQ(shortBoxes.size(), 1);
    EXPECT_TRUE(shortBoxes.front().startsWith(QStringLiteral("Error | The board sent 100 bytes")));
    EXPECT_FALSE(QFile::exists(target));

    // A reply without packages ends in a warning with its own text, unlike the error box for a
    // failure status.
    board.QueueReply(EmulatorReply::Packages({}));
    EXPECT_EQ(Run("btnExport", target), QStringList{QStringLiteral("Warning | Failed to export BIN data from the board.")});
    EXPECT_FALSE(QFile::exists(target));

    // A target that cannot be written: reported, nothing claimed.
    board.SetScript(18, EmulatorReply::Packages({QByteArray(4096, 'b')}));
    // The parent folders do not exist, so the transfer succeeds and opening the file is what
    // fails.
    const QString blocked = work.FilePath(QStringLiteral("no/such/folder/x.bin"));
    EXPECT_EQ(Run("btnExport", blocked), QStringList{QStringLiteral("Warning | Failed to write BIN data to the file!")});

    // A length of 0, or one beyond the transfer limit, is refused before anything is asked.
    const struct {
        quint32 length;
        const char *box;
    } refused[] = {
        {0, "Error | The length of the BIN data to export is not set.\n"},
        {quint32(ParaFirmDlg::MAX_IMPORT_BYTES) + 1, "Error | The length of the BIN data to export is larger than 268435456 bytes.\n"},
        {0xFFFFFFFFu, "Error | The length of the BIN data to export is larger than 268435456 bytes.\n"},
    };
    // 0xFFFFFFFF also shows that the length is compared as unsigned: read as a signed number it
    // would be -1 and slip under the limit.
    for (const auto &c : refused) {
        dialog->SetAddresses(0x2000, 0, 0x3000, c.length);
        DialogAnswers script;
        // Earlier exports have already sent packets, so the count is compared with this value and
        // not with 0.
        const int before = board.PacketCount();
        QTest::mouseClick(Child<QPushButton>("btnExport"), Qt::LeftButton);
        // Read without waiting, because the refusal has to come during the click itself.
        EXPECT_EQ(script.Messages(" | "), QStringList{QLatin1String(c.box)}) << c.length;
        EXPECT_EQ(script.FileDialogs(), 0);
        EXPECT_EQ(board.PacketCount(), before);
        EXPECT_FALSE(Busy());
    }
}

// Each refusal must come before anything is sent; the packet count at the end covers all of them
// together.
TEST_F(ParaFirmDlgTest, ImportRefusesFilesThatCannotBeSentWhole)
{
    // Not connected: both directions refuse at once.
    {
        DialogAnswers script;
        QTest::mouseClick(Child<QPushButton>("btnImport"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>("btnExport"), Qt::LeftButton);
        EXPECT_EQ(script.Messages(" | "), (QStringList{QStringLiteral("Error | Communication is not ready.\n"), QStringLiteral("Error | Communication is not ready.\n")}));
        EXPECT_EQ(script.FileDialogs(), 0);
    }
    ASSERT_TRUE(Connect());
    // An import that got through by mistake would be answered with success and show a different
    // box.
    board.SetScript(19, EmulatorReply());
    dialog->SetAddresses(0x2000, 1024, 0x3000, 4096);

    const QString wrongSize = work.FilePath(QStringLiteral("wrong.bin"));
    WriteText(wrongSize, QByteArray(1000, 'w'));
    const QString empty = work.FilePath(QStringLiteral("empty.bin"));
    WriteText(empty, QByteArray());
    const QString huge = work.FilePath(QStringLiteral("huge.bin"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Extends the file to 268435457 bytes, one above the limit, without writing its contents.
        ASSERT_TRUE(file.resize(ParaFirmDlg::MAX_IMPORT_BYTES + 1));
    }
    // A pipe nobody writes to is refused, not waited on.
    const QString pipe = work.FilePath(QStringLiteral("pipe.bin"));
    // A plain read-only open of a FIFO blocks until a writer appears; a dialog doing that would
    // hang at this case's click.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // One file to import, the length requested for it and the box expected. Only the wrong-size
    // case sets a length: 1000 bytes meet a request for 1024.
    struct Case {
        QString path;
        quint32 length;
        QString box;
    };
    const QString missing = work.FilePath(QStringLiteral("missing.bin"));
    const auto named = [](const QString &path) { return QStringLiteral("File: ") + path; };
    const Case cases[] = {
        {missing, 0, QStringLiteral("Error | Read file data error!\n") + named(missing)},
        {pipe, 0, QStringLiteral("Error | Read file data error!\n%1 is not a regular file").arg(pipe)},
        {wrongSize, 1024, QStringLiteral("Error | The file size is not match with the length requested.\n") + named(wrongSize)},
        {empty, 0, QStringLiteral("Error | Failed to allocate.\n") + named(empty)},
        {huge, 0, QStringLiteral("Error | The file is larger than 268435456 bytes.\n") + named(huge)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialog->SetAddresses(0x2000, c.length, 0x3000, 4096);
        DialogAnswers script;
        script.File(c.path);
        QTest::mouseClick(Child<QPushButton>("btnImport"), Qt::LeftButton);
        // The refusal names the file once.
        EXPECT_EQ(script.Messages(" | "), QStringList{c.box});
        EXPECT_FALSE(Busy());
    }

    // A file that reports more bytes than it yields is not sent half.
    const QString sysfs = QStringLiteral("/sys/devices/system/cpu/online");
    // Files in sysfs usually report a size of 4096 while a read yields a few bytes, such as "0-7"
    // and a line break. Where the system does not behave like this, the check is skipped.
    if (QFileInfo(sysfs).size() > ReadBytes(sysfs).size() && !ReadBytes(sysfs).isEmpty()) {
        dialog->SetAddresses(0x2000, 0, 0x3000, 4096);
        DialogAnswers script;
        script.File(sysfs);
        QTest::mouseClick(Child<QPushButton>("btnImport"), Qt::LeftButton);
        EXPECT_EQ(script.Messages(" | "), QStringList{QStringLiteral("Error | Read file failed.\nFile: ") + sysfs});
    }
    EXPECT_EQ(board.PacketCount(), 0);
}

// The unanswered read holds the serial line, so neither transfer can start. The dialog must report
// this and become usable again.
TEST_F(ParaFirmDlgTest, TransfersRefusedByABusySerialLineAreReported)
{
    OpenTemplate();
    SetUpFromTable();
    ASSERT_TRUE(ConnectSerialAndKeepBusy());
    const QString source = work.FilePath(QStringLiteral("image.bin"));
    WriteText(source, Random(64));
    EXPECT_EQ(Run("btnImport", source), QStringList{kImportFailed});
    const QString target = work.FilePath(QStringLiteral("export.bin"));
    EXPECT_EQ(Run("btnExport", target), QStringList{kExportFailed});
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(Child<QPushButton>("btnImport")->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(target));
    // The one packet is the pending read; neither refused transfer reached the board.
    EXPECT_EQ(board.PacketCount(), 1);
}

// Checks which version button is selected and what can be changed for each platform number.
TEST_F(ParaFirmDlgTest, VersionChoiceFollowsThePlatform)
{
    struct Case {
        int platform;
        bool evolution, regular, evoEnabled, boxesEnabled;
    };
    const Case cases[] = {
        {1, true, false, true, false},
        {0, false, true, false, true},
        {2, false, false, false, false},
    };
    // One dialog goes through all rows, so platform 2 must also clear the "Regular" choice that
    // platform 0 left behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.platform);
        dialog->SetPlatform(c.platform);
        EXPECT_EQ(Child<QRadioButton>("rbEvo")->isChecked(), c.evolution);
        EXPECT_EQ(Child<QRadioButton>("rbRegu")->isChecked(), c.regular);
        EXPECT_EQ(Child<QRadioButton>("rbEvo")->isEnabled(), c.evoEnabled);
        EXPECT_EQ(Child<QCheckBox>("cbIsp")->isEnabled(), c.boxesEnabled);
        EXPECT_EQ(Child<QCheckBox>("cb3DNR")->isEnabled(), c.boxesEnabled);
    }
    // Picking "Regular" on the last platform enables the content flags.
    QTest::mouseClick(Child<QRadioButton>("rbRegu"), Qt::LeftButton);
    EXPECT_TRUE(Child<QCheckBox>("cbIsp")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>("cbIsp")->isChecked());
}

} // namespace
