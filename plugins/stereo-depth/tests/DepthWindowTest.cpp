// The tool window offscreen: its controls by chip, the parameter edits, the viewer sizes, the
// images and the mouse readout.

#include "DepthTestKit.h"
#include "MessageParts.h"

#include "images/DepthColoring.h"
#include "manager/TbxDepthMapManager.h"
#include "window/TbxStereoDepthDlg.h"
#include "widgets/ImageViewer.h"

#include "util/PathManager.h"
#include "util/TbxFormFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

using namespace TbxStereoDepth;

namespace {

// Each test loads a chip, builds the real dialog and drives it through its child widgets, found by
// object name. Frames go into the slots and appear after RefreshAllFrames.
class DepthWindow : public DepthTest
{
protected:
    std::unique_ptr<TbxStereoDepthDlg> Window(const QString &chip, quint32 fb = 0, int norm = 0, int inv = 0)
    {
        // The table has to be loaded before the dialog is built, because the controls and the
        // frame count already differ by chip right after construction.
        depthkit::LoadChip(Folder(), chip, fb, norm, inv);
        return std::make_unique<TbxStereoDepthDlg>();
    }
    template <typename T>
    static T *Child(QWidget &window, const char *name)
    {
        T *child = window.findChild<T *>(QLatin1String(name));
        // A wrong name is reported here, ahead of the caller's use of the pointer.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static QString Typed(QWidget &window, const char *name, const QString &text)
    {
        QLineEdit *edit = Child<QLineEdit>(window, name);
        // setText does not emit editingFinished, so the signal is sent by hand. The text returned
        // is the one the dialog has put back after checking the input.
        edit->setText(text);
        emit edit->editingFinished();
        return edit->text();
    }
    // A disparity of W x H with sample value at (x, y), the rest of 64.
    static void PutFrames(int width, int height, int x, int y, quint16 value)
    {
        // All slots are filled first and then the disparity is replaced. The camera frames before
        // correction are larger by 8 and 4, so the two sizes cannot be mistaken for each other.
        depthkit::PutDataSetFrames(width + 8, height + 4, width, height, 1);
        std::vector<quint16> disparity(size_t(width * height), 64);
        disparity[size_t(x + y * width)] = value;
        TbxYUVData::YUVHead head = depthkit::LumaHead(quint32(width), quint32(height));
        depthkit::PutSlot(4, head, depthkit::Samples16(disparity));
    }
    static QColor Pixel(const QImage &image, int x, int y) { return QColor(image.pixel(x, y)); }
    // Rounds the table's fractions to bytes, so pixels can be compared exactly.
    static QColor Entry(int k)
    {
        const ColorEntry e = ColorTableEntry(k);
        return QColor(int(std::lround(e.red * 255)), int(std::lround(e.green * 255)), int(std::lround(e.blue * 255)));
    }
};

} // namespace

TEST_F(DepthWindow, OtherChipsShowOnlyTheDisparityAndChip14AlsoConfidenceAndDepth)
{
    // The chip name is matched with its case: "chip14" behaves like any other chip, and so does an
    // unloaded table.
    for (const QString &chip : {QString(), QStringLiteral("KV530"), QStringLiteral("chip14"), QStringLiteral("CHIP14")}) {
        SCOPED_TRACE(chip.toStdString());
        auto window = Window(chip);
        // A child reports itself visible only when its window is shown, so the checks below need
        // this.
        window->show();
        const bool chip14 = chip == QLatin1String("CHIP14");
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx Depth Map Tool"));
        // Slots 0 to 4 are the four camera frames and the disparity; CHIP14 adds slot 5 for the
        // confidence and slot 6 for the depth.
        EXPECT_EQ(window->GetFrameCount(), chip14 ? 7 : 5);
        EXPECT_EQ(window->GetDisplayMode(), chip14 ? 2 : 0);
        QComboBox *transform = Child<QComboBox>(*window, "comboBoxTransform");
        EXPECT_EQ(transform->count(), chip14 ? 2 : 1);
        EXPECT_EQ(transform->itemText(0), chip14 ? QStringLiteral("DEPTH") : QStringLiteral("DISP"));
        for (const char *name : {"pbtResetRight", "labelRight", "depthMapRight"})
            EXPECT_EQ(Child<QWidget>(*window, name)->isVisible(), chip14) << name;
        EXPECT_FALSE(Child<QCheckBox>(*window, "checkBoxTransform")->isVisible());
        EXPECT_FALSE(Child<QPushButton>(*window, "pbtSave")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(*window, "pbtOpen")->isEnabled());
        if (chip14) {
            // The second entry switches from depth, mode 2, to disparity, mode 0, and only there
            // is the check box offered. Ticking it selects the computed depth, mode 3. These
            // numbers agree with the indices that Image() takes for the same pictures.
            transform->setCurrentIndex(1);
            EXPECT_EQ(window->GetDisplayMode(), 0);
            EXPECT_TRUE(Child<QCheckBox>(*window, "checkBoxTransform")->isVisible());
            Child<QCheckBox>(*window, "checkBoxTransform")->setChecked(true);
            EXPECT_EQ(window->GetDisplayMode(), 3);
        }
    }
}

TEST_F(DepthWindow, ParameterEditsAreClampedAndShownAgain)
{
    auto window = Window(QStringLiteral("CHIP14"));
    EXPECT_EQ(Child<QLineEdit>(*window, "lineEditDispInvalid")->text(), QStringLiteral("-1"));
    // The rows run in order on one window, so each starts from the value the row before left in
    // that edit. Numbers outside the range move to the nearest limit without a message. A text
    // that is no number brings back the previous value, which is why "abc" shows 255 after 300.
    // The invalid disparity is limited to the signed 16-bit range.
    const struct {
        const char *edit;
        const char *typed;
        const char *shown;
    } cases[] = {{"lineEditAlpha", "0", "1"},          {"lineEditAlpha", "300", "255"},     {"lineEditAlpha", "abc", "255"},
                 {"lineEditAlpha", "7", "7"},          {"lineEditBeta", "300", "255"},      {"lineEditBeta", "x", "255"},
                 {"lineEditDispMax", "256", "255"},    {"lineEditDispMax", "50", "50"},     {"lineEditDispInvalid", "-40000", "-32768"},
                 {"lineEditDispInvalid", "40000", "32767"}, {"lineEditDispInvalid", "-5", "-5"}};
    for (const auto &c : cases)
        EXPECT_EQ(Typed(*window, c.edit, QLatin1String(c.typed)), QLatin1String(c.shown)) << c.edit << " " << c.typed;
    // Only the texts that are no number are refused, each with its warning.
    ASSERT_EQ(answers.Messages().size(), 2);
    EXPECT_TRUE(Names(answers.Messages()[0], {QStringLiteral("Warning: "), QStringLiteral("Alpha"),
                                              QStringLiteral("\"abc\" is not a whole number from 1 to 255.")}));
    EXPECT_TRUE(Names(answers.Messages()[1], {QStringLiteral("Warning: "), QStringLiteral("Beta"),
                                              QStringLiteral("\"x\" is not a whole number from 0 to 255.")}));
    // The stored parameters must match what the edits show: the last accepted value of each. The
    // fractional bits have no row above and stay at 6, the 64 steps a disparity.
    const TbxDpuDisplayParam &p = window->GetDisplayParam();
    EXPECT_EQ(p.alpha, 7);
    EXPECT_EQ(p.beta, 255); // "x" kept the 255 before it
    EXPECT_EQ(p.dispMax, 50);
    EXPECT_EQ(p.dispInvalid, -5);
    EXPECT_EQ(p.fractionalBits, 6);
}

TEST_F(DepthWindow, ViewersTakeTheFrameSizesAndLargeFramesTwoThirds)
{
    auto window = Window(QStringLiteral("CHIP14"));
    // A width of 1001 is already reduced and 1000 is not, and one long side is enough. The results
    // are cut, not rounded: 1001 * 2 / 3 gives 667 and 10 * 2 / 3 gives 6. The second case uses
    // the same window and shows that the sizes are set anew with each refresh.
    const struct {
        int bw, bh, w, h;
        QSize before, after;
    } cases[] = {{1920, 1080, 1001, 10, QSize(1280, 720), QSize(667, 6)},
                 {1000, 1000, 64, 48, QSize(1000, 1000), QSize(64, 48)}};
    for (const auto &c : cases) {
        depthkit::PutDataSetFrames(c.bw, c.bh, c.w, c.h, 0);
        window->RefreshAllFrames();
        EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Child<ImageViewer>(*window, "originalImageLeft")->size(), c.before);
        EXPECT_EQ(Child<ImageViewer>(*window, "originalImageRight")->size(), c.before);
        for (const char *name : {"afterCorrectionLeft", "afterCorrectionRight", "depthMapLeft", "depthMapRight"})
            EXPECT_EQ(Child<ImageViewer>(*window, name)->size(), c.after) << name;
        // Only the viewer shrinks; the image keeps the full size of the frame.
        EXPECT_EQ(window->Image(0).size(), QSize(c.w, c.h));
    }
    // The button was disabled in a window without frames and is enabled once frames are loaded.
    EXPECT_TRUE(Child<QPushButton>(*window, "pbtSave")->isEnabled());
}

TEST_F(DepthWindow, TheReadoutShowsTheSampleUnderThePointer)
{
    auto window = Window(QStringLiteral("KV530"));
    PutFrames(40, 30, 10, 20, 1234);
    window->RefreshAllFrames();
    QLabel *readout = Child<QLabel>(*window, "labMouse");
    ImageViewer *viewer = Child<ImageViewer>(*window, "depthMapLeft");
    // The viewer's signal is emitted directly, so no real mouse is needed. The number shown is the
    // stored disparity sample itself, not a converted distance.
    emit viewer->MsgImgViewMove(10, 20);
    EXPECT_EQ(readout->text(), QStringLiteral(" 10, 20 --- 1234mm"));
    // Both coordinates must be checked, not just the index. In a frame 40 wide, (40, 0) would give
    // index 40, the first sample of the next row, and (-1, 5) would give 199, the last sample of
    // row 4. (0, 30) is index 1200, one past the end.
    for (const QPoint p : {QPoint(40, 0), QPoint(0, 30), QPoint(-1, 5), QPoint(3, -2)}) {
        emit viewer->MsgImgViewMove(p.x(), p.y());
        EXPECT_EQ(readout->text(), QString()) << p.x() << "," << p.y();
    }
    // The loop left the pointer outside the frame, so it is moved back to a valid place before the
    // refresh.
    emit viewer->MsgImgViewMove(10, 20);
    // A new frame redraws the readout at the last position.
    PutFrames(40, 30, 10, 20, 777);
    // No move follows this refresh; the dialog has to remember the position and update the text
    // itself.
    window->RefreshAllFrames();
    EXPECT_EQ(readout->text(), QStringLiteral(" 10, 20 --- 777mm"));
}

TEST_F(DepthWindow, TheReadoutIsEmptyWhileTheComputedDepthIsShown)
{
    auto window = Window(QStringLiteral("CHIP14"));
    PutFrames(40, 30, 10, 20, 1234);
    window->RefreshAllFrames();
    QLabel *readout = Child<QLabel>(*window, "labMouse");
    ImageViewer *viewer = Child<ImageViewer>(*window, "depthMapLeft");
    emit viewer->MsgImgViewMove(2, 3);
    const std::vector<quint16> &depth = window->GetDepthSamples();
    // The size is asserted because the next check indexes the samples: (2, 3) is 2 + 3 * 40 = 122,
    // which holds 500 + 367 = 867.
    ASSERT_EQ(depth.size(), 1200u);
    EXPECT_EQ(readout->text(), QStringLiteral(" 2, 3 --- %1mm").arg(depth[2 + 3 * 40]));
    // Leaves the depth for the disparity, and the tick then replaces it by the computed depth,
    // which has no readout.
    Child<QComboBox>(*window, "comboBoxTransform")->setCurrentIndex(1);
    Child<QCheckBox>(*window, "checkBoxTransform")->setChecked(true);
    emit viewer->MsgImgViewMove(10, 20);
    EXPECT_EQ(readout->text(), QString());
    // Unticking returns to the disparity, so the sample put at (10, 20) is readable again.
    Child<QCheckBox>(*window, "checkBoxTransform")->setChecked(false);
    emit viewer->MsgImgViewMove(10, 20);
    EXPECT_EQ(readout->text(), QStringLiteral(" 10, 20 --- 1234mm"));
}

TEST_F(DepthWindow, Chip14ImagesColourDisparityConfidenceDepthAndTheComputedDepth)
{
    // numerator 4096000 >> 4 = 256000
    auto window = Window(QStringLiteral("CHIP14"), 4096000, 10, 0);
    const int w = 4, h = 2;
    depthkit::PutDataSetFrames(8, 6, w, h, 0);
    // The first sample is the invalid code and 6400 the largest valid one, so 3200 falls on entry
    // 128.
    depthkit::PutSlot(4, depthkit::LumaHead(w, h), depthkit::Samples16({65472, 6400, 3200, 1600, 6400, 6400, 6400, 6400}));
    TbxYUVData::YUVHead confHead = depthkit::LumaHead(w, h);
    // Two bytes a row: 0x21 0x43 unpack to 1, 2, 3, 4 and 0xFF 0x00 to 15, 15, 0, 0. The byte
    // array below gets an explicit length because its last byte is zero.
    confHead.lumaRowLength = 2;
    depthkit::PutSlot(5, confHead, QByteArray("\x21\x43\xFF\x00", 4));
    // The largest depth is 400, so 200 is half of it and takes entry 128.
    depthkit::PutSlot(6, depthkit::LumaHead(w, h), depthkit::Samples16({0, 100, 200, 400, 400, 400, 400, 400}));
    window->RefreshAllFrames();

    // The invalid code is cleared in the slot itself.
    EXPECT_EQ(depthkit::SlotBytes(4).left(4), depthkit::Samples16({0, 6400}));
    // The samples kept by the window show the cleared value too, so the readout and the picture
    // agree with the slot.
    EXPECT_EQ(window->GetDispSamples()[0], 0);
    const QImage &disp = window->Image(0);
    EXPECT_EQ(Pixel(disp, 0, 0), Entry(0));
    EXPECT_EQ(Pixel(disp, 1, 0), Entry(255));
    EXPECT_EQ(Pixel(disp, 2, 0), Entry(128));
    const QImage &conf = window->Image(1);
    EXPECT_EQ(Pixel(conf, 0, 0), Entry(17)); // 1 of 15
    EXPECT_EQ(Pixel(conf, 0, 1), Entry(255)); // 15, the largest
    EXPECT_EQ(Pixel(conf, 2, 1), Entry(0));
    const QImage &depth = window->Image(2);
    EXPECT_EQ(Pixel(depth, 3, 0), Entry(255));
    EXPECT_EQ(Pixel(depth, 2, 0), Entry(128));
    // 256000 over 6400, 3200 and 1600: 40, 80 and the maximum 160.
    const QImage &computed = window->Image(3);
    // The cleared sample has no depth and takes entry 0. The others are scaled by 160: 80 gives
    // 127.5 and so 128, and 40 gives 63.75 and so 64. The smallest disparity is the farthest point
    // and takes entry 255.
    EXPECT_EQ(Pixel(computed, 0, 0), Entry(0));
    EXPECT_EQ(Pixel(computed, 3, 0), Entry(255));
    EXPECT_EQ(Pixel(computed, 2, 0), Entry(128));
    EXPECT_EQ(Pixel(computed, 1, 0), Entry(64));
    // The refresh also writes each of the four pictures to the temporary folder under a fixed
    // name.
    for (const char *name : {"DISP_FRAME.png", "CONF_FRAME.png", "DEPTH_FRAME.png", "DISP2DEPTH_FRAME.png"}) {
        const QImage png(PathManager::GetInstance()->GetTmpPath() + QLatin1String(name));
        EXPECT_EQ(png.size(), QSize(w, h)) << name;
    }
    const QImage png(PathManager::GetInstance()->GetTmpPath() + QStringLiteral("DISP_FRAME.png"));
    // Entry 255 is a dark red, so a file saved with red and blue exchanged would fail here.
    EXPECT_EQ(Pixel(png, 1, 0), Entry(255));
}

TEST_F(DepthWindow, WithoutMatchingParametersTheComputedDepthIsEntryZero)
{
    // The matching parameters default to 0, so the numerator is 0 and every depth is 0. The
    // picture is still drawn at full size, unlike that of a slot that is too short.
    auto window = Window(QStringLiteral("CHIP14"));
    depthkit::PutDataSetFrames(8, 6, 4, 2, 0);
    window->RefreshAllFrames();
    const QImage &computed = window->Image(3);
    ASSERT_EQ(computed.size(), QSize(4, 2));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Pixel(computed, x, 1), Entry(0));
}

TEST_F(DepthWindow, SlotsShorterThanTheirFramesDrawNothing)
{
    auto window = Window(QStringLiteral("CHIP14"));
    depthkit::PutDataSetFrames(8, 6, 4, 2, 0);
    // A 4 x 2 frame of 16-bit samples needs 16 bytes; one is missing.
    depthkit::PutSlot(4, depthkit::LumaHead(4, 2), QByteArray(15, '\x01'));
    TbxYUVData::YUVHead confHead = depthkit::LumaHead(4, 2);
    // With rows 100 bytes apart the second row would end at byte 102, while the slot holds 4.
    confHead.lumaRowLength = 100;
    depthkit::PutSlot(5, confHead, QByteArray(4, '\x11'));
    depthkit::PutSlot(6, depthkit::LumaHead(4, 2), QByteArray());
    window->RefreshAllFrames();
    // Index 3 is empty as well, because the computed depth is made from the disparity that was
    // refused.
    for (int index = 0; index < 4; ++index)
        EXPECT_TRUE(window->Image(index).isNull()) << index;
    EXPECT_TRUE(window->GetDispSamples().empty());
    // With no samples kept, a position inside the declared frame must still give an empty readout
    // instead of an index into an empty vector.
    emit Child<ImageViewer>(*window, "depthMapLeft")->MsgImgViewMove(1, 1);
    EXPECT_EQ(Child<QLabel>(*window, "labMouse")->text(), QString());
}

TEST_F(DepthWindow, ACameraFrameThatCannotBeConvertedIsReportedAndTheOthersDrawn)
{
    auto window = Window(QStringLiteral("KV530"));
    depthkit::PutDataSetFrames(8, 6, 4, 2, 0);
    // The head declares 8 x 6 = 48 bytes and the slot holds 10.
    depthkit::PutSlot(1, depthkit::LumaHead(8, 6), QByteArray(10, '\0'));
    window->RefreshAllFrames();
    // The whole list is compared, so the bad frame must give one warning and the other frames
    // none.
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: Invalid yuv parameter."}));
    EXPECT_FALSE(window->Image(0).isNull());
}

// On either screen the previews show both their columns: neither scroll area scrolls sideways, and
// the window fits the screen.
TEST_F(DepthWindow, ThePreviewColumnsShowSideBySideOnALargeAndASmallScreen)
{
    // The widths of the controls depend on the font, so it is fixed to keep the result the same on
    // different desktops.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    QWidget shell; // its frame tells the frame the window will get
    shell.setGeometry(100, 100, 300, 200);
    shell.show();
    for (const QRect &screen : {QRect(0, 0, 1920, 1080), QRect(0, 0, 1366, 768)}) {
        SCOPED_TRACE(screen.width());
        auto window = Window(QStringLiteral("CHIP14"));
        // The window is placed before it is shown, when it has no frame of its own yet; the shown
        // shell supplies the measure.
        TbxFormFit::PlaceWindow(*window, &shell, screen);
        window->show();
        // Pending layout and resize events must run before the geometry and the scroll ranges are
        // read.
        QApplication::processEvents();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height();
        // A maximum of 0 means the content is no wider than the visible area.
        for (const char *name : {"scrollArea", "scrollArea_2"})
            EXPECT_EQ(Child<QScrollArea>(*window, name)->horizontalScrollBar()->maximum(), 0) << name;
    }
}
