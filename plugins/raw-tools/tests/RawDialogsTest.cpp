// The options and ISP information dialogs offscreen, on records of files the tests write; their
// message boxes and file dialogs answered through the seam.
#include "RawTestKit.h"
#include "MessageParts.h"

#include "DialogAnswers.h"
#include "WorkFolder.h"

#include "dialogs/TbxRawISPInfoDlg.h"
#include "dialogs/TbxRawOptionsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using RawTools::TbxRawFileInst;
using RawTools::TbxRawFrameInfo;
using RawTools::TbxRawISPInfoDlg;
using RawTools::TbxRawOptions;
using RawTools::TbxRawOptionsDlg;
using namespace rawkit;

namespace {

// Plays the user's part on two dialogs: a test builds a record from a zero-filled file, hands it
// over with SetRawInfo, types into or clicks child widgets, then checks the text shown, the
// messages raised and the record itself. The dialogs write into the caller's objects, so an edit
// can be followed right into the record. DialogAnswers collects the messages raised during its
// lifetime, which is why many steps make one of their own. The fixture loads the table before a
// test, because the limits put on the edits come from it.
constexpr quint32 kSide = 120;
// One byte a sample makes 120 x 120 = 14400 bytes; it is an int because it goes into QByteArray
// sizes.
const int kFrame8 = int(kSide * kSide);

// Finds a child by type and object name, so both must match what the dialog sets up; the name goes
// into the failure text.
template <typename T>
T *Child(QWidget &parent, const char *name)
{
    T *child = parent.findChild<T *>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Types text into edit, as the user would, and finishes it when asked.
void Type(QLineEdit *edit, const QString &text, bool finish = true)
{
    edit->setFocus();
    // With the old text selected, the first key replaces it; otherwise the typed characters would
    // be added to what the edit already shows.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // keyClicks sends no Return here, so the finishing signal is emitted by hand. With finish
    // false the text stays in the edit uncommitted, as when a user goes straight on to a button.
    if (finish)
        emit edit->editingFinished();
}

class RawDialogs : public ::testing::Test
{
protected:
    // The table has to be in place before a record is made or a dialog limits an edit; ASSERT ends
    // the test here if it cannot be loaded.
    void SetUp() override { ASSERT_TRUE(LoadTable(tableDir)); }
    void TearDown() override { UnloadTable(); }

    // A record of frames 8-bit 120 x 120 frames in mode (by name fields) with ISO 100 + position.
    std::unique_ptr<TbxRawFileInst> Record(const char *name, int exposures, int frames, const char *mode = "Linear")
    {
        // The fields of the name describe the file, so no information file is needed:
        // Record("three", 3, 4, "WDR(3in1)") gives three_120x120_8bits_RGGB_WDR(3in1)_x.raw.
        const QString path = work.FilePath(QStringLiteral("%1_120x120_8bits_RGGB_%2_x.raw").arg(QLatin1String(name), QLatin1String(mode)));
        // The size must hold whole frame sets: three exposures of four frames take 14400 x 12 =
        // 172800 bytes.
        EXPECT_TRUE(WriteFile(path, QByteArray(kFrame8 * exposures * frames, '\0')));
        auto record = Loaded(path);
        // Positions count exposures, not frames: four frames of three exposures have twelve, with
        // ISO 100 to 111 and gains 1000 to 1011. A value read back therefore tells which position
        // it came from.
        for (quint32 p = 0; p < record->PositionCount(); ++p) {
            TbxRawFrameInfo info;
            info.iso = 100 + p;
            info.aGain[0] = 1000 + p;
            // FrameInfos gives read access, so the cast is what lets the test plant values; the
            // whole block of the position is replaced.
            const_cast<TbxRawFrameInfo &>(record->FrameInfos()[p]) = info;
        }
        return record;
    }

    QTemporaryDir tableDir;
    WorkFolder work;
};

TEST_F(RawDialogs, OptionsShowTheRememberedValuesAndLimitTheSize)
{
    const QString path = work.FilePath(QStringLiteral("plain.raw"));
    // 1280 x 720 x 2 bytes x 3 = 5529600 bytes, three linear 12-bit frames. The name carries no
    // fields, so Load has to ask for options.
    ASSERT_TRUE(WriteFile(path, QByteArray(1280 * 720 * 2 * 3, '\0')));
    TbxRawFileInst record;
    bool ask = true;
    QString message;
    ASSERT_TRUE(record.Load(path, ask, message));
    ASSERT_TRUE(ask);
    // The codes show up below as texts: depth 2 is 12bits, pattern 3 is BGGR and mode 5 is
    // WDR(2in1).
    TbxRawOptions remembered{1280, 720, 2, 3, 5, 0};
    TbxRawOptionsDlg dialog;
    // The dialog writes to both arguments when OK is pressed, so they are declared before it and
    // outlive it.
    dialog.SetRawInfo(record, remembered);
    auto *width = Child<QLineEdit>(dialog, "edWidth");
    auto *height = Child<QLineEdit>(dialog, "edHeight");
    EXPECT_EQ(Child<QLineEdit>(dialog, "deFilePath")->text(), QStringLiteral("plain.raw"));
    EXPECT_EQ(width->text(), QStringLiteral("1280"));
    EXPECT_EQ(height->text(), QStringLiteral("720"));
    EXPECT_EQ(Child<QComboBox>(dialog, "comMode")->currentText(), QStringLiteral("WDR(2in1)"));
    EXPECT_EQ(Child<QComboBox>(dialog, "comDepth")->currentText(), QStringLiteral("12bits"));
    EXPECT_EQ(Child<QComboBox>(dialog, "comFormat")->currentText(), QStringLiteral("BGGR"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("RAW Options"));

    // Whole numbers outside 120 to 8192 are moved to the nearer limit without a message, even one
    // too large for 32 bits. 121 lies inside and stays, although it is odd.
    const struct {
        const char *typed;
        const char *shown;
    } sizes[] = {{"50", "120"}, {"9000", "8192"}, {"-5", "120"}, {"99999999999", "8192"}, {"121", "121"}};
    for (const auto &c : sizes) {
        Type(width, QLatin1String(c.typed));
        EXPECT_EQ(width->text(), QLatin1String(c.shown)) << c.typed;
    }
    {
        // A text that is no number keeps the side, with a warning naming the field.
        DialogAnswers refused;
        // The value of 1.5e3 would be 1500, but it is not written as a whole number, so it is
        // refused and not limited.
        for (const char *typed : {"abc", "1.5e3", "nan"}) {
            Type(width, QLatin1String(typed));
            EXPECT_EQ(width->text(), QStringLiteral("121")) << typed;
            EXPECT_TRUE(Names(refused.Messages().last(),
                              {QStringLiteral("Warnig: "), QStringLiteral("Width"),
                               QStringLiteral("\"%1\" is not a whole number from 120 to 8192.").arg(QLatin1String(typed))}));
        }
        EXPECT_EQ(refused.Messages().size(), 3);
    }
    // 121 passes the limits and is refused by OK; with both sides odd only the width is named.
    Type(height, QStringLiteral("721"));
    DialogAnswers answers;
    Child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(answers.Messages(), QStringList({"Warnig: Width is not divisible by 2."}));
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    // An even width lets the check get past the first side, so the same button now reports the 721
    // left in the height.
    Type(width, QStringLiteral("1280"));
    Child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warnig: Height is not divisible by 2."));

    // The quick list fills both sides and shows its prompt again.
    auto *quick = Child<QComboBox>(dialog, "comSize");
    quick->setCurrentIndex(5);
    EXPECT_EQ(width->text(), QStringLiteral("2592"));
    EXPECT_EQ(height->text(), QStringLiteral("1944"));
    // Going back to the prompt must not disturb the two sides just filled in.
    EXPECT_EQ(quick->currentIndex(), 0);
    EXPECT_EQ(quick->currentText(), QStringLiteral("<Quick Select>"));

    // Options whose frame set does not divide the file: the size warning, the dialog stays, the
    // remembered options already changed.
    Child<QComboBox>(dialog, "comMode")->setCurrentIndex(0);
    // Mode 0 has one exposure, so a frame set is 2592 x 1944 x 2 = 10077696 bytes, more than the
    // whole file of 5529600.
    Child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warnig: The input file (5529600 Bytes) should be the integer times of the value "
                             "(10077696 Bytes)."));
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(remembered.width, 2592u);
    EXPECT_EQ(remembered.mode, 0u);

    // 1280 x 720 in 12 bits: three frames; the apply-to-all box comes back to the caller.
    quick->setCurrentIndex(1);
    Child<QCheckBox>(dialog, "cbToAll")->setChecked(true);
    Child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dialog.IsApplyAll());
    // The mode is still linear from the failed attempt: 5529600 / (1280 x 720 x 2) = 3 frames.
    EXPECT_EQ(record.frameCount, 3u);
    EXPECT_EQ(record.basic.bitDepth, 2u);
    EXPECT_EQ(record.bayer, 3u);
}

TEST_F(RawDialogs, TheFrameNumberLimitsToTheLastFrameAndWdrFramesAddressTheirFirstExposure)
{
    auto linear = Record("ten", 1, 10);
    TbxRawISPInfoDlg dialog;
    dialog.SetRawInfo(*linear);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("RAW ISP Information"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "edAGain")->text(), QStringLiteral("1000"));
    // Ten frames are numbered 0 to 9, so 1000 ends at 9. The edit, the slider and the gain shown
    // (1000 + 9) must all move together.
    Type(Child<QLineEdit>(dialog, "edFrameNum"), QStringLiteral("1000"));
    EXPECT_EQ(dialog.CurrentFrame(), 9u);
    EXPECT_EQ(Child<QLineEdit>(dialog, "edFrameNum")->text(), QStringLiteral("9"));
    EXPECT_EQ(Child<QSlider>(dialog, "sliderFrameNum")->value(), 9);
    EXPECT_EQ(Child<QLineEdit>(dialog, "edAGain")->text(), QStringLiteral("1009"));
    // Start lands on frame 0, where Prev has nowhere to go; End followed by Next checks the same
    // at frame 9.
    Child<QPushButton>(dialog, "btnStart")->click();
    Child<QPushButton>(dialog, "btnPrev")->click();
    EXPECT_EQ(dialog.CurrentFrame(), 0u);
    Child<QPushButton>(dialog, "btnEnd")->click();
    Child<QPushButton>(dialog, "btnNext")->click();
    EXPECT_EQ(dialog.CurrentFrame(), 9u);

    auto wdr = Record("three", 3, 4, "WDR(3in1)");
    TbxRawISPInfoDlg three;
    three.SetRawInfo(*wdr);
    // The slider counts frames while the record counts positions: frame 2 of a three-exposure
    // record starts at position 2 x 3 = 6, hence the gain of 1006.
    Child<QSlider>(three, "sliderFrameNum")->setValue(2);
    EXPECT_EQ(Child<QLineEdit>(three, "edAGain")->text(), QStringLiteral("1006"));
    // An edit rounds to the nearest whole word, so 12.6 becomes 13; the information file's reader
    // drops the fraction instead.
    Type(Child<QLineEdit>(three, "edAGain"), QStringLiteral("12.6"));
    EXPECT_EQ(Child<QLineEdit>(three, "edAGain")->text(), QStringLiteral("13"));
    EXPECT_EQ(wdr->FrameInfos()[6].aGain[0], 13u);
    EXPECT_EQ(wdr->FrameInfos()[6].iso, 106u); // the ISO survives the edit
    // The other two exposures of the same frame, positions 7 and 8, keep their gains because the
    // dialog edits the first one.
    EXPECT_EQ(wdr->FrameInfos()[7].aGain[0], 1007u);
    EXPECT_EQ(wdr->FrameInfos()[8].aGain[0], 1008u);
}

TEST_F(RawDialogs, EditsAreLimitedByTheirRegistersRange)
{
    auto record = Record("limits", 1, 3);
    TbxRawISPInfoDlg dialog;
    dialog.SetRawInfo(*record);
    const struct {
        const char *edit;
        const char *typed;
        const char *shown;
        quint32 TbxRawFrameInfo::*word;
        int index;
    } cases[] = {
        {"edDGain", "1024", "1025", nullptr, 0},     // an exclusive lower bound moves one step in
        {"edDGain1", "20000", "16383", nullptr, 1},  // and an exclusive upper one
        {"edISPDGain", "0", "0", nullptr, 0},        // a FLOAT item moves by 0.001, shown whole
        {"edExpTime2", "2000000", "1000000", nullptr, 2},
        {"edRatio1", "1", "64", nullptr, 1},
        {"edBL2", "4095", "4094", nullptr, 2},
    };
    // The loop checks the text shown after limiting; the checks behind it make sure the record
    // took the same value and not the one typed.
    for (const auto &c : cases) {
        Type(Child<QLineEdit>(dialog, c.edit), QLatin1String(c.typed));
        EXPECT_EQ(Child<QLineEdit>(dialog, c.edit)->text(), QLatin1String(c.shown)) << c.edit;
    }
    const TbxRawFrameInfo &info = record->FrameInfos()[0];
    EXPECT_EQ(info.dGain[0], 1025u);
    EXPECT_EQ(info.dGain[1], 16383u);
    // The stepped value 0.001 loses its fraction on becoming a word, so the record holds 0 just as
    // the edit shows.
    EXPECT_EQ(info.ispDGain[0], 0u);
    EXPECT_EQ(info.expTime[2], 1000000u);
    EXPECT_EQ(info.ratio[1], 64u);
    EXPECT_EQ(record->blackLevel[2], 4094u);
    EXPECT_EQ(info.iso, 100u);
    // Single precision: 16777217 is stored as 16777216 (unlimited on a platform without names).
    ASSERT_TRUE(LoadTable(tableDir, 2));
    auto free = Record("free", 1, 1);
    TbxRawISPInfoDlg unlimited;
    unlimited.SetRawInfo(*free);
    // A float has 24 significant bits: above 2^24 = 16777216 the odd whole numbers cannot be held,
    // and 16777217 goes to its even neighbour.
    Type(Child<QLineEdit>(unlimited, "edExpTime"), QStringLiteral("16777217"));
    EXPECT_EQ(free->FrameInfos()[0].expTime[0], 16777216u);
}

TEST_F(RawDialogs, EditsThatAreNoWordAreRefusedAndShowTheRecordAgain)
{
    auto record = Record("refused", 1, 3);
    // Four different levels make it visible when an edit is restored from the wrong channel.
    record->SetBlackLevel(10, 20, 30, 40);
    TbxRawISPInfoDlg dialog;
    dialog.SetRawInfo(*record);
    // A copy, not a reference: a reference would follow a wrong change and the comparison at the
    // end would still pass.
    const TbxRawFrameInfo before = record->FrameInfos()[0];
    // Refusing differs from limiting: 20000 fits a word and is moved into the register's range,
    // while -64 and 5e9 fit no unsigned 32-bit word and are turned down, like text that is no
    // number. The last column is what the record still holds.
    const struct {
        const char *edit;
        const char *typed;
        const char *field;
        const char *shown;
    } cases[] = {
        {"edAGain", "abc", "AGain VCNum0", "1000"}, {"edDGain1", "nan", "DGain VCNum1", "0"},
        {"edRatio0", "-64", "Ratio 0", "0"},        {"edExpTime", "5e9", "ExpTime VCNum0", "0"},
        {"edBL1", "12abc", "BlackLevel Gr", "20"},  {"edBL3", "-", "BlackLevel B", "40"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edit);
        // A collector made anew for each case lets the count of exactly one message hold every
        // time round.
        DialogAnswers answers;
        Type(Child<QLineEdit>(dialog, c.edit), QLatin1String(c.typed));
        ASSERT_EQ(answers.Messages().size(), 1);
        EXPECT_TRUE(Names(answers.Messages().first(),
                          {QStringLiteral("Warning: "), QLatin1String(c.field),
                           QStringLiteral("\"%1\" is not a number from 0 to 4294967295.").arg(QLatin1String(c.typed))}));
        EXPECT_EQ(Child<QLineEdit>(dialog, c.edit)->text(), QLatin1String(c.shown));
    }
    // Comparing the bytes of the whole block also catches a change to a field that none of the
    // cases names.
    EXPECT_EQ(std::memcmp(&record->FrameInfos()[0], &before, sizeof(before)), 0);
    EXPECT_EQ(record->blackLevel[1], 20u);
    EXPECT_EQ(record->blackLevel[3], 40u);

    DialogAnswers answers;
    // Unlike 1000, which is limited to the last frame, a text that is no number leaves the dialog
    // on the frame it shows.
    Type(Child<QLineEdit>(dialog, "edFrameNum"), QStringLiteral("x2"));
    ASSERT_EQ(answers.Messages().size(), 1);
    EXPECT_TRUE(Names(answers.Messages().first(), {QStringLiteral("Warning: "), QStringLiteral("Frame Number"),
                                                   QStringLiteral("\"x2\" is not a whole number from 0 to 4294967295.")}));
    EXPECT_EQ(Child<QLineEdit>(dialog, "edFrameNum")->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.CurrentFrame(), 0u);
}

TEST_F(RawDialogs, AnotherEditLeftHoldingNoNumberCommitsNothing)
{
    auto record = Record("other", 1, 3);
    record->SetBlackLevel(10, 20, 30, 40);
    TbxRawISPInfoDlg dialog;
    dialog.SetRawInfo(*record);
    // Copies the blocks of all three frames, since btnSet writes to more than the frame shown.
    const std::vector<TbxRawFrameInfo> before(record->FrameInfos().begin(), record->FrameInfos().end());
    const struct {
        const char *left;    // the edit left holding the text, unfinished
        const char *field;
        const char *finished; // the edit then finished, or the button pressed
        const char *shown;    // the left edit's text afterwards
    } cases[] = {
        {"edAGain", "AGain VCNum0", "edDGain", "1000"},
        {"edRatio2", "Ratio 2", "edBL0", "0"},
        {"edBL1", "BlackLevel Gr", "edExpTime", "20"},
        {"edISPDGain3", "ISPDGain VCNum3", "btnSet", "0"},
    };
    for (const auto &c : cases) {
        // An empty edit counts as no number too, a decimal comma is not accepted, and 1e999 is
        // beyond what a double can hold.
        for (const char *bad : {"abc", "", "nan", "inf", "1e999", "12abc", "0x", "1,5"}) {
            SCOPED_TRACE(std::string(c.left) + " \"" + bad + "\"");
            DialogAnswers answers;
            // setText does not emit editingFinished, so the bad text just lies in the edit until
            // something else starts a commit.
            Child<QLineEdit>(dialog, c.left)->setText(QLatin1String(bad));
            // The 7 typed into the other edit is a good number, yet it must be dropped as well: a
            // commit takes the edits together or not at all.
            if (std::strcmp(c.finished, "btnSet") == 0)
                Child<QPushButton>(dialog, c.finished)->click();
            else
                Type(Child<QLineEdit>(dialog, c.finished), QStringLiteral("7"));
            ASSERT_EQ(answers.Messages().size(), 1);
            EXPECT_TRUE(Names(answers.Messages().first(),
                              {QStringLiteral("Warning: "), QLatin1String(c.field),
                               QStringLiteral("\"%1\" is not").arg(QLatin1String(bad))}));
            EXPECT_EQ(Child<QLineEdit>(dialog, c.left)->text(), QLatin1String(c.shown));
            for (size_t f = 0; f < before.size(); ++f)
                EXPECT_EQ(std::memcmp(&record->FrameInfos()[f], &before[f], sizeof(before[f])), 0) << f;
            // The black levels belong to the record and not to a frame's block, so the comparison
            // above does not cover them.
            const quint32 levels[4] = {10, 20, 30, 40};
            EXPECT_EQ(std::memcmp(record->blackLevel, levels, sizeof(levels)), 0);
        }
    }
    // A number left in another edit is taken with the finished one.
    DialogAnswers answers;
    // The text 31.0 is a number with an empty fraction and is taken as 31; the finished edit
    // carries it along.
    Child<QLineEdit>(dialog, "edBL2")->setText(QStringLiteral("31.0"));
    Type(Child<QLineEdit>(dialog, "edDGain"), QStringLiteral("2000"));
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_EQ(record->blackLevel[2], 31u);
    EXPECT_EQ(record->FrameInfos()[0].dGain[0], 2000u);
}

TEST_F(RawDialogs, TypingLeftInAnEditIsCommittedLimitedBeforeNavigatingOrCopying)
{
    auto record = Record("typing", 1, 4);
    TbxRawISPInfoDlg dialog;
    dialog.SetRawInfo(*record);
    dialog.show();
    // The dialog is shown and made active so that keyboard focus moves between the widgets as it
    // would for a user.
    QApplication::setActiveWindow(&dialog);
    // Unfinished typing, then "Set to all frames" (a button without focus).
    Type(Child<QLineEdit>(dialog, "edDGain"), QStringLiteral("20000"), false);
    // The typed 20000 has to be limited to 16383 and stored before the copying starts; the other
    // order would spread the old gain over the frames.
    Child<QPushButton>(dialog, "btnSet")->click();
    for (quint32 f = 0; f < 4; ++f) {
        EXPECT_EQ(record->FrameInfos()[f].dGain[0], 16383u) << f;
        EXPECT_EQ(record->FrameInfos()[f].aGain[0], 1000u) << f; // the shown frame's values
        EXPECT_EQ(record->FrameInfos()[f].iso, 100u + f) << f;   // each frame keeps its ISO
    }
    // Unfinished typing, then ">": stored on the frame it was typed for.
    Type(Child<QLineEdit>(dialog, "edAGain"), QStringLiteral("99999"), false);
    // The commit has to come before the frame changes, otherwise 99999 would end up on frame 1 and
    // not on frame 0.
    Child<QPushButton>(dialog, "btnNext")->click();
    EXPECT_EQ(dialog.CurrentFrame(), 1u);
    EXPECT_EQ(record->FrameInfos()[0].aGain[0], 16384u);
    // Frame 1 began with 1001; it holds 1000 because btnSet copied frame 0's gain to it above.
    EXPECT_EQ(record->FrameInfos()[1].aGain[0], 1000u);
    EXPECT_EQ(Child<QLineEdit>(dialog, "edAGain")->text(), QStringLiteral("1000"));
}

TEST_F(RawDialogs, TheCompactSwitchKeepsARecordTooSmallForItsLayout)
{
    // One non-compact 8-bit frame of 120 x 120 is smaller than one compact frame of 128-byte rows.
    auto record = Record("small", 1, 1);
    TbxRawISPInfoDlg dialog;
    dialog.SetRawInfo(*record);
    auto *compact = Child<QComboBox>(dialog, "comCompact");
    EXPECT_EQ(compact->currentText(), QStringLiteral("NON_COMPACT"));
    // A compact frame needs 128 x 120 = 15360 bytes and the file has 14400, so the record must
    // stay as it was, with its one frame.
    compact->setCurrentIndex(1);
    EXPECT_FALSE(record->compact);
    EXPECT_EQ(record->frameCount, 1u);
    EXPECT_EQ(compact->currentText(), QStringLiteral("COMPACT"));
    // Not connected: "Refresh" warns and changes nothing.
    DialogAnswers answers;
    Child<QPushButton>(dialog, "btnRefresh")->click();
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: Communication is not ready."}));
}

TEST_F(RawDialogs, SaveProposesTheTextNameAndWritesTheInformation)
{
    const QString raw = work.FilePath(QStringLiteral("scene.RAW"));
    // 57600 bytes are two frames of two exposures, four positions in all. The upper-case extension
    // must not keep scene.txt from being found.
    ASSERT_TRUE(WriteFile(raw, QByteArray(kFrame8 * 2 * 2, '\0')));
    ASSERT_TRUE(WriteText(work.FilePath(QStringLiteral("scene.txt")),
                          CommonText(kSide, kSide, 8, QStringLiteral("GRBG"), 3,
                                     QStringLiteral("BlackLevel_R=64\nBlackLevel_B=66\nFrameOffset=5\n"))
                              + QStringLiteral("[Frame5]\nISO=100\nExposure_Time=3000\nA_Gain_1=2048\n[Frame8]\nRatio_0=256\n")));
    auto record = Loaded(raw);
    // The information file's mode 3 is mode 5 in the record; saving has to turn it back into 3, as
    // the expected text shows.
    ASSERT_EQ(record->wdrMode, 5u);
    TbxRawISPInfoDlg dialog;
    dialog.SetRawInfo(*record);
    const QString out = work.FilePath(QStringLiteral("saved.txt"));
    DialogAnswers answers;
    // The answer is set before the click, because the file dialog opens and is answered while the
    // click is being handled.
    answers.File(out);
    Child<QPushButton>(dialog, "btnSave")->click();
    ASSERT_EQ(answers.FileDialogs(), 1);
    EXPECT_EQ(answers.Messages(), QStringList({"Tunebench: Save Success!"}));
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The text is compared byte for byte, so the order of the keys, the blank lines and the plain
    // newlines count. Values the source file did not give are written as 0.
    QString golden = QStringLiteral(
        "[common]\nWidth=120\nHeight=120\nBits=8\nBayer=GRBG\nSensorID=0\nSensor_Mode=0\nBlackLevel_R=64\n"
        "BlackLevel_Gr=0\nBlackLevel_Gb=0\nBlackLevel_B=66\nWDR_Mode=3\nFrameOffset=5\n\n");
    // A row is a position: column 0 holds its ISO, column 1 its first exposure time and column 4
    // its first ratio.
    const char *const frames[4][5] = {{"100", "3000", "0", "0", "0"}, {"0", "0", "0", "0", "0"},
                                      {"0", "0", "0", "0", "0"}, {"0", "0", "0", "0", "256"}};
    for (int p = 0; p < 4; ++p) {
        // Sections are numbered from the frame offset, so positions 0 to 3 become Frame5 to
        // Frame8.
        golden += QStringLiteral("[Frame%1]\nVC_Number=0\nF_Number=0\nISO=%2\n").arg(p + 5).arg(QLatin1String(frames[p][0]));
        golden += QStringLiteral("Exposure_Time_0=%1\nExposure_Time_1=0\nExposure_Time_2=0\nExposure_Time_3=0\n")
                      .arg(QLatin1String(frames[p][1]));
        golden += QStringLiteral("ISP_D_Gain_0=0\nISP_D_Gain_1=0\nISP_D_Gain_2=0\nISP_D_Gain_3=0\n");
        golden += QStringLiteral("A_Gain_0=0\nA_Gain_1=%1\nA_Gain_2=0\nA_Gain_3=0\n").arg(p == 0 ? "2048" : "0");
        golden += QStringLiteral("D_Gain_0=0\nD_Gain_1=0\nD_Gain_2=0\nD_Gain_3=0\n");
        golden += QStringLiteral("Ratio_0=%1\nRatio_1=0\nRatio_2=0\nIsp_NR_Strength=0\nPts=0\n\n").arg(QLatin1String(frames[p][4]));
    }
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), golden);

    // A cancelled dialog saves nothing; a folder that cannot be written gives the error box.
    answers.File(QString());
    Child<QPushButton>(dialog, "btnSave")->click();
    answers.File(QStringLiteral("/nonexistent/folder/x.txt"));
    Child<QPushButton>(dialog, "btnSave")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("ERROR: Cannot save ISP infomation data to the selected file!"));
    // The two messages are the success of the first save and this error; the cancelled dialog in
    // between added none.
    EXPECT_EQ(answers.Messages().size(), 2);
}

TEST_F(RawDialogs, ANameWithoutExtensionProposesItsTextName)
{
    // With no extension to replace, .txt is added to the full name, both when the information is
    // looked up and when a name is proposed.
    const QString raw = work.FilePath(QStringLiteral("scene"));
    ASSERT_TRUE(WriteFile(raw, QByteArray(kFrame8, '\0')));
    ASSERT_TRUE(WriteText(work.FilePath(QStringLiteral("scene.txt")), CommonText(kSide, kSide, 8, QStringLiteral("RGGB"), 0)));
    auto record = Loaded(raw);
    TbxRawISPInfoDlg dialog;
    dialog.SetRawInfo(*record);
    DialogAnswers answers;
    Child<QPushButton>(dialog, "btnSave")->click();
    // No answer was prepared, because the test needs just the path the dialog was asked to open
    // with.
    ASSERT_EQ(TbxDialogSeam::Requests().size(), 1u);
    EXPECT_TRUE(TbxDialogSeam::Requests()[0].startPath.endsWith(QStringLiteral("/scene.txt")))
        << TbxDialogSeam::Requests()[0].startPath.toStdString();
}

} // namespace
