// The local black level page and manager: the region edits, the calibration of rendered
// dark frames with a black-level bowl into the header and a flat corrected RAW, the header
// layout, the order of steps and the refused or failing paths.

#include "IspCalibTestSupport.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/TbxLocalBLCCalibDlg.h"
#include "sensor/TbxLocalBLCCalibManager.h"
#include "sensor/TbxLocalBLCPreview.h"

#include "DialogAnswers.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <memory>

namespace {

// The tests compare these two warnings as whole strings, so a change in wording or punctuation on
// the page has to be repeated here.
const QString ImportFirst =
    QStringLiteral("Warning: In order to do LocalBLC calibration, you need to import RAW data first.");
const QString CalibrateFirst =
    QStringLiteral("Warning: In order to Correct RAW and Export, you need to LocalBLC calibration.");

// The manager is a singleton, so whatever one test stores in it is still there for the next one
// unless TearDown puts it back.
TbxLocalBLCCalibManager *Local()
{
    return TbxLocalBLCCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// Searches the page's children by object name. A name that is not found gives null, and the
// callers use the result at once, so renaming a widget crashes the tests instead of failing a
// check.
template <typename W>
W *Child(QWidget *parent, const char *name)
{
    return parent->findChild<W *>(QString::fromLatin1(name));
}

// Dark frames with a bowl of 32 DN over per-channel levels, 12 bits.
synthcap::SceneSpec DarkScene(const std::string &name, int width, int height, int frames)
{
    // Each channel gets its own level, so a mix-up of channels shows in the numbers. The levels
    // are multiples of a quarter DN and become whole numbers in 16 bits: 204.5 * 16 = 3272 and
    // 203.25 * 16 = 3252.
    synthcap::SceneSpec scene = SmallScene(synthcap::SceneKind::Black, name, width, height);
    scene.format.frames = frames;
    scene.black.levels = {200.0, 204.5, 203.25, 198.0};
    scene.black.bowl = 32.0;
    scene.black.obRows = 0;
    return scene;
}

class LocalBlackLevelTest : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body but not TearDown. The busy count has to start at
    // zero, because the page refuses to calibrate while another run is counted.
    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        page = std::make_unique<TbxLocalBLCCalibDlg>();
        ASSERT_TRUE(page->Init());
        ASSERT_EQ(Raws()->GetBusyCount(), 0);
    }

    // Order matters: first the worker comes to rest, then the events it queued are delivered while
    // the page still exists, then the page goes. The manager's values are reset last, when no page
    // is left to react to them.
    void TearDown() override
    {
        EXPECT_TRUE(Local()->WaitIdle(30000));
        QCoreApplication::processEvents();
        page.reset();
        TbxLocalBLCCalibManager *local = Local();
        local->SetPreview(nullptr);
        local->SetRoiEnable(false);
        // Tests count on this start position. FailuresEndInAnErrorAndWriteNothing needs the region
        // to begin at (120, 88), so that a region of full frame size sticks out of the frame.
        local->SetRoiX(120);
        local->SetRoiY(88);
        local->SetRoiWidth(120);
        local->SetRoiHeight(88);
        local->SetRawPath(QString());
        local->SetTxtExportPath(QString());
        local->SetRawExportPath(QString());
        Raws()->Reset();
    }

    // Renders the scene into the RAW list as the only, selected RAW.
    TbxCalibRaw *AddRaw(const synthcap::SceneSpec &scene, synthcap::Capture *capture = nullptr)
    {
        // Gives null on failure, which callers check with ASSERT_TRUE. ADD_FAILURE is used because
        // the ASSERT macros only work in functions that return void. Until the RAW is handed to
        // the list it belongs to this method, so a failed load deletes it here.
        const QString path = WriteRaw(scene, work.Path(), capture);
        if (path.isEmpty())
            return nullptr;
        // The same options are stored in the list's manager and passed to the load, so both
        // describe the format the scene was rendered in.
        Raws()->m_rawOptions = OptionsOf(scene.format);
        auto *raw = new TbxCalibRaw();
        raw->SetScene(TbxCalibRaw::SCENE_BLACK);
        if (raw->LoadFromFile(path, Raws()->m_rawOptions) != TbxCalibRaw::LOAD_OK) {
            delete raw;
            ADD_FAILURE() << "cannot read " << path.toStdString();
            return nullptr;
        }
        raw->SetRawPath(path);
        raw->SetSelected(true);
        Raws()->AddRaw(raw);
        return raw;
    }

    // The connected slot runs before click() returns, dialogs included, so file answers have to be
    // set beforehand. A disabled button ignores the click, so a test that expects a warning also
    // proves that the button was enabled.
    void Click(const char *button) { Child<QPushButton>(page.get(), button)->click(); }

    // Calibrate with the header going to path; true once the finish signal came.
    bool Calibrate(DialogAnswers &answers, const QString &path, bool *success = nullptr)
    {
        // The spy is connected before the click so that a quick finish is not missed. A refused
        // calibration sends no signal, so it ends here as false after 30 seconds; tests of
        // refusals therefore use Click directly.
        QSignalSpy finished(Local(), &TbxLocalBLCCalibManager::MessageLBlcCalibFinish);
        answers.File(path);
        Click("btnCalibrate");
        if (!WaitUntil([&]() { return finished.count() >= 1; }, 30000))
            return false;
        if (success)
            *success = finished.at(0).at(0).toBool();
        // The spy can count the signal before queued receivers have seen it. This lets the page
        // show its message and update its widgets before the caller checks them.
        QCoreApplication::processEvents();
        return true;
    }

    WorkFolder work;
    std::unique_ptr<TbxLocalBLCCalibDlg> page;
};

TEST_F(LocalBlackLevelTest, RegionEditsKeepTheirLimits)
{
    ASSERT_TRUE(AddRaw(DarkScene("roi_raw", 1920, 1080, 1)));
    Click("btnImportRaw");
    // The import sets the region to the full frame size, which is the starting point for the cases
    // below.
    EXPECT_EQ(Local()->GetRoiWidth(), 1920);
    EXPECT_EQ(Local()->GetRoiHeight(), 1080);
    Child<QCheckBox>(page.get(), "chkRoiEn")->setChecked(true);
    EXPECT_TRUE(Local()->GetRoiEnable());
    EXPECT_TRUE(Child<QLineEdit>(page.get(), "edRoiX")->isEnabled());
    // The pointer to a getter lets one loop check different manager values against the edit that
    // sets them.
    struct Case {
        const char *edit;
        const char *typed;
        qint32 (TbxLocalBLCCalibManager::*stored)() const;
        qint32 expected;
    };
    // The cases run in order on the same page and build on each other. Height 40 is raised to the
    // minimum of 88 and 2000 is cut to 1080. X 3000 becomes 1920, the frame width, although the
    // region is itself 1920 wide: each value is limited alone, not the sum of position and size.
    const Case cases[] = {
        {"edRoiWidth", "text", &TbxLocalBLCCalibManager::GetRoiWidth, 1920},
        {"edRoiWidth", "5000", &TbxLocalBLCCalibManager::GetRoiWidth, 1920},
        {"edRoiHeight", "40", &TbxLocalBLCCalibManager::GetRoiHeight, 88},
        {"edRoiHeight", "2000", &TbxLocalBLCCalibManager::GetRoiHeight, 1080},
        {"edRoiX", "-8", &TbxLocalBLCCalibManager::GetRoiX, 0},
        {"edRoiX", "3000", &TbxLocalBLCCalibManager::GetRoiX, 1920},
        {"edRoiY", "64", &TbxLocalBLCCalibManager::GetRoiY, 64},
    };
    for (const Case &c : cases) {
        QLineEdit *edit = Child<QLineEdit>(page.get(), c.edit);
        edit->setText(QString::fromLatin1(c.typed));
        // A new object for each case, so that its messages come from this edit only.
        DialogAnswers answers;
        // setText() does not send editingFinished, so the signal is sent by hand as if the user
        // had left the field.
        emit edit->editingFinished();
        // A text that is no number is named and changes nothing.
        EXPECT_EQ(answers.Messages(),
                  std::strcmp(c.typed, "text") == 0
                      ? QStringList({"Warning: The ROI width: \"text\" is not a whole number from -2147483648 to "
                                     "2147483647."})
                      : QStringList())
            << c.edit << " " << c.typed;
        EXPECT_EQ((Local()->*c.stored)(), c.expected) << c.edit << " " << c.typed;
        // The edit has to show the value that was kept: after "text" it reads 1920 again.
        EXPECT_EQ(edit->text(), QString::number(c.expected)) << c.edit << " " << c.typed;
    }
    Child<QCheckBox>(page.get(), "chkRoiEn")->setChecked(false);
    EXPECT_FALSE(Local()->GetRoiEnable());
    EXPECT_FALSE(Child<QLineEdit>(page.get(), "edRoiX")->isEnabled());
}

TEST_F(LocalBlackLevelTest, BowlFramesGiveTheHeaderAndAFlatCorrectedRaw)
{
    constexpr int kWidth = 640, kHeight = 480;
    synthcap::SceneSpec scene = DarkScene("lblc_bowl", kWidth, kHeight, 4);
    scene.noise.enabled = true;
    scene.seed = 11;
    TbxCalibRaw *raw = AddRaw(scene);
    ASSERT_TRUE(raw);
    // A second, unselected RAW before it is passed over.
    Click("btnImportRaw");
    EXPECT_EQ(Local()->GetRaw(), raw);
    ASSERT_TRUE(Local()->GetPreview());
    EXPECT_FALSE(Local()->GetPreview()->GetInputImage().isNull());

    DialogAnswers answers;
    const QString header = work.FilePath(QStringLiteral("lblc.txt"));
    // Starts as the opposite of the expected result, so a flag that was not written fails the
    // check.
    bool success = false;
    ASSERT_TRUE(Calibrate(answers, header, &success));
    EXPECT_TRUE(success) << Local()->GetErrorText().toStdString();
    EXPECT_EQ(answers.Messages(), QStringList({QStringLiteral("Information: Successfully created txt data.")}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    EXPECT_TRUE(page->IsCalibrated());
    EXPECT_TRUE(Child<QPushButton>(page.get(), "btnCorrectRawAndExport")->isEnabled());
    EXPECT_EQ(Child<QTabWidget>(page.get(), "tabWidget")->currentIndex(), 1);

    const isp_lblc_calibration_cfg &cfg = Local()->GetCalibCfg();
    EXPECT_EQ(cfg.frame_num, 4);
    EXPECT_EQ(cfg.raw_bit, 12u);
    EXPECT_EQ(cfg.img_width, kWidth);
    const isp_cmos_lblc &result = Local()->GetResult();
    EXPECT_EQ(result.lblc_attr.enable, 1);
    // Offsets in the 16-bit domain near the channel levels plus the bowl's mean.
    const uint16_t offsets[4] = {result.lblc_lut.offset_r, result.lblc_lut.offset_gr, result.lblc_lut.offset_gb,
                                 result.lblc_lut.offset_b};
    // Dividing by 16 brings the 16-bit offsets back to 12 bits. The bowl adds 0 to 32 DN, so its
    // middle is 16 and the tolerance of 16 admits its whole range: for the first channel 200 to
    // 232 DN, stored as 3200 to 3712.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(offsets[c] / 16.0, scene.black.levels[size_t(c)] + 16.0, 16.0) << "channel " << c;

    QFile written(header);
    // Opened without the Text flag, so the bytes arrive untranslated and the check for '\r' below
    // sees the real line ends.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_EQ(text, TbxLocalBLCCalibManager::HeaderText(result));
    EXPECT_TRUE(text.startsWith("static const kz_isp_cmos_lblc g_cmos_lblc = {\n"));
    EXPECT_FALSE(text.contains('\r'));
    EXPECT_FALSE(Local()->GetPreview()->GetOutputImage().isNull());

    // The corrected last frame is flat at each channel's offset away from the borders.
    const QString corrected = work.FilePath(QStringLiteral("corrected.raw"));
    answers.File(corrected);
    QSignalSpy correctedSpy(Local(), &TbxLocalBLCCalibManager::MessageLBlcCorrectFinish);
    Click("btnCorrectRawAndExport");
    // There is no wait before this check: the correction has to finish within the click, unlike
    // the calibration.
    ASSERT_EQ(correctedSpy.count(), 1);
    EXPECT_TRUE(correctedSpy.at(0).at(0).toBool()) << Local()->GetErrorText().toStdString();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully created RAW data."));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    QFile out(corrected);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    // One frame of 640 * 480 samples with two bytes each, 614400 bytes, although the capture holds
    // four frames.
    ASSERT_EQ(bytes.size(), kWidth * kHeight * 2);
    // Puts together a little-endian 16-bit sample. The casts to quint8 keep bytes of 0x80 and
    // above from turning negative before they are combined.
    const auto sample = [&bytes](int x, int y) {
        const int i = 2 * (y * kWidth + x);
        return int(quint8(bytes[i])) | int(quint8(bytes[i + 1])) << 8;
    };
    // A block is 16 by 16 samples of one channel and so spans 32 by 32 pixels. With the margin of
    // 64, 16 blocks across and 11 down are checked for each channel.
    const int block = 16, margin = 64;
    for (int ch = 0; ch < 4; ++ch) {
        // Channels 0 to 3 map to (0,0), (1,0), (0,1) and (1,1), the same order as the offsets
        // array.
        const int dx = ch & 1, dy = ch >> 1; // RGGB
        double worst = 0.0;
        for (int by = margin; by + 2 * block <= kHeight - margin; by += 2 * block) {
            for (int bx = margin; bx + 2 * block <= kWidth - margin; bx += 2 * block) {
                double sum = 0.0;
                for (int y = 0; y < block; ++y)
                    for (int x = 0; x < block; ++x)
                        sum += sample(bx + 2 * x + dx, by + 2 * y + dy);
                // The mean of 256 samples damps the noise, so the limit of 1.5 DN judges what is
                // left of the 32 DN bowl and not single pixels.
                worst = std::max(worst, std::abs(sum / (block * block) - offsets[ch] / 16.0));
            }
        }
        EXPECT_LE(worst, 1.5) << "channel " << ch;
    }
}

TEST_F(LocalBlackLevelTest, TheHeaderTextHasItsLayout)
{
    // make_unique zeroes the structure, so fields not set below have a defined value in the text.
    auto result = std::make_unique<isp_cmos_lblc>();
    result->lblc_attr.enable = 1;
    result->lblc_attr.strength = 256;
    result->lblc_lut.offset_r = 3200;
    result->lblc_lut.offset_gr = 3272;
    result->lblc_lut.offset_gb = 3252;
    result->lblc_lut.offset_b = 3168;
    uint16_t *meshes[4] = {result->lblc_lut.mesh_blc_r, result->lblc_lut.mesh_blc_gr, result->lblc_lut.mesh_blc_gb,
                           result->lblc_lut.mesh_blc_b};
    // Each value tells its mesh and node: mesh 2, node 5 holds 20005. A swapped mesh or a
    // transposed grid therefore changes the text. The largest value, 31088 for 33 by 33 nodes,
    // fits into 16 bits.
    for (int m = 0; m < 4; ++m)
        for (int i = 0; i < LBLC_NODES; ++i)
            meshes[m][i] = uint16_t(m * 10000 + i);
    QFile golden(QStringLiteral(LBLC_GOLDEN_DIR "/lblc_header.txt"));
    // Read as raw bytes, so the comparison covers spaces and line ends too.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    EXPECT_EQ(TbxLocalBLCCalibManager::HeaderText(*result), expected);

    // Zero meshes: 33 lines of 33 zeros under each mesh comment.
    const QByteArray zeros = TbxLocalBLCCalibManager::HeaderText(isp_cmos_lblc{});
    QByteArray row = "            ";
    for (int i = 0; i < LBLC_GRID; ++i)
        row += "0, ";
    // Counts whole lines, so the indent of twelve spaces and the space after the last comma have
    // to match. Four meshes of 33 rows make 132.
    EXPECT_EQ(zeros.split('\n').count(row), 4 * LBLC_GRID);

    QString error;
    // The folder "none" does not exist, and the writer has to report that instead of creating it.
    EXPECT_FALSE(TbxLocalBLCCalibManager::WriteHeaderText(*result, work.FilePath(QStringLiteral("none/x.txt")), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Failed to write"))) << error.toStdString();
}

TEST_F(LocalBlackLevelTest, StepsOutOfOrderAndCjkPathsAreRefused)
{
    DialogAnswers answers;
    answers.File(work.FilePath(QStringLiteral("early.txt")));
    Click("btnCalibrate");
    answers.File(work.FilePath(QStringLiteral("early.raw")));
    Click("btnCorrectRawAndExport");
    // Without a RAW both buttons name the missing import, so for the correction that check comes
    // before the one for a missing calibration.
    EXPECT_EQ(answers.Messages(), QStringList({ImportFirst, ImportFirst}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);

    ASSERT_TRUE(AddRaw(DarkScene("order_raw", 320, 240, 1)));
    Click("btnImportRaw");
    answers.File(work.FilePath(QStringLiteral("early.raw")));
    Click("btnCorrectRawAndExport");
    EXPECT_EQ(answers.Messages().last(), CalibrateFirst);

    const QString before = Local()->GetTextExportPath();
    // The characters are in the folder name, so the whole path is checked and not only the file
    // name. They are written as escapes to be independent of the source encoding.
    answers.File(work.FilePath(QStringLiteral("\u6807\u5b9a/lblc.txt")));
    Click("btnCalibrate");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Export txt file path can not contain Chinese."));
    EXPECT_EQ(Local()->GetTextExportPath(), before);
    answers.File(work.FilePath(QStringLiteral("\u4e2d/out.raw")));
    Click("btnCorrectRawAndExport");
    // No calibration has been done yet, but the warning is about the path: the path is checked
    // before the calibration state.
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Export raw file path can not contain Chinese."));

    // A cancelled dialog does nothing; another page's run is waited for.
    const int shown = answers.Messages().size();
    // An empty answer stands for the cancelled dialog.
    answers.File(QString());
    Click("btnCalibrate");
    EXPECT_EQ(answers.Messages().size(), shown);
    // Stands in for a run on another page. The count is taken back before the checks, so that a
    // failing check cannot leave the list busy.
    Raws()->IncreaseBusy();
    answers.File(work.FilePath(QStringLiteral("busy.txt")));
    Click("btnCalibrate");
    Raws()->DecreaseBusy();
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: Another calibration process is currently running. Please wait."));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    EXPECT_FALSE(page->IsCalibrated());
}

TEST_F(LocalBlackLevelTest, FailuresEndInAnErrorAndWriteNothing)
{
    ASSERT_TRUE(AddRaw(DarkScene("fail_raw", 320, 240, 2)));
    Click("btnImportRaw");
    DialogAnswers answers;

    // The region switched on right after the import covers the whole frame from (120, 88).
    Child<QCheckBox>(page.get(), "chkRoiEn")->setChecked(true);
    bool success = true;
    // The region of 320 by 240 from (120, 88) would end at (440, 328), outside the 320 by 240
    // frame, so the calibration itself has to fail.
    ASSERT_TRUE(Calibrate(answers, work.FilePath(QStringLiteral("roi.txt")), &success));
    EXPECT_FALSE(success);
    EXPECT_TRUE(answers.Messages().last().startsWith(QStringLiteral("Error: "))) << answers.Messages().last().toStdString();
    EXPECT_TRUE(answers.Messages().last().contains(QStringLiteral("roi"), Qt::CaseInsensitive));
    EXPECT_FALSE(QFile::exists(work.FilePath(QStringLiteral("roi.txt"))));
    EXPECT_FALSE(page->IsCalibrated());
    Child<QCheckBox>(page.get(), "chkRoiEn")->setChecked(false);

    // A header that cannot be written fails the calibration.
    ASSERT_TRUE(Calibrate(answers, work.FilePath(QStringLiteral("missing/lblc.txt")), &success));
    EXPECT_FALSE(success);
    EXPECT_TRUE(answers.Messages().last().startsWith(QStringLiteral("Error: Failed to write")));
    // The page counts as calibrated only when the header was written too.
    EXPECT_FALSE(page->IsCalibrated());
    EXPECT_EQ(Raws()->GetBusyCount(), 0);

    // A corrected RAW that cannot be written is reported.
    ASSERT_TRUE(Calibrate(answers, work.FilePath(QStringLiteral("good.txt")), &success));
    // The correction needs a valid calibration. Without it the page would only warn, and no finish
    // signal would come for the spy below.
    ASSERT_TRUE(success);
    // This spy covers both corrections below, hence the counts 1 and 2 and the entries at(0) and
    // at(1).
    QSignalSpy corrected(Local(), &TbxLocalBLCCalibManager::MessageLBlcCorrectFinish);
    answers.File(work.FilePath(QStringLiteral("missing/out.raw")));
    Click("btnCorrectRawAndExport");
    ASSERT_EQ(corrected.count(), 1);
    EXPECT_FALSE(corrected.at(0).at(0).toBool());
    EXPECT_TRUE(answers.Messages().last().startsWith(QStringLiteral("Error: Failed to write")));

    // A RAW file gone since the import: the library's open failure, no file written.
    const QString gone = Local()->GetRawPath();
    // Only the file goes, the import stays. The correction gets past the page's checks and fails
    // when the library opens the file again.
    QFile::remove(gone);
    answers.File(work.FilePath(QStringLiteral("gone.raw")));
    Click("btnCorrectRawAndExport");
    ASSERT_EQ(corrected.count(), 2);
    EXPECT_FALSE(corrected.at(1).at(0).toBool());
    // The library's reason names the file.
    EXPECT_TRUE(answers.Messages().last().contains(QStringLiteral("Fail to open Input Files! ") + gone))
        << answers.Messages().last().toStdString();
    EXPECT_FALSE(QFile::exists(work.FilePath(QStringLiteral("gone.raw"))));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
}

TEST_F(LocalBlackLevelTest, RemovingTheRawClearsTheImport)
{
    TbxCalibRaw *raw = AddRaw(DarkScene("removed_raw", 320, 240, 1));
    ASSERT_TRUE(raw);
    Click("btnImportRaw");
    // Switched on so that the checks below can see the removal switch it off again.
    Child<QCheckBox>(page.get(), "chkRoiEn")->setChecked(true);
    // Null matches no imported RAW and has to leave the import alone.
    Local()->RemoveRaw(nullptr);
    EXPECT_TRUE(page->IsImported());
    Local()->RemoveRaw(raw);
    EXPECT_FALSE(page->IsImported());
    EXPECT_EQ(Local()->GetPreview(), nullptr);
    EXPECT_FALSE(Child<QCheckBox>(page.get(), "chkRoiEn")->isChecked());
    EXPECT_FALSE(Local()->GetRoiEnable());
    DialogAnswers answers;
    answers.File(work.FilePath(QStringLiteral("after.raw")));
    Click("btnCorrectRawAndExport");
    // The page is back at its state before the import, so the first warning applies again.
    EXPECT_EQ(answers.Messages(), QStringList({ImportFirst}));
}

TEST_F(LocalBlackLevelTest, FrameCountAndBitDepthFollowTheRawSettings)
{
    ASSERT_TRUE(AddRaw(DarkScene("frames_raw", 320, 240, 3)));
    Click("btnImportRaw");
    // Three frames and a half.
    QFile file(Local()->GetRawPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // A frame takes 320 * 240 * 2 = 153600 bytes and this adds 76800, half of one. The file then
    // holds 3.5 frames, and the calibration has to count 3 and ignore the rest.
    ASSERT_EQ(file.write(QByteArray(320 * 120 * 2, '\0')), 320 * 120 * 2);
    // Closing flushes the added bytes, so the calibration sees the longer file.
    file.close();
    DialogAnswers answers;
    bool success = false;
    ASSERT_TRUE(Calibrate(answers, work.FilePath(QStringLiteral("frames.txt")), &success));
    EXPECT_TRUE(success) << Local()->GetErrorText().toStdString();
    EXPECT_EQ(Local()->GetCalibCfg().frame_num, 3);
    EXPECT_EQ(Local()->GetCalibCfg().raw_bit, 12u);
    EXPECT_EQ(Local()->GetCalibCfg().roi_enable, 0);
}

} // namespace
