// The auto fine-tuning page: its settings and limits, the turned previews, the calibration file
// and the checks before a run, the stitch parameters read from the emulated board's register
// table, the JPEG capture with the board's faults, a rendered rig fine-tuned by the real library
// and its LUTs written to the board.
#include "finetune/TbxStitchAutoFineTuningView.h"
#include "shell/TbxStitchToolsManager.h"

#include "EmulatorJpegCapture.h"
#include "EmulatorLink.h"
#include "FineTuneTestSupport.h"
#include "FixtureTable.h"
#include "MessageParts.h"
#include "StitchTestSupport.h"
#include "TestWait.h"
#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "util/PathManager.h"

#include <rigrender/RigRender.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using View = TbxStitchAutoFineTuningView;

// Returns a complete JPEG file of one colour, encoded into memory. The emulated board hands it out
// as a camera's picture, and the tests recognise a picture by its width and height.
QByteArray Jpeg(int width, int height, QColor colour = Qt::gray)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Gives each test a new page, a directory of its own and answers, which supplies the files chosen
// in dialogs and collects the message boxes. Members are destroyed in reverse order, so the page
// goes before the directory and before answers.
class AutoFineTuning : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        // A fatal failure in SetUp also keeps the test body from running, so no test meets a null
        // page.
        ASSERT_TRUE(dir.isValid());
        page = std::make_unique<View>();
        page->Init();
        page->show();
    }
    template <typename W = QLineEdit>
    W *Find(const QString &name) const
    {
        // Widgets are found by object name, so renaming one in the page breaks the tests here.
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value; the log names the missing widget before the caller uses the null pointer.
        W *widget = page->findChild<W *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit *Edit(const QString &name) const { return Find<QLineEdit>(name); }
    QPushButton *Button(const char *name) const { return Find<QPushButton>(QLatin1String(name)); }
    // Types text into the edit and finishes the editing.
    QString Type(const QString &name, const QString &text)
    {
        // setText does not emit editingFinished, so it is emitted by hand. The returned text is
        // what the page has left in the field after its own check, not always what was typed.
        QLineEdit *edit = Edit(name);
        edit->setText(text);
        emit edit->editingFinished();
        return edit->text();
    }
    QString File(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    // A box is kept as title, colon and message, such as "Error: Communication is not ready.". An
    // empty string means that no box has been shown.
    QString LastBox() const { return answers.Boxes().isEmpty() ? QString() : answers.Boxes().back(); }

    StitchAnswers answers;
    QTemporaryDir dir;
    std::unique_ptr<View> page;
};

TEST_F(AutoFineTuning, InitShowsTheDefaultsAndEveryFieldKeepsItsRange)
{
    // A reference to the page's live configuration: the checks further down read what the page has
    // stored since, not a copy of the defaults.
    const avs_auto_fine_tuning_cfg &c = page->Config();
    EXPECT_EQ(c.stAvsStitchConfig.u32Camera, 4u);
    EXPECT_EQ(Edit(QStringLiteral("edStitchDistance"))->text(), QStringLiteral("50.0"));
    EXPECT_EQ(Edit(QStringLiteral("edScaleRatio"))->text(), QStringLiteral("0.50"));
    EXPECT_EQ(Edit(QStringLiteral("edSrcWidth"))->text(), QStringLiteral("3840"));
    for (int k = 0; k < View::kColumns; ++k) {
        SCOPED_TRACE(k);
        // The combo's index and the stored rotation are the same number, counted in quarter turns:
        // ROTATE_90 is 1 and ROTATE_270 is 3.
        EXPECT_EQ(Find<QComboBox>(QStringLiteral("cbRotate%1").arg(k))->currentText(), k % 2 ? "ROTATE_270" : "ROTATE_90");
        EXPECT_EQ(c.stCamStatus[k].enRotate, k % 2 ? 3u : 1u);
        EXPECT_EQ(Find<QComboBox>(QStringLiteral("cbShape%1").arg(k))->currentText(), QStringLiteral("RECT"));
        // The half axes follow the source size: 3840 / 2 = 1920 here, and 30 / 2 = 15 after the
        // small images of the next test.
        EXPECT_EQ(Edit(QStringLiteral("edMaskMajorAxis%1").arg(k))->text(), QStringLiteral("1920"));
        EXPECT_EQ(Edit(QStringLiteral("edMaskMinorAxis%1").arg(k))->text(), QStringLiteral("1080"));
        EXPECT_EQ(Edit(QStringLiteral("edSeq%1").arg(k))->text(), QString::number(k));
        // Only the columns of existing cameras can be edited; the default is four, so columns 0 to
        // 3.
        EXPECT_EQ(Edit(QStringLiteral("edOrder%1").arg(k))->isEnabled(), k < 4);
    }
    EXPECT_FALSE(Button("btnApplayToDevice")->isEnabled());
    // The source size comes from the images and the tuned angles from a run, so neither can be
    // typed.
    EXPECT_FALSE(Edit(QStringLiteral("edSrcWidth"))->isEnabled());
    EXPECT_FALSE(Edit(QStringLiteral("edTuningYaw0"))->isEnabled());

    struct Case {
        const char *edit, *typed, *shown;
    };
    // The rows run in order on one page and build on each other. Typing 1 for the camera number is
    // raised to 2, the x after it brings back that 2, and 12 is lowered to 8. The 4 then makes 3
    // the highest anchor, which the next row expects. So a number out of range goes to the nearest
    // limit, and a text that is no number brings back the stored value.
    const Case cases[] = {
        {"edCameraNum", "1", "2"},          {"edCameraNum", "x", "2"},        {"edCameraNum", "12", "8"},
        {"edCameraNum", "4", "4"},          {"edAnchorCam", "9", "3"},        {"edDstWidth", "100", "256"},
        {"edDstHeight", "9000", "8192"},    {"edCenterX", "-20000", "-16383"}, {"edFovX", "10", "1000"},
        {"edFovY", "20000", "18000"},       {"edOriYaw", "18001", "18000"},   {"edRoll", "-18001", "-18000"},
        {"edStitchDistance", "0.1", "0.5"}, {"edStitchDistance", "12345", "10000"}, {"edStitchDistance", "7", "7"},
        {"edMaxOffset", "x", "20"},         {"edMaxOffset", "0", "0"},          {"edScaleRatio", "0.05", "0.10"}, {"edScaleRatio", "3", "1.00"},
        {"edSeq2", "9", "7"},               {"edOrder1", "12", "7"},          {"edMaskOffsetH0", "-5", "0"},
        {"edMaskOffsetV0", "99999", "99999"}, {"edMaskMajorAxis0", "5000", "4096"}, {"edMaskMinorAxis3", "x", "1080"},
    };
    for (const Case &e : cases) {
        SCOPED_TRACE(std::string(e.edit) + " " + e.typed);
        EXPECT_EQ(Type(QLatin1String(e.edit), QLatin1String(e.typed)), QLatin1String(e.shown));
    }
    EXPECT_EQ(c.u32AnchorCam, 3u);
    EXPECT_EQ(c.dScaleRatio, 1.0);
    Type(QStringLiteral("edScaleRatio"), QStringLiteral("0.05"));
    // The limit passes through a float: 0.1f widened to double is about 0.1000000015, and
    // EXPECT_EQ compares doubles exactly, so a plain 0.1 would fail.
    EXPECT_EQ(c.dScaleRatio, double(0.1f));
    const struct {
        const char *edit, *field, *range, *shown;
    } decimals[] = {{"edStitchDistance", "Stitch Distance", "0.5 to 10000", "7"},
                    {"edScaleRatio", "ScaleRatio", "0.1 to 1", "0.10"}};
    for (const auto &d : decimals) {
        // These texts are near misses: nan and inf are numbers to many parsers, 1e999 overflows a
        // double, 12abc starts with a number and 1,5 has a decimal comma. A NaN is the hardest, as
        // it compares false with both limits, so a clamp by comparison alone would let it through.
        // Unlike the whole-number fields, these two also show a box with the range.
        for (const char *bad : {"abc", "", "nan", "-nan", "infinity", "inf", "1e999", "12abc", "0x", "1,5"}) {
            SCOPED_TRACE(std::string(d.edit) + " \"" + bad + "\"");
            const int before = answers.Boxes().size();
            EXPECT_EQ(Type(QLatin1String(d.edit), QLatin1String(bad)), QLatin1String(d.shown)) << "the stored value";
            // Exactly one box for each refused text. The assertion is fatal, since the check below
            // would otherwise read an older box.
            ASSERT_EQ(answers.Boxes().size(), before + 1);
            EXPECT_TRUE(Names(LastBox(), {QStringLiteral("Warning: "), QLatin1String(d.field),
                                          QStringLiteral("\"%1\" is not a number from %2.")
                                              .arg(QLatin1String(bad), QLatin1String(d.range))}));
        }
    }
    // After twenty refused texts the configuration still holds the last good values.
    EXPECT_EQ(c.stLutInput.stitch_distance, 7.0f);
    EXPECT_EQ(c.dScaleRatio, double(0.1f));
    EXPECT_EQ(page->SourceSeq(2), 7u);
    EXPECT_EQ(c.stCamStatus[1].u32CamOrder, 7u);
    EXPECT_EQ(page->Mask().shape[0].OffsetV, 99999);
    EXPECT_EQ(page->Mask().shape[0].HalfMajorAxis, 4096u);
    EXPECT_EQ(c.u32MaxOffset, 0u);
    Find<QComboBox>(QStringLiteral("cbShape5"))->setCurrentIndex(1);
    EXPECT_EQ(page->Mask().shape[5].MaskShape, 1);
    Find<QComboBox>(QStringLiteral("cbLutAccuracy"))->setCurrentIndex(1);
    EXPECT_EQ(c.stLutInput.lut_accuracy, 1);

    // Two cameras: the anchor stays until the clamp.
    Type(QStringLiteral("edCameraNum"), QStringLiteral("2"));
    EXPECT_EQ(c.u32AnchorCam, 3u);
    EXPECT_FALSE(Edit(QStringLiteral("edOrder2"))->isEnabled());
    page->ClampConfig();
    // With two cameras only the anchors 0 and 1 exist, so 3 becomes 1. Typing the camera number
    // did not do this by itself.
    EXPECT_EQ(c.u32AnchorCam, 1u);
    page->UpdateControls();
    EXPECT_EQ(Edit(QStringLiteral("edStitchDistance"))->text(), QStringLiteral("7.0")) << "one decimal after a refresh";
}

TEST_F(AutoFineTuning, ImagesLoadAndTurnWithTheirColumns)
{
    // 16-bit colour, grey and padded images are previewed through 32-bit RGB.
    QImage deep(30, 20, QImage::Format_RGBA64);
    deep.fill(QColor(200, 10, 10));
    // One green corner tells the four rotations apart; a picture of one colour would look the same
    // after a half turn.
    deep.setPixelColor(0, 0, QColor(10, 200, 10));
    // PNG is lossless, so single pixels can be compared exactly; JPEG would smear the green one
    // into its neighbours.
    const QString deepPath = dir.filePath(QStringLiteral("deep.png"));
    ASSERT_TRUE(deep.save(deepPath));
    // 31 grey pixels take 31 bytes, but QImage pads each line to a multiple of 4, here 32. Code
    // that took the width for the line length would shift each line by one more pixel.
    QImage grey(31, 20, QImage::Format_Grayscale8);
    grey.fill(90);
    const QString greyPath = dir.filePath(QStringLiteral("grey.png"));
    ASSERT_TRUE(grey.save(greyPath));
    const QString third = dir.filePath(QStringLiteral("c.jpg"));
    ASSERT_TRUE(WriteJpeg(third, 30, 20));

    answers.Select(QStringList{deepPath, greyPath, third});
    Button("btnLoadImageOffline")->click();
    EXPECT_EQ(page->Config().stAvsStitchConfig.u32Camera, 3u);
    // The width is that of the first image; the second is 31 wide.
    EXPECT_EQ(page->Config().stAvsStitchConfig.stSrcSize.u32Width, 30u);
    EXPECT_EQ(Edit(QStringLiteral("edMaskMajorAxis0"))->text(), QStringLiteral("15"));
    EXPECT_EQ(page->Config().enImageFormat, 2u) << "PNG";
    EXPECT_TRUE(QFile::exists(PathManager::GetInstance()->GetTmpPath() + QStringLiteral("aft_camera_1.png")));

    // Column 0 turned 90 degrees clockwise: the green corner goes to the top right.
    QImage &turned = page->Camera(0).GetWorkingCopy();
    ASSERT_EQ(turned.size(), QSize(20, 30));
    // A clockwise quarter turn of a picture 20 high moves (x, y) to (19 - y, x), so (0, 0) arrives
    // at (19, 0).
    EXPECT_EQ(QColor(turned.pixel(19, 0)), QColor(10, 200, 10));
    EXPECT_EQ(QColor(turned.pixel(0, 0)), QColor(200, 10, 10));
    const QImage &greyTurned = page->Camera(1).GetWorkingCopy();
    ASSERT_EQ(greyTurned.size(), QSize(20, 31));
    EXPECT_EQ(QColor(greyTurned.pixel(5, 5)), QColor(90, 90, 90));
    auto *label0 = Find<QLabel>(QStringLiteral("labCamera0"));
    // The label is narrower for an upright picture than for a lying one; the loop below checks
    // both widths.
    EXPECT_EQ(label0->minimumWidth(), 141);
    struct Turn {
        int rotation;
        QSize size;
        QPoint green;
        int labelWidth;
    };
    // Each turn has to start from the loaded picture and not from the one turned before. Index 3
    // follows the half turn of index 2: added together they would make one clockwise quarter and
    // put green at (19, 0), while the loaded picture turned by index 3 alone has it at (0, 29).
    for (const Turn &t : {Turn{0, {30, 20}, {0, 0}, 420}, Turn{2, {30, 20}, {29, 19}, 420}, Turn{3, {20, 30}, {0, 29}, 141}}) {
        SCOPED_TRACE(t.rotation);
        Find<QComboBox>(QStringLiteral("cbRotate0"))->setCurrentIndex(t.rotation);
        ASSERT_EQ(turned.size(), t.size);
        EXPECT_EQ(QColor(turned.pixel(t.green)), QColor(10, 200, 10));
        EXPECT_EQ(label0->minimumWidth(), t.labelWidth);
    }
    // A column whose camera has no image keeps only its rotation.
    Find<QComboBox>(QStringLiteral("cbRotate5"))->setCurrentIndex(0);
    EXPECT_EQ(page->Config().stCamStatus[5].enRotate, 0u);
    EXPECT_TRUE(page->Camera(5).GetWorkingCopy().isNull());

    answers.Select(QStringList{third});
    Button("btnLoadImageOffline")->click();
    // Typing 1 into the edit gives 2, but loading takes the number of chosen files as it is.
    EXPECT_EQ(page->Config().stAvsStitchConfig.u32Camera, 1u) << "the edit's own limit does not apply";
    answers.Select(QStringList{third, File(QStringLiteral("bad.jpg"), "no image")});
    Button("btnLoadImageOffline")->click();
    // The number in the message counts from 0, so the second file is 1. The camera count stays at
    // 1 although two files were chosen and the first was good.
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Failed to load 1th image file!"));
    EXPECT_EQ(page->Config().stAvsStitchConfig.u32Camera, 1u);
}

TEST_F(AutoFineTuning, TheCalibrationFileAndTheChecksBeforeARun)
{
    Button("btnAutoFineTuning")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Waring: Please Open a calib file first."));

    // Direct calls are judged by the return value and LastError, the button by its box. An empty
    // file and a missing one give different reasons.
    EXPECT_FALSE(page->LoadCalibData(File(QStringLiteral("empty.cal"), QByteArray())));
    EXPECT_EQ(page->LastError(), QStringLiteral("File(%1) is empty!").arg(dir.filePath(QStringLiteral("empty.cal"))));
    EXPECT_FALSE(page->LoadCalibData(dir.filePath(QStringLiteral("none.cal"))));
    EXPECT_TRUE(page->LastError().startsWith(QStringLiteral("Open(")));
    // A file of exactly kCalibTextBytes bytes is already refused.
    answers.Select(File(QStringLiteral("large.cal"), QByteArray(View::kCalibTextBytes, 'W')));
    Button("btnOpenCalibData")->click();
    EXPECT_TRUE(LastBox().startsWith(QStringLiteral("Error: File("))) << LastBox().toStdString();
    // The text is null until a first file has been accepted, and the path field stays empty with
    // it.
    EXPECT_EQ(page->CalibText(), nullptr);
    EXPECT_TRUE(Edit(QStringLiteral("edFilePathofCalib"))->text().isEmpty());

    QByteArray four;
    for (int k = 0; k < 4; ++k)
        four += "Lens:0 Width:3840 Height:2160 Hfov:90\r\n";
    const QString rig = File(QStringLiteral("rig.cal"), four);
    answers.Select(rig);
    Button("btnOpenCalibData")->click();
    EXPECT_EQ(Edit(QStringLiteral("edFilePathofCalib"))->text(), rig);
    // The text is kept byte for byte, with its CR LF line ends. CalibText is read as a string that
    // ends with a zero byte.
    EXPECT_EQ(QByteArray(page->CalibText()), four);
    EXPECT_TRUE(page->CheckCalibData()) << "CR LF line ends";
    avs_auto_fine_tuning_cfg &c = page->Config();
    // The configuration is written directly, past the edits, so that each mismatch stands alone:
    // first three cameras against four lines, then a width of 1920 against 3840.
    c.stAvsStitchConfig.u32Camera = 3;
    EXPECT_FALSE(page->CheckCalibData());
    c.stAvsStitchConfig.u32Camera = 4;
    c.stAvsStitchConfig.stSrcSize.u32Width = 1920;
    EXPECT_FALSE(page->CheckCalibData());
    Button("btnAutoFineTuning")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Waring: The imported image Resolution does not match the cal file or camera num is not match "
                                        "the .cal file Route num"));
    c.stAvsStitchConfig.stSrcSize.u32Width = 3840;
    // A camera line without its sizes, or with a value that is none, is refused naming file and line.
    const struct {
        QByteArray text;
        // A part that the message has to contain. Line numbers in it count from 1, and a width and
        // height split over two lines is reported at the first.
        const char *named;
    } bad[] = {{"Width: 3840 Height:2160\n", "line 1"},
               {"Width:3840\n Height:2160\n", "line 1"},
               {"Width:3840 Height:2160 Width:3840\n", "Width: once, not 2 times"},
               {"Lens:0 Width:3840 Height:2160\nWidth:3840abc Height:2160\n", "line 2"},
               {"Width:3840 Height:0\n", "Height:"},
               {"Width:8193 Height:2160\n", "Width:"},
               {"Width:3840 Height:2160 Lens:3\n", "Lens:"},
               // The conversion's camera without a mask is no lens here.
               {"Width:3840 Height:2160 Lens:4294967295\n",
                "line 1, Lens:: \"4294967295\" is not a whole number from 0 to 2."},
               {"Width:3840 Height:2160 xWidth:5\n", "line 1: \"xWidth:5\" is no Width: value"},
               {"Hfov:90\n", "holds no camera line"},
               {QByteArray("Width:64 Height:48\n").repeated(View::kColumns + 1), "one more than the"},
               {"Width:3840 Height:2160\n\x01\x02", "control bytes"}};
    // Some rows lie just past a limit: Lens:3 where 0 to 2 are allowed, and one line more than
    // kColumns. xWidth:5 contains the text Width: but is another key, so a plain text search would
    // take it for a second width.
    for (const auto &b : bad) {
        SCOPED_TRACE(b.text.constData());
        const QString path = File(QStringLiteral("bad.cal"), b.text);
        EXPECT_FALSE(page->LoadCalibData(path));
        EXPECT_TRUE(page->LastError().contains(path)) << page->LastError().toStdString();
        EXPECT_TRUE(page->LastError().contains(QLatin1String(b.named))) << page->LastError().toStdString();
        // A refused file leaves the text of the last accepted one in place, so the user can go on
        // with the earlier calibration.
        EXPECT_EQ(QByteArray(page->CalibText()), four);
    }
    // A shorter second file leaves only its own text.
    c.stAvsStitchConfig.u32Camera = 1;
    ASSERT_TRUE(page->LoadCalibData(File(QStringLiteral("one.cal"), "Width:3840 Height:2160")));
    EXPECT_EQ(QByteArray(page->CalibText()), QByteArray("Width:3840 Height:2160"));
    // The only line has no line end and still counts as a camera line.
    EXPECT_TRUE(page->CheckCalibData());

    // Order 1 stands in columns 1 and 2. With four cameras that is a repeat; with two only the
    // orders 0 and 1 are compared, so the same table passes.
    const unsigned orders[] = {0, 1, 1, 3};
    for (int k = 0; k < 4; ++k)
        c.stCamStatus[k].u32CamOrder = orders[k];
    c.stAvsStitchConfig.u32Camera = 4;
    EXPECT_FALSE(page->CheckCameraOrders());
    // The file loaded last has one camera line against four cameras, which would not match either;
    // the box reports the repeated order.
    Button("btnAutoFineTuning")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Waring: Failed to tune, because the number of image's order can not be repeated."));
    c.stAvsStitchConfig.u32Camera = 2;
    EXPECT_TRUE(page->CheckCameraOrders());
    // None of the refused runs may leave the counter raised, or the tool's window would go on
    // showing Busy.
    EXPECT_EQ(TbxStitchToolsManager::GetInstance()->BusyCount(), 0);

    // No run yet: Apply sends nothing; not connected it says so.
    Button("btnApplayToDevice")->setEnabled(true);
    Button("btnApplayToDevice")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Communication is not ready."));
    Button("btnCaptureOnLine")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Communication is not ready."));
}

// ---- the board ----

class AutoFineTuningBoard : public AutoFineTuning
{
protected:
    // The base makes the page first. The capture handler is in place before the connection opens,
    // so no capture command can meet a board without it.
    void SetUp() override
    {
        AutoFineTuning::SetUp();
        link.board.SetHandler(EmulatorJpegCapture::COMMAND, jpeg);
        ASSERT_TRUE(link.OpenNetwork());
    }
    // TearDown runs before the members are destroyed, so the link is closed while the page and the
    // capture handler still exist.
    void TearDown() override { link.Close(); }
    // One capture, until its end has been handled.
    void Capture(const QList<EmulatorJpegPicture> &pictures)
    {
        jpeg->SetPictures(pictures);
        // The count before the click ends the second wait early when the capture shows a box. A
        // capture without a box uses up the 200 ms, so that wait's result is not checked.
        const int boxes = answers.Boxes().size();
        CommRequest *request = page->CaptureRequest();
        Button("btnCaptureOnLine")->click();
        // A timeout ends this helper only; the calling test goes on with its next check.
        ASSERT_TRUE(WaitUntil([&] { return request->GetState() == CommRequest::STATE_IDLE && request->GetLastResult() != 3; }, 30000));
        // the end reaches the page through the event loop
        WaitUntil([&] { return answers.Boxes().size() > boxes; }, 200);
    }
    static EmulatorJpegPicture Picture(int width, int height, quint32 camera)
    {
        EmulatorJpegPicture picture;
        picture.data = Jpeg(width, height);
        // The camera number travels with the picture, so the place of a package in the list and
        // its camera can differ.
        picture.camera = camera;
        return picture;
    }
    // seq is the camera number and not the package's place: the first package of the first
    // capture, for camera 2, becomes aft_camera_2.jpg.
    QString Captured(int seq) const { return PathManager::GetInstance()->GetTmpPath() + QStringLiteral("aft_camera_%1.jpg").arg(seq); }

    EmulatorLink link;
    std::shared_ptr<EmulatorJpegCapture> jpeg = std::make_shared<EmulatorJpegCapture>();
};

TEST_F(AutoFineTuningBoard, CapturedPackagesBecomeCameraImages)
{
    // Column k gets source 7 - k, the reverse of the defaults, so that a request built from the
    // default numbers would fail below.
    for (int k = 0; k < View::kColumns; ++k)
        Type(QStringLiteral("edSeq%1").arg(k), QString::number(7 - k));
    Capture({Picture(64, 48, 2), Picture(32, 24, 0)});
    CommRequest *request = page->CaptureRequest();
    // The source numbers go out as one byte per column from offset 4: column 0 sends its 7 there
    // and column 7 its 0 at offset 11. The fields around them are 32 bits wide, little-endian.
    const unsigned char *params = request->GetParams();
    EXPECT_EQ(qFromLittleEndian<quint32>(params), 1u);
    EXPECT_EQ(params[4], 7);
    EXPECT_EQ(params[11], 0);
    EXPECT_EQ(qFromLittleEndian<quint32>(params + 12), 0u);
    EXPECT_EQ(qFromLittleEndian<quint32>(params + 16), 1u);
    // The table maps a package's place to its camera: the first was for camera 2, the second for
    // camera 0.
    EXPECT_EQ(page->SeqTable(), (std::map<int, int>{{0, 2}, {1, 0}}));
    EXPECT_TRUE(QFile::exists(Captured(2)));
    EXPECT_EQ(page->Camera(2).GetWidth(), 64);
    EXPECT_EQ(page->Camera(0).GetWidth(), 32);
    // the source size comes from camera 0
    EXPECT_EQ(page->Config().stAvsStitchConfig.stSrcSize.u32Width, 32u);
    EXPECT_EQ(Edit(QStringLiteral("edSrcHeight"))->text(), QStringLiteral("24"));
    // Half of 32. The first package is 64 wide but belongs to camera 2, so it does not set the
    // source size.
    EXPECT_EQ(Edit(QStringLiteral("edMaskMajorAxis0"))->text(), QStringLiteral("16"));
    EXPECT_EQ(page->Camera(2).GetWorkingCopy().size(), QSize(48, 64)) << "column 2 turns 90 degrees";

    // A package without a picture is skipped; a bare head writes an empty file that shows nothing.
    EmulatorJpegPicture empty = Picture(8, 8, 1);
    empty.present = false;
    EmulatorJpegPicture bare = Picture(8, 8, 3);
    bare.cut = EmulatorJpegCapture::HEAD_SIZE;
    Capture({empty, bare});
    // The skipped package still uses up place 0, so the bare one is entered under 1.
    EXPECT_EQ(page->SeqTable(), (std::map<int, int>{{1, 3}}));
    EXPECT_FALSE(QFile::exists(Captured(2))) << "the earlier capture's files go";
    EXPECT_EQ(QFile(Captured(3)).size(), 0);
    EXPECT_FALSE(page->Camera(3).IsLoaded());

    // Nine packages: the head names eight.
    QList<EmulatorJpegPicture> nine;
    // The ninth package names camera 0 again, a valid number, so it can be kept out only by the
    // limit of eight and not by a check of the camera.
    for (int i = 0; i < 9; ++i)
        nine << Picture(16, 16, quint32(i % 8));
    Capture(nine);
    EXPECT_EQ(page->SeqTable().size(), 8u);
    EXPECT_EQ(page->SeqTable().at(7), 7);

    // Camera 9 lies outside the eight columns. The capture ends with an error, yet the package
    // before it stays in the table.
    Capture({Picture(16, 16, 1), Picture(16, 16, 9)});
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Invalid source seq configuration, please check it."));
    EXPECT_EQ(page->SeqTable(), (std::map<int, int>{{0, 1}}));

    jpeg->SetFailureStatus(0xE7);
    // The picture itself is good, so the error can come only from the status the board returns.
    Capture({Picture(16, 16, 1)});
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Failed to capture image!"));
    EXPECT_TRUE(Button("btnApplayToDevice")->isEnabled() == false) << "no run has produced LUTs";
    EXPECT_TRUE(Button("btnAutoFineTuning")->isEnabled());
}

TEST_F(AutoFineTuningBoard, ReadParametersTakesTheBoardsValues)
{
    using M = FixtureTable::Member;
    // Two structures at two addresses, and a page that links five avsp names to their members. The
    // other stitch parameters have no entry, which the checks of the vertical field of view and
    // the yaw below rely on.
    FixtureTable table;
    table.Struct(QStringLiteral("AFT_STITCH_S"), QStringLiteral("0xC000"),
                 {M(QStringLiteral("camera_num"), QStringLiteral("OSAL_U32")), M(QStringLiteral("centerx"), QStringLiteral("OSAL_FLOAT")),
                  M(QStringLiteral("centery"), QStringLiteral("OSAL_FLOAT")), M(QStringLiteral("fovx"), QStringLiteral("OSAL_U32"))});
    table.Struct(QStringLiteral("AFT_LUT_S"), QStringLiteral("0xC100"), {M(QStringLiteral("accuracy"), QStringLiteral("OSAL_U32"))});
    table.Page({QStringLiteral("Stitch"), QString(), {QStringLiteral("AFT_STITCH_S"), QStringLiteral("AFT_LUT_S")}, {}});
    table.Page({QStringLiteral("AutoFineTuning"), QString(), {},
                {{QStringLiteral("avsp_camera_num"), QStringLiteral("Stitch.AFT_STITCH_S.camera_num")},
                 {QStringLiteral("avsp_centerx"), QStringLiteral("Stitch.AFT_STITCH_S.centerx")},
                 {QStringLiteral("avsp_centery"), QStringLiteral("Stitch.AFT_STITCH_S.centery")},
                 {QStringLiteral("avsp_povx"), QStringLiteral("Stitch.AFT_STITCH_S.fovx")},
                 {QStringLiteral("avsp_lut_accuracy"), QStringLiteral("Stitch.AFT_LUT_S.accuracy")}}});
    const QString path = dir.filePath(QStringLiteral("table.xml"));
    ASSERT_TRUE(table.Write(path));
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    // The manager is one object for the whole process, so a table left by another test is dropped
    // here, and this one at the end.
    manager->Reset();
    ASSERT_TRUE(manager->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX)) << manager->lastError.toStdString();

    // The bytes follow the order of the structure's members: camera_num at 0, centerx at 4,
    // centery at 8 and fovx at 12, each 4 bytes. The floats are copied in the machine's own byte
    // order, which fits on a little-endian machine.
    QByteArray stitch(16, '\0');
    const float x = 2.5f, y = -1.5f;
    qToLittleEndian<quint32>(12, stitch.data());
    std::memcpy(stitch.data() + 4, &x, 4);
    std::memcpy(stitch.data() + 8, &y, 4);
    qToLittleEndian<quint32>(9000, stitch.data() + 12);
    link.board.SetRegister(1, 0xC000, stitch);
    link.board.SetRegister(1, 0xC100, QByteArray("\x01\0\0\0", 4));
    // Packets sent so far are dropped, so that the count below covers this click alone.
    link.board.ClearPackets();
    // A value other than 0, so that the 0 expected below shows that the read has overwritten it.
    page->Config().stAvsStitchConfig.stORIRotation.s32Yaw = 77;
    Button("btnReadParam")->click();
    const avs_auto_fine_tuning_cfg &c = page->Config();
    EXPECT_EQ(c.stAvsStitchConfig.u32Camera, 8u) << "12 clamped";
    // Two halves show the rounding: 2.5 goes up to 3 and -1.5 up to -1. Rounding halves away from
    // zero would give -2 for the second.
    EXPECT_EQ(c.stAvsStitchConfig.stCenter.s32X, 3);
    EXPECT_EQ(c.stAvsStitchConfig.stCenter.s32Y, -1);
    EXPECT_EQ(c.stAvsStitchConfig.stFOV.u32FOVX, 9000u);
    EXPECT_EQ(c.stAvsStitchConfig.stFOV.u32FOVY, 1000u) << "no parameter: 0, then clamped";
    EXPECT_EQ(c.stAvsStitchConfig.stORIRotation.s32Yaw, 0);
    EXPECT_EQ(c.stLutInput.lut_accuracy, 1);
    EXPECT_EQ(Edit(QStringLiteral("edCenterX"))->text(), QStringLiteral("3"));
    // Four of the five linked parameters lie in AFT_STITCH_S, so five values need only two reads.
    EXPECT_EQ(link.board.Packets().size(), 2) << "one read per group";

    // A reply held past the deadline: a message, nothing stored.
    page->SetReadTimeout(300);
    // 55 differs from the board's 3, so a value stored in spite of the timeout would show.
    page->Config().stAvsStitchConfig.stCenter.s32X = 55;
    link.board.SetHoldReplies(true);
    Button("btnReadParam")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Failed to read the stitch parameters from the board."));
    EXPECT_EQ(page->Config().stAvsStitchConfig.stCenter.s32X, 55);
    link.board.SetHoldReplies(false);
    link.board.ReleaseHeld();
    manager->Reset();
}

// Camera 1 of the renderer's three-camera rig turned +2 degrees in yaw and -1 in pitch from its
// calibration: the page's run finds the turn, and its LUTs reach the board.
TEST_F(AutoFineTuningBoard, ARenderedRigIsFineTunedAndItsLutsReachTheBoard)
{
    QTemporaryDir work;
    // The current directory belongs to the whole process, so the old one is kept to be put back at
    // the end.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const rigrender::Rig rig =
        rigrender::Rig::fisheye3().withCameraError(1, rigrender::radians(2.0), rigrender::radians(-1.0));
    const std::string prefix = QDir(work.path()).filePath(QStringLiteral("render")).toStdString();
    finetunetest::render_rig(rig, prefix, ".jpg");
    QStringList images;
    for (int k = 0; k < 3; ++k)
        images << QString::fromStdString(prefix + std::to_string(k) + ".jpg");
    answers.Select(images);
    Button("btnLoadImageOffline")->click();
    ASSERT_EQ(page->Config().stAvsStitchConfig.u32Camera, 3u);
    // The file describes the rig without camera 1's error, while the images were rendered with it.
    // That difference is what the run has to find.
    answers.Select(File(QStringLiteral("rig.cal"), QByteArray::fromStdString(rigrender::calibrationFileText(rig, rigrender::ModelChoice::Nominal))));
    Button("btnOpenCalibData")->click();
    // The columns start with quarter turns, which the rendered images do not need.
    for (int k = 0; k < 3; ++k)
        Find<QComboBox>(QStringLiteral("cbRotate%1").arg(k))->setCurrentIndex(0);
    Type(QStringLiteral("edStitchDistance"), QStringLiteral("5"));
    Type(QStringLiteral("edMaxOffset"), QStringLiteral("20"));

    Button("btnAutoFineTuning")->click();
    // The click returns while the run goes on. If none had started, the wait below would end at
    // once and the checks would read the values from before.
    ASSERT_TRUE(page->IsRunning()) << LastBox().toStdString();
    EXPECT_FALSE(Button("btnAutoFineTuning")->isEnabled());
    EXPECT_EQ(TbxStitchToolsManager::GetInstance()->BusyCount(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !page->IsRunning(); }, 300000));
    EXPECT_EQ(TbxStitchToolsManager::GetInstance()->BusyCount(), 0);
    EXPECT_TRUE(answers.Boxes().isEmpty()) << LastBox().toStdString();
    // LastError holds this text after a success too, with code 0; no box is shown for it.
    EXPECT_EQ(page->LastError(), QStringLiteral("Auto fine tuning error, error code: 0."));
    EXPECT_EQ(Edit(QStringLiteral("edTuningYaw0"))->text(), QStringLiteral("0"));
    // The field counts hundredths of a degree, so -2 degrees stand as about -200, and -230 to -170
    // pass. The sign is opposite to the rendered +2, since the result turns the camera back.
    EXPECT_NEAR(Edit(QStringLiteral("edTuningYaw1"))->text().toInt() / 100.0, -2.0, 0.3);
    EXPECT_NEAR(Edit(QStringLiteral("edTuningPitch1"))->text().toInt() / 100.0, 0.5, 0.3);
    // Camera 2 was rendered without an error, so its correction has to stay near 0.
    EXPECT_NEAR(Edit(QStringLiteral("edTuningYaw2"))->text().toInt() / 100.0, 0.0, 0.3);
    ASSERT_TRUE(Button("btnApplayToDevice")->isEnabled());

    // Apply: the lead, then camera k's record and LUT.
    std::vector<unsigned char> payload;
    ASSERT_TRUE(page->BuildApplyPayload(payload));
    // A record is a LUT of 4194304 bytes behind two 32-bit fields, its camera and its size, which
    // makes 4194312. Three of them and the lead of 10 bytes make 12582946.
    ASSERT_EQ(payload.size(), 3u * 4194312u + 10u);
    EXPECT_EQ(qFromLittleEndian<quint16>(payload.data() + 4), 3);
    EXPECT_EQ(qFromLittleEndian<quint16>(payload.data() + 6), 3);
    EXPECT_EQ(qFromLittleEndian<quint16>(payload.data() + 8), 0);
    for (unsigned k = 0; k < 3; ++k) {
        // The records start at 10, 4194322 and 8388634. None of these is a multiple of 4, so the
        // fields are read through qFromLittleEndian from a byte pointer and not through a cast to
        // an integer pointer.
        const unsigned char *record = payload.data() + 10 + k * 4194312u;
        EXPECT_EQ(qFromLittleEndian<quint32>(record), k);
        EXPECT_EQ(qFromLittleEndian<quint32>(record + 4), 4194304u);
        EXPECT_EQ(std::memcmp(record + 8, page->Output().lut_vir_addr[k], 4194304), 0);
    }
    Button("btnApplayToDevice")->click();
    // Off while the write is under way, so that a second click cannot start another; the check
    // after the wait expects it on again.
    EXPECT_FALSE(Button("btnApplayToDevice")->isEnabled());
    // No box had been shown up to the run's end, so a text starting with Information can only come
    // from this write.
    EXPECT_TRUE(WaitUntil([&] { return LastBox().startsWith(QStringLiteral("Information: ")); }, 60000)) << LastBox().toStdString();
    EXPECT_EQ(LastBox(), QStringLiteral("Information: Apply to board successfully!"));
    EXPECT_TRUE(Button("btnApplayToDevice")->isEnabled());
    QByteArray written;
    // The register's type is not assumed: types 0 to 3 are tried and the first with content is
    // taken.
    for (int type = 0; type < 4 && written.isEmpty(); ++type)
        written = link.board.Register(type, 0xff070002u);
    // The comparison stands inside EXPECT_TRUE because a failing EXPECT_EQ would print both
    // arrays, more than 12 million bytes each.
    EXPECT_TRUE(written == QByteArray(reinterpret_cast<const char *>(payload.data()), int(payload.size())));

    // PNG images: the library cannot open them.
    QStringList pngs;
    for (int k = 0; k < 3; ++k) {
        pngs << dir.filePath(QStringLiteral("png%1.png").arg(k));
        // The same pictures in another file format, so the calibration still matches and only the
        // format can make the run fail.
        ASSERT_TRUE(QImage(images.at(k)).save(pngs.back()));
    }
    answers.Select(pngs);
    Button("btnLoadImageOffline")->click();
    Button("btnAutoFineTuning")->click();
    ASSERT_TRUE(WaitUntil([&] { return !page->IsRunning(); }, 300000));
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Auto fine tuning error, error code: 11.\nInvalid configuration!"));
    // The button was on after the good run. A failed one has to switch it off, or LUTs that do not
    // belong to the present images could be sent.
    EXPECT_FALSE(Button("btnApplayToDevice")->isEnabled());
    // Done before work is destroyed and removes its directory; Windows does not delete a directory
    // that is a process's current one.
    QDir::setCurrent(previous);
}

} // namespace
