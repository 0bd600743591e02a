// The mesh shading page against the emulated board over TCP: the unit's tables written into
// the board's mesh shading group, every board fault, and the RAW copy dialog with its board
// read and the shading-corrected copy it asks for.

#include "BoardReadFaults.h"
#include "ShadingTestKit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/TbxCalibRawCopyDlg.h"
#include "shading/TbxMLSCCalibDlg.h"
#include "shading/TbxMLSCCalibManager.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TestWait.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace shadingkit;

// The mesh group's place in the emulated board. The register table and the checks of the board's
// memory must use the same address.
constexpr quint32 kAddress = 0x2000;

TbxMLSCCalibManager *Mesh()
{
    return TbxMLSCCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// Counts up from first: Range(40, 16) is 40 to 55. Distinct neighbours make a shifted or swapped
// table visible, which a constant would hide.
std::vector<quint16> Range(int first, int count)
{
    std::vector<quint16> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = quint16(first + i);
    return values;
}

template <typename W>
W *Child(QWidget *parent, const char *name)
{
    return parent->findChild<W *>(QString::fromLatin1(name));
}

// Joins three parts: the emulated board behind the link, the register table and the page with one
// calibrated unit. Prepare is left to the tests, since they differ in chip and platform. The raw
// and unit pointers are borrowed and are no longer valid after ResetAll.
class MeshBoardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        // The proxy is a singleton as well and would carry its state over from the test before.
        CommProxy::getInstance()->Reset();
    }

    void TearDown() override
    {
        // The link is closed first, so nothing arrives from the board while the page and the
        // managers are taken down.
        link.Close();
        page.reset();
        ResetAll();
    }

    // Loads the table, builds the page and adds one calibrated unit with a pattern table.
    void Prepare(const QString &chip, const QString &platform = QString())
    {
        // The order counts: the table is loaded before the page is initialised, and the unit is
        // added when the page exists, so that it is row 0 of the page's table.
        ASSERT_TRUE(LoadMeshTable(tables.path(), chip, kAddress, platform));
        page = std::make_unique<TbxMLSCCalibDlg>();
        ASSERT_TRUE(page->Init());
        synthcap::SceneSpec spec = Flat(320, 240).Spec();
        // The copy dialog test relies on this name as a tag that is already taken.
        spec.name = "lens";
        raw = AddRaw(spec, tables.path());
        ASSERT_TRUE(raw);
        unit = Mesh()->AddUnit(raw);
        ASSERT_TRUE(unit && unit->CreateBuffer());
        // No calibration is run. A known pattern is put in its place, and the flag set below lets
        // the unit pass as calibrated.
        FillMeshPattern(unit->GetTable());
        Mesh()->FillConfig();
        unit->GetConfig() = Mesh()->GetConfig();
        unit->SetCalibrated(true);
        // Fills the group with 0x11, so that bytes the page did not write can be told from written
        // ones, zeros included.
        board.SetRegister(1, kAddress, QByteArray(int(kMeshBytes), char(0x11)));
    }

    void ClickApply()
    {
        // Column 2 of row 0 is the cell that applies the unit to the board. The slot is called by
        // its name, which must stay as it is.
        QMetaObject::invokeMethod(page.get(), "on_tableWidget_cellClicked", Q_ARG(int, 0), Q_ARG(int, 2));
    }

    bool Idle()
    {
        Communicator *comm = Communicator::GetInstance();
        return WaitUntil([comm]() { return comm->IsReadFinished(); });
    }

    // The offset counts from the start of the mesh group, not from the start of the board's
    // memory.
    QByteArray Memory(quint32 offset, int length) const { return board.Register(1, kAddress).mid(int(offset), length); }

    WorkFolder work;
    QTemporaryDir tables;
    EmulatorLink link;
    // Bound to the emulator inside link, so link has to be declared before it.
    BoardEmulator &board = link.board;
    std::unique_ptr<TbxMLSCCalibDlg> page;
    TbxCalibRaw *raw = nullptr;
    MLSCCalibUnit *unit = nullptr;
};

TEST_F(MeshBoardTest, BothGainTablesCarryTheUnitsResult)
{
    struct Case {
        const char *chip;
        const char *platform;
        bool bnr;
    };
    // The three cases differ in whether the chip's group takes the BNR tables; CHIP14 must leave
    // them alone.
    for (const Case c : {Case{"KV530", "", true}, Case{"CHIP14", "", false}, Case{"CHIP3", "V8", true}}) {
        SCOPED_TRACE(c.chip);
        Prepare(c.chip, c.platform);
        ASSERT_TRUE(link.OpenNetwork());
        DialogAnswers answers;
        ClickApply();
        // The write is still under way when the click returns; the message and the busy count of 0
        // come later.
        EXPECT_EQ(Raws()->GetBusyCount(), 1);
        ASSERT_TRUE(WaitUntil([&]() { return !answers.Messages().isEmpty(); }));
        EXPECT_EQ(answers.Messages(), QStringList({"Information: Successfully applied selected LSC result to the board."}));
        EXPECT_EQ(Raws()->GetBusyCount(), 0);
        // Command 10 reads the group and 11 writes it back, so an apply is one read followed by
        // one write.
        EXPECT_EQ(link.Commands(), (QList<quint32>{10, 11}));

        EXPECT_EQ(Memory(kMeshScale, 1), QByteArray(1, char(3)));
        EXPECT_EQ(Memory(kMeshX, 32), Words16(Range(40, 16)));
        EXPECT_EQ(Memory(kMeshY, 32), Words16(Range(70, 16)));
        for (int lut = 0; lut < 2; ++lut) {
            // A channel has 33 x 33 = 1089 gains of two bytes, 2178 bytes in all, and the four
            // channels lie one after the other. Both tables must carry the same gains.
            const quint32 at = kMeshLut + quint32(lut) * kMeshLutBytes;
            EXPECT_EQ(Memory(at, 2178), Words16(Range(1000, 1089))) << lut;
            EXPECT_EQ(Memory(at + 2178, 2178), Words16(Range(3000, 1089))) << lut;
            EXPECT_EQ(Memory(at + 2 * 2178, 2178), Words16(Range(5000, 1089))) << lut;
            EXPECT_EQ(Memory(at + 3 * 2178, 2178), Words16(Range(7000, 1089))) << lut;
        }
        if (c.bnr) {
            // A BNR table has 129 values of two bytes, 258 bytes. The first and the last of the
            // four are checked.
            EXPECT_EQ(Memory(kMeshBnr, 258), Words16(Range(100, 129)));
            EXPECT_EQ(Memory(kMeshBnr + 3 * 258, 258), Words16(Range(700, 129)));
        } else {
            // The fill from Prepare must still be there in all four tables.
            EXPECT_EQ(Memory(kMeshBnr, 4 * 258), QByteArray(4 * 258, char(0x11)));
        }
        // Takes down by hand what TearDown does, as the next case calls Prepare again. The packets
        // are cleared so that the command list covers one chip only.
        link.Close();
        page.reset();
        ResetAll();
        board.ClearPackets();
    }
}

// Goes through the stages at which an apply can stop: no link, a failing read, a refused write and
// a unit without a result. Only the last two stages need the board to answer normally.
TEST_F(MeshBoardTest, BoardFaultsWriteNothingAndAreReported)
{
    Prepare(QStringLiteral("KV530"));
    DialogAnswers answers;
    // The link is down: nothing is queued.
    ClickApply();
    EXPECT_EQ(answers.Messages(), QStringList({"Error: Communication is not ready."}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);

    ASSERT_TRUE(link.OpenNetwork());
    // Shortens the wait for an answer to 300 ms, so that the cases with a silent board end soon.
    Mesh()->SetBoardWaitMs(300);
    ExpectReadFaultsWriteNothing(link,
                                 ReadFaults("Error: Failed to read ISP_SHADING_LUT_ATTR_S from the board.",
                                            "Error: Wait answer from board timeout."),
                                 [&]() {
                                     // Messages add up over the test, so only those after this
                                     // index belong to the fault at hand.
                                     const int shown = answers.Messages().size();
                                     ClickApply();
                                     // The count is already 0 when the click returns, so a failed
                                     // read ends the request within the call.
                                     EXPECT_EQ(Raws()->GetBusyCount(), 0);
                                     return answers.Messages().mid(shown).join('\n');
                                 });
    // Checked over the whole group, as a partial write would leave some of the fill in place.
    EXPECT_EQ(Memory(0, int(kMeshBytes)), QByteArray(int(kMeshBytes), char(0x11)));

    // The board refuses the write: the request ends with result 1.
    board.ClearPackets();
    // Only the write is refused. The read before it is answered as usual, so the request gets as
    // far as command 11.
    board.SetScript(11, EmulatorReply::Status(0xE7));
    const int shown = answers.Messages().size();
    ClickApply();
    // Unlike a read fault, a refused write is reported after the click has returned.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > shown; }));
    EXPECT_EQ(answers.Messages().mid(shown), QStringList({"Error: Failed to apply the selected LSC result to the board!"}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);

    // A unit not calibrated sends nothing.
    unit->SetCalibrated(false);
    board.ClearPackets();
    ClickApply();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: No calibration was done with the selected RAW data."));
    // The check comes before the read, so not even command 10 goes out.
    EXPECT_TRUE(link.Commands().isEmpty());
}

TEST_F(MeshBoardTest, AGridOtherThanTheChipsIsNeitherReadNorWritten)
{
    Prepare(QStringLiteral("KV530"));
    ASSERT_TRUE(link.OpenNetwork());
    // Changes the grid after the table was loaded, so only the size check can stop the two calls
    // below.
    Mesh()->SetGridSizeX(17);
    const QString text = QStringLiteral("The mesh grid 17 x 33 of the register table does not fit the chip's 33 x 33 mesh.");
    EXPECT_FALSE(Mesh()->ApplyToBoard(0, nullptr));
    EXPECT_EQ(Mesh()->GetLastError(), text);
    EXPECT_FALSE(Mesh()->ReadBoardLut());
    EXPECT_EQ(Mesh()->GetLastError(), text);
    // Waits until pending reads are done, so that a command queued by mistake would have reached
    // the board before the list is checked.
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(link.Commands().isEmpty());
}

// The group is not found for this chip and platform, and both directions must say so before they
// send a command, although the link is open.
TEST_F(MeshBoardTest, AnotherPlatformFindsNoGroup)
{
    Prepare(QStringLiteral("CHIP4"), QStringLiteral("UD"));
    ASSERT_TRUE(link.OpenNetwork());
    DialogAnswers answers;
    ClickApply();
    EXPECT_EQ(answers.Messages(), QStringList({"Error: can not find ISP_SHADING_LUT_ATTR_S."}));
    EXPECT_FALSE(Mesh()->ReadBoardLut());
    EXPECT_EQ(Mesh()->GetLastError(), QStringLiteral("can not find ISP_SHADING_LUT_ATTR_S."));
    EXPECT_TRUE(link.Commands().isEmpty());
}

// The dialog's controls, worked by a test.
struct CopyDialog
{
    explicit CopyDialog(QDialog *d)
        : dialog(d)
    {
    }
    void Tag(const QString &text) { Child<QLineEdit>(dialog, "edNewTag")->setText(text); }
    void Source(int index) { Child<QComboBox>(dialog, "cbRawSelected")->setCurrentIndex(index); }
    // Looked up by the common base class, so this serves push buttons, check boxes and radio
    // buttons alike.
    void Press(const char *name) { Child<QAbstractButton>(dialog, name)->click(); }
    void Ok() { Child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click(); }
    bool BoardRead() const { return Child<QRadioButton>(dialog, "rbBoardRead")->isChecked(); }
    bool UseBoardLut() const { return Child<QCheckBox>(dialog, "chkUseBoardLut")->isChecked(); }
    QDialog *dialog;
};

// Drives the dialog without running it modally: result() tells whether OK would have closed it.
TEST_F(MeshBoardTest, TheCopyDialogChecksItsChoicesBeforeItCloses)
{
    DialogAnswers answers;
    {
        // Must come before Prepare, while the RAW list is still empty.
        TbxCalibRawCopyDlg empty;
        CopyDialog(&empty).Ok();
        EXPECT_EQ(empty.result(), QDialog::Rejected);
        EXPECT_EQ(answers.Messages(), QStringList({"Warning: No RAW data selected."}));
    }
    Prepare(QStringLiteral("KV530"));
    TbxCalibRawCopyDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Generate RAW data"));
    EXPECT_FALSE(Child<QPushButton>(&dialog, "btnBrowse")->isEnabled());
    CopyDialog c(&dialog);
    struct Case {
        const char *tag;
        bool saveAs;
        const char *refusal; // null: accepted
    };
    // The third case asks for a file without naming one. The last shows that tags are compared
    // with case, as LENS is accepted beside the RAW named lens.
    const Case cases[] = {
        {"", false, "The tag for the new RAW data cannot be empty."},
        {"lens", false, "The RAW data with specified tag exists in the list. Please change the tag."},
        {"copy", true, "The saved file name cannot be empty."},
        {"LENS", false, nullptr},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tag);
        answers.Messages();
        const int shown = answers.Messages().size();
        c.Tag(QString::fromLatin1(k.tag));
        // The box keeps its state from the case before, so it is pressed only when it differs: on
        // for the third case and off again for the fourth.
        if (Child<QCheckBox>(&dialog, "chkSaveAS")->isChecked() != k.saveAs)
            c.Press("chkSaveAS");
        // Puts the result back, so that an acceptance in one case cannot be taken for one in the
        // next.
        dialog.setResult(QDialog::Rejected);
        c.Ok();
        if (k.refusal) {
            EXPECT_EQ(answers.Messages().mid(shown), QStringList({"Warning: " + QString::fromLatin1(k.refusal)}));
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        } else {
            EXPECT_EQ(answers.Messages().size(), shown);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.GetTag(), QStringLiteral("LENS"));
            EXPECT_EQ(dialog.GetSourceRaw(), raw);
        }
    }

    // Browse proposes the tag; a chosen file is handed out only while "Save As:" is checked.
    answers.File(work.FilePath(QStringLiteral("copy.raw")));
    c.Press("chkSaveAS");
    c.Press("btnBrowse");
    EXPECT_EQ(TbxDialogSeam::Requests().back().startPath.endsWith(QStringLiteral("LENS.raw")), true);
    EXPECT_EQ(dialog.GetSavePath(), work.FilePath(QStringLiteral("copy.raw")));
    // The chosen file is not handed out once the box is cleared, so the caller gets an empty path
    // and saves nothing.
    c.Press("chkSaveAS");
    EXPECT_TRUE(dialog.GetSavePath().isEmpty());

    // Using the board's table needs a board read first.
    c.Press("chkUseBoardLut");
    // The box must spring back by itself, otherwise it would promise a correction with a table
    // that was never read.
    EXPECT_FALSE(c.UseBoardLut());
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: The Data are not ready, that is reading from board"));
    // The link is not opened in this test, so the read fails and its radio button must not stay
    // checked.
    c.Press("btnReadFromBoard");
    EXPECT_FALSE(c.BoardRead());
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Communication is not ready."));
    EXPECT_FALSE(Mesh()->GetUseBoardLut());
}

// Runs the whole path: the board's table is read from within the dialog, the correction runs in
// the background, and the copy must match a direct call of the correction function, both in memory
// and on disk.
TEST_F(MeshBoardTest, TheBoardsTableIsReadAndCorrectsTheCopy)
{
    Prepare(QStringLiteral("KV530"));
    ASSERT_TRUE(link.OpenNetwork());
    // The board's table: scale 2, widths and gains of its own.
    QByteArray memory(int(kMeshBytes), char(0));
    memory[0] = char(2);
    memory.replace(int(kMeshX), 32, Words16(Range(20, 16)));
    memory.replace(int(kMeshY), 32, Words16(Range(30, 16)));
    for (int lut = 0; lut < 2; ++lut) {
        for (int channel = 0; channel < 4; ++channel) {
            const int at = int(kMeshLut + quint32(lut) * kMeshLutBytes) + channel * 2178;
            // The value tells channel and table apart: channel 3 of table 1 holds 1100 + 30 + 1 =
            // 1131. Within a channel the gains are constant.
            memory.replace(at, 2178, Words16(std::vector<quint16>(1089, quint16(1100 + 10 * channel + lut))));
        }
    }
    board.SetRegister(1, kAddress, memory);

    // An error status on the read fails the read: the old table stays.
    board.QueueReply(EmulatorReply::Status(0xE7));
    EXPECT_FALSE(Mesh()->ReadBoardLut());
    EXPECT_EQ(Mesh()->GetLastError(), QStringLiteral("Failed to read ISP_SHADING_LUT_ATTR_S from the board."));
    // No read has succeeded yet, so the old table is the zero one.
    EXPECT_EQ(Mesh()->GetBoardTable().r_gain[0], 0);
    // Lets the failed exchange finish before the dialog starts a read of its own.
    ASSERT_TRUE(Idle());

    DialogAnswers answers;
    const QString saved = work.FilePath(QStringLiteral("corrected.raw"));
    answers.File(saved);
    // Called with the dialog that GenerateCorrectedRaw opens, and works it like a user. The board
    // has to be read before its table can be chosen, and "Save As" has to be checked before
    // Browse.
    answers.dialog = [&](QDialog *d) {
        CopyDialog c(d);
        c.Press("btnReadFromBoard");
        EXPECT_TRUE(c.BoardRead());
        c.Press("chkUseBoardLut");
        EXPECT_TRUE(c.UseBoardLut());
        c.Tag(QStringLiteral("lens_corrected"));
        c.Press("chkSaveAS");
        c.Press("btnBrowse");
        c.Ok();
    };
    std::vector<TbxCalibRaw *> created;
    QObject::connect(page.get(), &TbxMLSCCalibDlg::MessageCreateTempRaw,
                     [&created](TbxCalibRaw *copy) { created.push_back(copy); });
    page->GenerateCorrectedRaw(unit);
    // The call returns when the dialog is done, while the copy is still being made, so there is no
    // message yet.
    EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join('\n').toStdString();
    const mlsc_calib_table &boardTable = Mesh()->GetBoardTable();
    EXPECT_EQ(boardTable.mesh_scale, 2);
    // The widths were written as 20 to 35 and 30 to 45, so the last x width is 35 and the first y
    // width is 30.
    EXPECT_EQ(boardTable.x_grid_width[15], 35);
    EXPECT_EQ(boardTable.y_grid_width[0], 30);
    // Table 1 is read after table 0 and is the one kept.
    EXPECT_EQ(boardTable.r_gain[0], 1101);
    EXPECT_EQ(boardTable.b_gain[1088], 1131);
    EXPECT_TRUE(Mesh()->GetUseBoardLut());

    ASSERT_TRUE(WaitUntil([&]() { return !created.empty(); })) << answers.Messages().join('\n').toStdString();
    EXPECT_EQ(answers.Messages(), QStringList({"Information: Successfully created Shading-corrected RAW data."}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    TbxCalibRaw *copy = created.front();
    ASSERT_TRUE(copy);
    // No list takes the copy in this test, so it is owned and freed here.
    std::unique_ptr<TbxCalibRaw> owned(copy);
    EXPECT_EQ(copy->GetName(), QStringLiteral("lens_corrected"));
    EXPECT_EQ(copy->GetScene(), TbxCalibRaw::SCENE_FLAT);
    EXPECT_EQ(copy->GetRawPath(), saved);

    // The copy is the source corrected with the board's gains and the unit's configuration.
    const TbxCalibRawBuffer &source = raw->GetRawBuffer();
    std::vector<quint16> input(size_t(320) * 240), expected(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = quint16(source.GetSampleAt(qint64(i)));
    // The reference uses the same inputs the page should have used: the unit's configuration, but
    // the board's table instead of the unit's own.
    ASSERT_EQ(mpi_isp_mlsc_correction(input.data(), expected.data(), &unit->GetConfig(), &boardTable), 0);
    const QByteArray samples(reinterpret_cast<const char *>(copy->GetRawBuffer().GetData()), copy->GetRawBuffer().GetSize());
    EXPECT_EQ(samples, Words16(expected));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the bare samples, byte for byte as in the buffer.
    EXPECT_EQ(file.readAll(), samples);

    // A copy whose file cannot be written is dropped with its error.
    answers.File(work.FilePath(QStringLiteral("missing/copy.raw")));
    answers.dialog = [&](QDialog *d) {
        CopyDialog c(d);
        c.Tag(QStringLiteral("lens_unsaved"));
        c.Press("chkSaveAS");
        c.Press("btnBrowse");
        c.Ok();
    };
    page->GenerateCorrectedRaw(unit);
    // The second message is the error; the first is the success of the copy before.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 2; }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Cannot save the selected raw file!"));
    // No signal is sent for the dropped copy, so the receiver has nothing to free.
    EXPECT_EQ(created.size(), 1u);
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
}

} // namespace
