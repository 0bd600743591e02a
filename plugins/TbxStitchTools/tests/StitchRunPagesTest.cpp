// The image stitching, preview and tuning pages offscreen: what typed values become, the loads,
// the checks before a run and the Save action.

#include "common/StitchPageSupport.h"
#include "MessageParts.h"
#include "image/TbxStitchImageDlg.h"
#include "image/TbxStitchImageManager.h"
#include "preview/TbxStitchPreviewDlg.h"
#include "preview/TbxStitchPreviewManager.h"
#include "shell/TbxStitchToolsManager.h"
#include "tuning/TbxStitchTuningDlg.h"
#include "tuning/TbxStitchTuningManager.h"

#include "StitchRunTestSupport.h"
#include "StitchTestSupport.h"

#include "util/PathManager.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace stitchruntest;

namespace {

// Each test gets a fixture of its own, so the temporary folder, the recorded boxes and the
// scripted dialog answers start afresh. The pages are driven through their widgets alone; the
// managers are reached through GetInstance to read back what a page handed over.
class StitchRunPages : public ::testing::Test
{
protected:
    // The paths are set up before any page exists. The fatal ASSERT keeps the test body from
    // running when the folder could not be created, since every file path in the tests is built
    // from it.
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        ASSERT_TRUE(dir.isValid());
    }

    // Init comes before show, and the page has to be shown for isVisible checks to mean anything:
    // a child of a hidden window is never visible. The caller's local unique_ptr destroys the page
    // at the end of the test body, before the fixture's dir and answers go.
    template <typename Page>
    std::unique_ptr<Page> Open()
    {
        auto page = std::make_unique<Page>();
        page->Init();
        page->show();
        return page;
    }
    // These helpers look a widget up by objectName and type. findChild gives null when nothing
    // matches and the callers dereference the result at once, so the names here must follow those
    // on the pages.
    static QLineEdit *Edit(QWidget &page, const char *name) { return page.findChild<QLineEdit *>(QLatin1String(name)); }
    static QComboBox *Combo(QWidget &page, const char *name) { return page.findChild<QComboBox *>(QLatin1String(name)); }
    static QPushButton *Button(QWidget &page, const char *name) { return page.findChild<QPushButton *>(QLatin1String(name)); }
    static QLabel *Label(QWidget &page, const char *name) { return page.findChild<QLabel *>(QLatin1String(name)); }
    // A label without a thumbnail has a null pixmap, which is how the tests tell a loaded image
    // from a refused one.
    static bool Shows(QWidget &page, const char *label) { return !Label(page, label)->pixmap(Qt::ReturnByValue).isNull(); }
    // Types text into a field and finishes the editing; the field's text afterwards.
    static QString Type(QWidget &page, const char *name, const QString &text)
    {
        QLineEdit *edit = Edit(page, name);
        // setText neither emits editingFinished nor runs a validator, so any text gets in and the
        // signal is emitted by hand. The page's handler has run when emit returns, so the text
        // read afterwards is what the page made of the input, for example "4" after typing "7" as
        // a camera count.
        edit->setText(text);
        emit edit->editingFinished();
        return edit->text();
    }
    // Writes count files named stem plus index and returns their paths in that order:
    // Images("six", 6) gives six0.png to six5.png. The default 320 x 260 is a size the pages
    // accept, so tests pass other sizes to provoke a range error. EXPECT is used because gtest's
    // ASSERT macros need a function that returns void.
    QStringList Images(const QString &stem, int count, int width = 320, int height = 260, const char *extension = ".png")
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << dir.filePath(stem + QString::number(i) + QLatin1String(extension));
            EXPECT_TRUE(WriteImage(paths.back(), width, height));
        }
        return paths;
    }
    // Boxes are recorded as "title: text", oldest first. The empty string for no box lets a
    // comparison fail normally instead of calling back() on an empty list. An older box is
    // returned just the same, so tests that must prove a new one also compare the count.
    QString LastBox() const { return answers.Boxes().isEmpty() ? QString() : answers.Boxes().back(); }

    QTemporaryDir dir;
    // Select supplies the answer for the next file dialog and has to be called before the click or
    // item change that opens it. The answer is used up by that dialog; one opened without an
    // answer counts as cancelled.
    StitchAnswers answers;
};

TEST_F(StitchRunPages, TheImagePageClampsItsFields)
{
    auto page = Open<TbxStitchImageDlg>();
    TbxStitchImageManager *manager = TbxStitchImageManager::GetInstance();
    // n cameras have n - 1 seams. With two cameras only the fields of seam 0 are enabled, and with
    // three, further down, seams 0 and 1 are.
    EXPECT_EQ(Edit(*page, "edCamera")->text(), QStringLiteral("2"));
    EXPECT_TRUE(Edit(*page, "ldtOverlapPointX0")->isEnabled());
    EXPECT_FALSE(Edit(*page, "ldtBlendRange1")->isEnabled());
    EXPECT_EQ(Type(*page, "edCamera", QStringLiteral("7")), QStringLiteral("4"));
    EXPECT_EQ(manager->GetCameraCount(), 4);
    // The count is 4 when the loop starts, so "1" shows the clamp to the lower limit. "two"
    // arrives with 2 already stored and comes out as 2.
    for (const char *text : {"1", "-3", "two"})
        EXPECT_EQ(Type(*page, "edCamera", QLatin1String(text)), QStringLiteral("2")) << text;
    EXPECT_EQ(Type(*page, "edCamera", QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_TRUE(Edit(*page, "ldtBlendPositionX1")->isEnabled());
    EXPECT_FALSE(Edit(*page, "ldtOverlapPointX2")->isEnabled());

    // Fields are limited as soon as editing finishes: 8192 is the top for an overlap point, 0 the
    // bottom for a blend position and 2 the bottom for a blend range. Parity is not looked at
    // here, so 101 stays and is reported only when a run is asked for.
    EXPECT_EQ(Type(*page, "ldtOverlapPointX1", QStringLiteral("9000")), QStringLiteral("8192"));
    EXPECT_EQ(manager->GetOverlapPointX(1), 8192);
    EXPECT_EQ(Type(*page, "ldtBlendPositionX0", QStringLiteral("-4")), QStringLiteral("0"));
    EXPECT_EQ(Type(*page, "ldtBlendRange2", QStringLiteral("1")), QStringLiteral("2"));
    EXPECT_EQ(manager->GetBlendRange(2), 2);
    EXPECT_EQ(Type(*page, "ldtOverlapPointX0", QStringLiteral("101")), QStringLiteral("101"));
    EXPECT_EQ(manager->GetOverlapPointX(0), 101);

    // Odd values stop a run of the seams in use only; the transform heights come first.
    ASSERT_TRUE(WriteLut(dir.filePath(QStringLiteral("a.bin")), LutSpec{}));
    // The lambda is called on the spot and yields a LutSpec that differs from the default in its
    // height alone. This file later provides the unequal transform height.
    ASSERT_TRUE(WriteLut(dir.filePath(QStringLiteral("b.bin")), [] { LutSpec s; s.height = 60; return s; }()));
    // The same file three times gives LUT 0 to 2 equal heights, so the height check passes and the
    // run gets as far as the odd seam value.
    answers.Select(QStringList{dir.filePath(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("a.bin")),
                               dir.filePath(QStringLiteral("a.bin"))});
    Button(*page, "btnLoadLut")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Information: Load Lut0-Lut2 file successfully"));
    EXPECT_EQ(Edit(*page, "ldtTransformWidth2")->text(), QStringLiteral("100"));
    EXPECT_EQ(Label(*page, "labLutFlag1")->text(), QStringLiteral("LUT Loaded"));
    Button(*page, "btnStitch")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Warning: OverlapPointX0 is not divisible by 2."));
    // With seam 0 even and only two cameras, no seam value stands in the way, and the run reaches
    // the check for loaded images.
    Type(*page, "ldtOverlapPointX0", QStringLiteral("100"));
    Type(*page, "edCamera", QStringLiteral("2"));
    Button(*page, "btnStitch")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Image0 not loaded")) << "seam 1 and 2 are not in use";
    // An unequal transform height warns before any seam value.
    Combo(*page, "cbLoadLut")->setCurrentIndex(2);
    answers.Select(dir.filePath(QStringLiteral("b.bin")));
    // The choice before this one found no answer waiting, so its dialog was cancelled.
    // setCurrentIndex signals only when the index changes, so this second choice of item 2 loads
    // b.bin only because the box had left that item after the cancel.
    Combo(*page, "cbLoadLut")->setCurrentIndex(2);
    // The odd value is put back on purpose: both faults are now present, and the warning about the
    // height shows which check comes first.
    Type(*page, "ldtOverlapPointX0", QStringLiteral("101"));
    Type(*page, "edCamera", QStringLiteral("3"));
    Button(*page, "btnStitch")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Warning: TransformHeight must be consistent."));
    // A run refused by a check must not leave a job counted as busy in the tools manager.
    EXPECT_EQ(TbxStitchToolsManager::GetInstance()->BusyCount(), 0);
}

TEST_F(StitchRunPages, TheImagePageLoadsImagesAndLuts)
{
    auto page = Open<TbxStitchImageDlg>();
    Button(*page, "btnStitch")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Image0 and LUT0 not loaded"));

    // Six selected images: the first four load after the dialog's warning.
    answers.Select(Images(QStringLiteral("six"), 6));
    Button(*page, "btnLoadImage")->click();
    // Guards the index size() - 2 below. The load shows two boxes, first the warning about too
    // many files, then the result.
    ASSERT_GE(answers.Boxes().size(), 2);
    EXPECT_TRUE(answers.Boxes()[answers.Boxes().size() - 2].startsWith(QStringLiteral("Waring: ")));
    EXPECT_EQ(LastBox(), QStringLiteral("Information: Load Image0-Image3 file successfully"));
    EXPECT_EQ(Edit(*page, "ldtSrcWidth3")->text(), QStringLiteral("320"));
    EXPECT_TRUE(Shows(*page, "labImage3"));
    // The type follows the files loaded: 3 after these PNG files, 1 after the BMP further down.
    EXPECT_EQ(TbxStitchImageManager::GetInstance()->GetImageType(), 3);

    // A 200 x 200 image stops the load: no thumbnail, no further file.
    QStringList small = Images(QStringLiteral("small"), 1, 200, 200);
    small << Images(QStringLiteral("next"), 1, 400, 300);
    // The count is taken before the click, so the check below proves that exactly one box
    // appeared: the error, with no success message after it.
    const int boxes = answers.Boxes().size();
    answers.Select(small);
    Button(*page, "btnLoadImage")->click();
    EXPECT_EQ(answers.Boxes().size(), boxes + 1);
    EXPECT_EQ(LastBox(), QStringLiteral("Error: SrcWidth 200 out of range[256~8192]"));
    // next0.png is 400 wide. The 320 left from the earlier load shows that image 1 was not
    // replaced after image 0 failed.
    EXPECT_EQ(Edit(*page, "ldtSrcWidth1")->text(), QStringLiteral("320"));

    // One image through the box: it goes back to its first item, also after a failure.
    answers.Select(Images(QStringLiteral("one"), 1, 300, 280, ".bmp"));
    // Item 0 is the resting item and item n stands for image n - 1, so item 3 loads image 2. Going
    // back to item 0 matters because choosing an item that is already current emits no signal;
    // without it the same image could not be picked twice in a row.
    Combo(*page, "cbLoadImage")->setCurrentIndex(3);
    EXPECT_EQ(LastBox(), QStringLiteral("Information: Load Image2 file successfully"));
    EXPECT_EQ(Combo(*page, "cbLoadImage")->currentIndex(), 0);
    EXPECT_EQ(TbxStitchImageManager::GetInstance()->GetImageType(), 1);
    // This file is never written, so the load fails on the path itself.
    answers.Select(dir.filePath(QStringLiteral("missing.png")));
    Combo(*page, "cbLoadImage")->setCurrentIndex(1);
    EXPECT_EQ(LastBox(), QStringLiteral("Error: File(%1) is not a valid file!").arg(dir.filePath(QStringLiteral("missing.png"))));
    EXPECT_EQ(Combo(*page, "cbLoadImage")->currentIndex(), 0);

    // A LUT that fails keeps the chosen item of its box; the label keeps its text.
    ASSERT_TRUE(WriteLut(dir.filePath(QStringLiteral("bad.bin")), [] { LutSpec s; s.word2 = 3; return s; }()));
    answers.Select(dir.filePath(QStringLiteral("bad.bin")));
    // The default LutSpec leaves word 3 at 0, so setting word 2 to 3 breaks the header rule that
    // both are equal. Item 2 is LUT 1, as the text checked below shows.
    Combo(*page, "cbLoadLut")->setCurrentIndex(2);
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Lut Header Read Failed!\n%1: word 2 (cell-size index) 3 differs from word 3 0")
                             .arg(dir.filePath(QStringLiteral("bad.bin"))));
    EXPECT_EQ(Combo(*page, "cbLoadLut")->currentText(), QStringLiteral("LUT 1"));
    EXPECT_EQ(Label(*page, "labLutFlag1")->text(), QStringLiteral("without Lut"));

    // Save before a run.
    Button(*page, "btnSave")->setEnabled(true);
    // click() does nothing on a disabled button, hence the enabling first. The save then fails
    // because no run has produced a result.
    Button(*page, "btnSave")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: no image!"));
}

TEST_F(StitchRunPages, ThePreviewPageHandsTypedValuesToTheManager)
{
    auto page = Open<TbxStitchPreviewDlg>();
    TbxStitchPreviewManager *manager = TbxStitchPreviewManager::GetInstance();
    EXPECT_EQ(Edit(*page, "edCamera")->text(), QStringLiteral("4"));
    EXPECT_FALSE(Label(*page, "labFps")->isVisible());
    // Unlike the image page, this page leaves the typed text in the field and limits only the
    // manager's value: 9 is stored as 6.
    EXPECT_EQ(Type(*page, "edCamera", QStringLiteral("9")), QStringLiteral("9")) << "the field keeps the typed text";
    EXPECT_EQ(manager->GetCameraCount(), 6);
    Type(*page, "edCamera", QStringLiteral("-2"));
    // A negative count also ends at 6, not at a lower limit. The field of view below behaves
    // differently: -5 becomes 1000.
    EXPECT_EQ(manager->GetCameraCount(), 6);
    // A text that is no number is refused naming its field; the manager keeps its value.
    const struct {
        const char *edit;
        const char *typed;
        const char *field;
    } refused[] = {{"edCamera", "x", "Camera"}, {"edDstWidth", "wide", "DstWidth"}, {"edCenterX", "-", "CenterX"}};
    for (const auto &c : refused) {
        const int boxes = answers.Boxes().size();
        Type(*page, c.edit, QLatin1String(c.typed));
        // Fatal, so that a missing box is not mistaken for the one of the previous row when
        // LastBox is read. Each refused text must give exactly one box holding the title, the
        // field's name and the quoted text.
        ASSERT_EQ(answers.Boxes().size(), boxes + 1) << c.edit;
        EXPECT_TRUE(Names(LastBox(), {QStringLiteral("Warning: "), QLatin1String(c.field),
                                      QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(c.typed))}));
    }
    // 6 is the count stored before the refused "x"; the width and the centre still have their
    // starting values.
    EXPECT_EQ(manager->GetCameraCount(), 6);
    EXPECT_EQ(manager->GetDstWidth(), 2000);
    EXPECT_EQ(manager->GetCenterX(), 1000);
    Type(*page, "edFovY", QStringLiteral("-5"));
    EXPECT_EQ(manager->GetFovY(), 1000);
    // 4000000000 does not fit a signed 32-bit integer, whose largest value is 2147483647. It must
    // still count as a number that is too large and end at the upper limit, neither wrapping round
    // nor being refused.
    Type(*page, "edFovY", QStringLiteral("4000000000"));
    EXPECT_EQ(manager->GetFovY(), 18000);
    Combo(*page, "cbPrjMode")->setCurrentIndex(2);
    EXPECT_EQ(manager->GetPrjMode(), 2);
    Combo(*page, "cbLutAccuracy")->setCurrentIndex(1);
    EXPECT_EQ(manager->GetLutAccuracy(), 1);

    // Eight images load six; image 0 sets the source size and the type, which a BMP then breaks.
    QStringList eight = Images(QStringLiteral("p"), 1, 300, 280, ".png");
    // Image 0 is the PNG and images 1 to 5 are BMP files; the last two of the eight are dropped.
    // The mix loads without complaint and is noticed only when a run is asked for.
    eight << Images(QStringLiteral("b"), 7, 300, 280, ".bmp");
    answers.Select(eight);
    Button(*page, "btnLoadImage")->click();
    EXPECT_TRUE(LastBox().startsWith(QStringLiteral("Waring: ")));
    EXPECT_EQ(Edit(*page, "edSrcWidth")->text(), QStringLiteral("300"));
    EXPECT_EQ(Combo(*page, "cbImageType")->currentText(), QStringLiteral("PNG"));
    EXPECT_EQ(Edit(*page, "edCamera")->text(), QStringLiteral("6")) << "the load writes the manager's values";
    EXPECT_TRUE(Shows(*page, "labImage5"));
    const QString mesh = dir.filePath(QStringLiteral("m.bin"));
    ASSERT_TRUE(WriteBytes(mesh, QByteArray(256, '\3')));
    // The middle file does not exist, so LUT 1 stays empty while LUT 0 and 2 load. On the image
    // page, by contrast, a failed image ends the whole load.
    answers.Select(QStringList{mesh, dir.filePath(QStringLiteral("none.bin")), mesh});
    Button(*page, "btnLoadLut")->click();
    EXPECT_EQ(Label(*page, "labLutFlag2")->text(), QStringLiteral("LUT Loaded")) << "a failed file does not stop the load";
    EXPECT_EQ(Label(*page, "labLutFlag1")->text(), QStringLiteral("without Lut"));
    answers.Select(mesh);
    // Fills the gap left at LUT 1. The box returns to its first item after this successful load.
    Combo(*page, "cbLoadLut")->setCurrentIndex(2);
    EXPECT_EQ(Combo(*page, "cbLoadLut")->currentIndex(), 0);
    Button(*page, "btnStitch")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Image1 ImageType:bmp not match"));

    // A first image of 200 x 200 stops the load without a thumbnail.
    answers.Select(Images(QStringLiteral("tiny"), 1, 200, 200));
    // Item 1 is image 0, whose size the page takes as the source size; a width of 200 is below the
    // minimum of 256.
    Combo(*page, "cbLoadImage")->setCurrentIndex(1);
    EXPECT_EQ(LastBox(), QStringLiteral("Error: SrcWidth 200 out of range[256~8192]"));
    EXPECT_EQ(Combo(*page, "cbLoadImage")->currentIndex(), 0);
    EXPECT_FALSE(Edit(*page, "edSrcWidth")->isEnabled());
    EXPECT_EQ(TbxStitchToolsManager::GetInstance()->BusyCount(), 0);
}

TEST_F(StitchRunPages, TheTuningPageKeepsItsPointsWithinTheOutput)
{
    auto page = Open<TbxStitchTuningDlg>();
    TbxStitchTuningManager *manager = TbxStitchTuningManager::GetInstance();
    // The first image's left point and the last image's right point are the outer edges of the
    // output and cannot be edited. With two cameras that leaves image 0's right and image 1's left
    // point open, and image 1's right point sits at the output width of 2000.
    EXPECT_EQ(Edit(*page, "lineEditImg1RightPointX")->text(), QStringLiteral("2000"));
    EXPECT_EQ(Edit(*page, "edStitchDistance")->text(), QStringLiteral("0.50"));
    EXPECT_TRUE(Edit(*page, "lineEditImg0RightPointX")->isEnabled());
    EXPECT_TRUE(Edit(*page, "lineEditImg1LeftPointX")->isEnabled());
    EXPECT_FALSE(Edit(*page, "lineEditImg0LeftPointX")->isEnabled());
    EXPECT_FALSE(Edit(*page, "lineEditImg1RightPointX")->isEnabled());
    EXPECT_FALSE(Edit(*page, "lineEditImg2LeftPointX")->isEnabled());

    EXPECT_EQ(Type(*page, "edCamera", QStringLiteral("5")), QStringLiteral("4"));
    EXPECT_EQ(Type(*page, "edCamera", QStringLiteral("3")), QStringLiteral("3"));
    // Image 2 is now the last one and takes over the right edge at 2000. Image 1's right point
    // becomes an inner point, so it can be edited from here on.
    EXPECT_EQ(Edit(*page, "lineEditImg2RightPointX")->text(), QStringLiteral("2000"));
    EXPECT_EQ(manager->GetRightPointX(2), 2000);
    EXPECT_EQ(manager->GetRightPointX(1), 2000) << "image 1 keeps its point";
    EXPECT_TRUE(Edit(*page, "lineEditImg1RightPointX")->isEnabled());
    EXPECT_TRUE(Edit(*page, "lineEditImg2LeftPointX")->isEnabled());
    EXPECT_FALSE(Edit(*page, "lineEditImg2RightPointX")->isEnabled());

    EXPECT_EQ(Type(*page, "edDstWidth", QStringLiteral("x")), QStringLiteral("2000")) << "no number: kept";
    EXPECT_EQ(Edit(*page, "lineEditImg2RightPointX")->text(), QStringLiteral("2000"));
    // The width is raised to its minimum of 256, and the last image's right point follows the
    // limited value, not the typed 200. The width then goes back to 2000 because the point checks
    // further down rely on it.
    EXPECT_EQ(Type(*page, "edDstWidth", QStringLiteral("200")), QStringLiteral("256"));
    EXPECT_EQ(Edit(*page, "lineEditImg2RightPointX")->text(), QStringLiteral("256"));
    EXPECT_EQ(Type(*page, "edDstWidth", QStringLiteral("2000")), QStringLiteral("2000"));
    EXPECT_EQ(Type(*page, "edFovY", QStringLiteral("20000")), QStringLiteral("18000"));
    // A text that is no number keeps the stored 36000, whereas a number out of range moves to the
    // nearest limit: -1 becomes 1000.
    EXPECT_EQ(Type(*page, "edFovX", QStringLiteral("x")), QStringLiteral("36000"));
    EXPECT_EQ(Type(*page, "edFovX", QStringLiteral("-1")), QStringLiteral("1000"));
    EXPECT_EQ(Type(*page, "edOriRoll", QStringLiteral("-20000")), QStringLiteral("-18000"));
    EXPECT_EQ(manager->GetOriRoll(), -18000);
    EXPECT_EQ(Type(*page, "edStitchDistance", QStringLiteral("0.1")), QStringLiteral("0.50"));
    EXPECT_EQ(Type(*page, "edStitchDistance", QStringLiteral("12345")), QStringLiteral("10000.00"));
    // The field shows two decimals, but the manager keeps the typed precision. Reading the value
    // back from the field would turn 3.14159 into 3.14.
    EXPECT_EQ(Type(*page, "edStitchDistance", QStringLiteral("3.14159")), QStringLiteral("3.14"));
    EXPECT_FLOAT_EQ(manager->GetStitchDistance(), 3.14159f);
    for (const char *bad : {"abc", "", "nan", "-nan", "infinity", "inf", "1e999", "12abc", "0x", "1,5"}) {
        SCOPED_TRACE(bad);
        const int before = answers.Boxes().size();
        EXPECT_EQ(Type(*page, "edStitchDistance", QLatin1String(bad)), QStringLiteral("3.14")) << "the stored distance";
        ASSERT_EQ(answers.Boxes().size(), before + 1);
        EXPECT_TRUE(Names(answers.Boxes().back(), {QStringLiteral("Warning: "), QStringLiteral("Sphere Distance"),
                                                  QStringLiteral("\"%1\" is not a number from 0.5 to 10000.").arg(QLatin1String(bad))}));
        EXPECT_FLOAT_EQ(manager->GetStitchDistance(), 3.14159f);
    }

    // Points are limited to 0 up to the current output width: 3000 becomes 2000 and -8 becomes 0.
    EXPECT_EQ(Type(*page, "lineEditImg1LeftPointX", QStringLiteral("3000")), QStringLiteral("2000"));
    EXPECT_EQ(Type(*page, "lineEditImg1LeftPointX", QStringLiteral("-8")), QStringLiteral("0"));
    EXPECT_EQ(manager->GetLeftPointX(1), 0);
    EXPECT_EQ(Type(*page, "lineEditImg1RightPointX", QStringLiteral("2600")), QStringLiteral("2000"));
    const int boxes = answers.Boxes().size();
    Edit(*page, "lineEditImg2RightPointX")->setEnabled(true);
    // The last right point has to equal the output width, so 1990 is put back to 2000 with a
    // warning, even though it lies within the range.
    EXPECT_EQ(Type(*page, "lineEditImg2RightPointX", QStringLiteral("1990")), QStringLiteral("2000"));
    EXPECT_EQ(answers.Boxes().size(), boxes + 1);
    EXPECT_EQ(LastBox(), QStringLiteral("Warning: Img2RightPointX need to be consistent with dstWidth."));

    // The checks before a job: the output size, then the points (Export), then the manager.
    Type(*page, "edDstWidth", QStringLiteral("2001"));
    // Dialogs are counted because a refused export must stop before asking for a folder.
    const int dialogs = answers.FileDialogs();
    Button(*page, "btnExport")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Warning: DstWidth is not divisible by 2."));
    Button(*page, "btnStitch")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Warning: DstWidth is not divisible by 2."));
    Type(*page, "edDstWidth", QStringLiteral("2000"));
    // The width is even again, so the export goes on to the points and stops at the odd 999.
    Type(*page, "lineEditImg1LeftPointX", QStringLiteral("999"));
    Button(*page, "btnExport")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Warning: Img1LeftPointX is not divisible by 2."));
    EXPECT_EQ(answers.FileDialogs(), dialogs) << "no folder dialog";
    Type(*page, "lineEditImg1LeftPointX", QStringLiteral("1000"));
    Button(*page, "btnExport")->click();
    EXPECT_EQ(answers.FileDialogs(), dialogs + 1) << "a cancelled folder dialog starts nothing";
    // With the page's own checks passed, the request reaches the manager, which refuses it for
    // want of a calibration.
    Button(*page, "btnStitch")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Cal file not loaded"));
    EXPECT_EQ(TbxStitchToolsManager::GetInstance()->BusyCount(), 0);
}

TEST_F(StitchRunPages, TheTuningPageLoadsTheCalibrationAndImages)
{
    auto page = Open<TbxStitchTuningDlg>();
    const QString cal = dir.filePath(QStringLiteral("rig.cal"));
    // Plain text is enough here: this load accepts any such content and, as shown below, refuses
    // an empty file.
    ASSERT_TRUE(WriteBytes(cal, "calibration"));
    answers.Select(cal);
    Button(*page, "btnLoadCal")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Information: Load cal file successfully"));
    EXPECT_EQ(Label(*page, "labLutFlag")->text(), QStringLiteral("Cal Loaded"));
    EXPECT_TRUE(QFile::exists(TempFile(QStringLiteral("model_tuning.cal"))));
    // A calibration that fails to load leaves none: the page says so.
    const QString empty = dir.filePath(QStringLiteral("empty.cal"));
    ASSERT_TRUE(WriteBytes(empty, QByteArray()));
    answers.Select(empty);
    Button(*page, "btnLoadCal")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: File(%1) is empty!").arg(empty));
    EXPECT_EQ(Label(*page, "labLutFlag")->text(), QStringLiteral("without Cal"));
    EXPECT_FALSE(TbxStitchTuningManager::GetInstance()->IsCalLoaded());

    QStringList images = Images(QStringLiteral("t"), 1, 320, 260, ".bmp");
    // The second file is too narrow, so image 0 is kept and shown, image 1 fails, and the valid
    // third file is not reached.
    images << Images(QStringLiteral("u"), 1, 200, 200, ".png") << Images(QStringLiteral("v"), 1);
    answers.Select(images);
    Button(*page, "btnLoadImage")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Image1 SrcWidth 200 out of range[256~8192]"));
    EXPECT_TRUE(Shows(*page, "labImage0"));
    EXPECT_FALSE(Shows(*page, "labImage1"));
    // The type still comes from image 0; the refused PNG has not changed it. Loading a valid PNG
    // as image 1 below does switch it.
    EXPECT_EQ(Combo(*page, "cbImageType")->currentText(), QStringLiteral("BMP"));
    answers.Select(Images(QStringLiteral("w"), 1));
    Combo(*page, "cbLoadImage")->setCurrentIndex(2);
    EXPECT_EQ(LastBox(), QStringLiteral("Information: Load Image1 file successfully"));
    EXPECT_EQ(Combo(*page, "cbImageType")->currentText(), QStringLiteral("PNG"));
    EXPECT_EQ(Edit(*page, "edSrcWidth")->text(), QStringLiteral("320"));
    EXPECT_FALSE(Edit(*page, "edSrcWidth")->isEnabled());
}

TEST_F(StitchRunPages, SaveWritesTheFormatOfTheExtension)
{
    QImage image(300, 200, QImage::Format_RGB888);
    image.fill(QColor(10, 200, 30));
    // Pairs a file name with the first bytes the saved file must have, so the test checks the
    // format written and not just that a file exists.
    struct Case {
        const char *name;
        QByteArray magic;
    };
    // The extension is matched without regard to case, as out.BMP shows, and .tif gets JPEG data,
    // which starts with FF D8.
    for (const Case &c : {Case{"out.png", "\x89PNG"}, Case{"out.BMP", "BM"}, Case{"out.jpg", "\xff\xd8"}, Case{"out.tif", "\xff\xd8"}}) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        answers.Select(path);
        TbxStitchPage::SaveResult(image);
        EXPECT_EQ(LastBox(), QStringLiteral("Notice: Save successfully!"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.magic));
    }
    const int boxes = answers.Boxes().size();
    // No answer is waiting, so the dialog is cancelled, and that must pass without any box,
    // neither success nor error.
    TbxStitchPage::SaveResult(image); // cancelled
    EXPECT_EQ(answers.Boxes().size(), boxes);
    answers.Select(dir.filePath(QStringLiteral("no/such/folder/out.png")));
    TbxStitchPage::SaveResult(image);
    EXPECT_EQ(LastBox(), QStringLiteral("Error: Save failed!"));
    // No answer is set here either. A cancelled dialog shows no box, so the error proves that the
    // empty image is refused before the dialog's result matters.
    TbxStitchPage::SaveResult(QImage());
    EXPECT_EQ(LastBox(), QStringLiteral("Error: no image!"));
}

} // namespace
