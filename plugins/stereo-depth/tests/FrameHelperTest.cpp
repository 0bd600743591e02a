// The frame helper and the options dialog.

#include "DepthTestKit.h"

#include "TestWait.h"
#include "TextFit.h"
#include "frames/TbxYuvFrameHelper.h"
#include "options/TbxYuvOptionsDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

using namespace TbxStereoDepth;

namespace {

// The helper is reached through getInstance, so one object serves these tests. Each test therefore
// sets the head it needs before it converts, and again whenever the expected layout changes.
class FrameHelper : public DepthTest
{
};

class OptionsDialog : public DepthTest
{
protected:
    // Finds a child widget by object name, so these tests depend on the names the dialog gives its
    // widgets. The name is streamed into the expectation, so a renamed widget is reported by the
    // name that was sought.
    template <typename T>
    static T *Child(QDialog &dialog, const char *name)
    {
        T *child = dialog.findChild<T *>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // QLineEdit emits editingFinished on Return or loss of focus, not on setText, so the signal is
    // emitted by hand to make the dialog take the new text.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
};

} // namespace

TEST_F(FrameHelper, LumaFramesBecomeGreyImagesAndTheFrameFileHoldsTheLastOne)
{
    TbxYuvFrameHelper *helper = TbxYuvFrameHelper::getInstance();
    const QByteArray luma = depthkit::LumaBytes(6, 4, 3);
    helper->SetHead(depthkit::LumaHead(6, 4));
    ASSERT_TRUE(helper->ConvertToImage(reinterpret_cast<const uchar *>(luma.constData()), quint32(luma.size()), 2));
    const QImage *image = helper->GetImage(2);
    ASSERT_EQ(image->size(), QSize(6, 4));
    // The last pixel of the 6 by 4 frame: 3 * 6 + 5 = 23, the last of its 24 bytes. A wrong width
    // or row step would show up here first.
    EXPECT_EQ(image->pixel(5, 3), qRgb(uchar(luma[23]), uchar(luma[23]), uchar(luma[23])));
    QFile dump(TbxYuvFrameHelper::ReadDataFileName());
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.readAll(), luma);
}

TEST_F(FrameHelper, RowsAtALongerStrideAreTakenRowByRow)
{
    TbxYUVData::YUVHead head = depthkit::LumaHead(4, 2);
    // Four visible bytes in rows of eight: row 1 starts at byte 8 (0x50) and its last pixel is
    // byte 11 (0x80). The 0xEE bytes are padding, and reading the rows as if they were packed
    // would bring them into the image.
    head.lumaRowLength = 8;
    const QByteArray padded("\x10\x20\x30\x40\xEE\xEE\xEE\xEE\x50\x60\x70\x80\xEE\xEE\xEE\xEE", 16);
    TbxYuvFrameHelper *helper = TbxYuvFrameHelper::getInstance();
    helper->SetHead(head);
    ASSERT_TRUE(helper->ConvertToImage(reinterpret_cast<const uchar *>(padded.constData()), 16, 0));
    EXPECT_EQ(helper->GetImage(0)->pixel(0, 1), qRgb(0x50, 0x50, 0x50));
    EXPECT_EQ(helper->GetImage(0)->pixel(3, 1), qRgb(0x80, 0x80, 0x80));
}

TEST_F(FrameHelper, OtherFormatsAreBlackAndBadInputIsRefused)
{
    TbxYuvFrameHelper *helper = TbxYuvFrameHelper::getInstance();
    TbxYUVData::YUVHead planar = depthkit::LumaHead(4, 2);
    // Format 0 is accepted, not refused: the conversion succeeds, but the picture is black
    // although the input bytes are all 200.
    planar.pixelFormat = 0;
    const std::vector<uchar> bytes(64, 200);
    helper->SetHead(planar);
    ASSERT_TRUE(helper->ConvertToImage(bytes.data(), 64, 1));
    EXPECT_EQ(helper->GetImage(1)->pixel(1, 1), qRgb(0, 0, 0));

    helper->SetHead(depthkit::LumaHead(8, 8));
    // An 8 by 8 luma frame needs 64 bytes, so 63 is the largest count that must fail. The same
    // buffer with its full 64 bytes is then refused for an empty head and for slot 7.
    EXPECT_FALSE(helper->ConvertToImage(bytes.data(), 63, 1));
    EXPECT_EQ(helper->GetLastError(), QStringLiteral("Invalid yuv parameter."));
    helper->SetHead(TbxYUVData::YUVHead{});
    EXPECT_FALSE(helper->ConvertToImage(bytes.data(), 64, 1));
    EXPECT_EQ(helper->GetLastError(), QStringLiteral("Invalid yuv parameter."));
    helper->SetHead(depthkit::LumaHead(8, 8));
    EXPECT_FALSE(helper->ConvertToImage(bytes.data(), 64, 7));
    EXPECT_EQ(helper->GetImage(7), nullptr);
}

TEST_F(OptionsDialog, EditedSizesAreClampedAndReachTheHeadAtOnce)
{
    TbxYUVData::YUVHead head = depthkit::LumaHead(640, 480);
    head.pixelFormat = 3;
    TbxYuvOptionsDlg dialog(nullptr, QStringLiteral("/data/f.yuv"), &head);
    QLineEdit *width = Child<QLineEdit>(dialog, "edWidth");
    QLineEdit *height = Child<QLineEdit>(dialog, "edHeight");
    EXPECT_EQ(Child<QLineEdit>(dialog, "edFilePathShow")->text(), QStringLiteral("/data/f.yuv"));
    EXPECT_EQ(Child<QComboBox>(dialog, "cbPixelType")->currentText(), QStringLiteral("SEMIPLANAR_420"));
    EXPECT_EQ(Child<QComboBox>(dialog, "cbVideoType")->itemText(3), QStringLiteral("lLINEAR_DISCRETE"));
    EXPECT_EQ(width->text(), QStringLiteral("640"));

    // The cases run in order on one dialog and build on each other: "abc" is no number and keeps
    // the 8192 left by the case before it. The others show the limits, 120 below and 8192 above.
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {{"100", "120"}, {"9000", "8192"}, {"abc", "8192"}, {"-4", "120"}, {"1000", "1000"}};
    for (const auto &c : cases) {
        Type(width, QLatin1String(c.typed));
        EXPECT_EQ(width->text(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(head.width, width->text().toUInt()) << c.typed;
    }
    Type(height, QStringLiteral("9000"));
    EXPECT_EQ(head.height, 8192u);

    QComboBox *quick = Child<QComboBox>(dialog, "cbResolution");
    // Picking a quick size fills both edits and the head, then the list returns to entry 0. An
    // index change is signalled only when the index differs, so the same size can be picked twice
    // running.
    quick->setCurrentIndex(4);
    EXPECT_EQ(head.width, 2592u);
    EXPECT_EQ(head.height, 1520u);
    EXPECT_EQ(width->text(), QStringLiteral("2592"));
    EXPECT_EQ(height->text(), QStringLiteral("1520"));
    EXPECT_EQ(quick->currentIndex(), 0);
    EXPECT_EQ(quick->currentText(), QStringLiteral("<Quick Select>"));
}

TEST_F(OptionsDialog, ShowsEveryTextWhole)
{
    TbxYUVData::YUVHead head = depthkit::LumaHead(640, 480);
    TbxYuvOptionsDlg dialog(nullptr, QStringLiteral("/data/f.yuv"), &head);
    dialog.show();
    // Layouts settle and widgets get their final sizes while events are handled, so the texts are
    // measured only after this.
    QApplication::processEvents();
    EXPECT_EQ(TextFit::FormFaults(dialog).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(OptionsDialog, CancelKeepsTheEditedWidthButNotTheListChoices)
{
    TbxYUVData::YUVHead head = depthkit::LumaHead(640, 480);
    TbxYuvOptionsDlg dialog(nullptr, QString(), &head);
    // Plays the user while RunModal has the dialog: it edits the width, picks another pixel type
    // and presses Cancel.
    answers.dialog = [](QDialog *shown) {
        auto *width = shown->findChild<QLineEdit *>(QStringLiteral("edWidth"));
        width->setText(QStringLiteral("800"));
        emit width->editingFinished();
        shown->findChild<QComboBox *>(QStringLiteral("cbPixelType"))->setCurrentIndex(3);
        shown->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();
    };
    EXPECT_FALSE(TbxDialogSeam::RunModal(dialog));
    // The width went into the head when editing finished, so Cancel does not take it back. The
    // pixel type waits for OK, so the head keeps the 4 it started with although entry 3 was
    // picked.
    EXPECT_EQ(head.width, 800u);
    EXPECT_EQ(head.pixelFormat, 4u);
}

TEST_F(OptionsDialog, OkRefusesOddSizesAndTakesTheListsOtherwise)
{
    TbxYUVData::YUVHead head = depthkit::LumaHead(121, 721);
    TbxYuvOptionsDlg dialog(nullptr, QString(), &head);
    QDialogButtonBox *box = Child<QDialogButtonBox>(dialog, "buttonBox");
    Child<QComboBox>(dialog, "cbBitWidth")->setCurrentIndex(1);
    box->button(QDialogButtonBox::Ok)->click();
    // Both sizes are odd, yet one warning appears: the width is checked first and ends the
    // attempt. The dialog stays unaccepted and the bit depth chosen in the list does not reach the
    // head.
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: Width is not divisible by 2."}));
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(head.bitDepth, 0u);

    // The head is changed directly and the width edit is left alone, and still the width check now
    // passes: OK judges the head the dialog points to, not the text on screen.
    head.width = 120;
    box->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Height is not divisible by 2."));
    EXPECT_EQ(head.bitDepth, 0u);

    head.height = 720;
    box->button(QDialogButtonBox::Ok)->click();
    // Still the two earlier warnings, so the accepted OK added none. Only now do the list choices
    // arrive in the head, with bit depth going from 0 to 1.
    EXPECT_EQ(answers.Messages().size(), 2);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(head.bitDepth, 1u);
    EXPECT_EQ(head.pixelFormat, 4u);
    EXPECT_EQ(head.compactMode, 0u);
}
