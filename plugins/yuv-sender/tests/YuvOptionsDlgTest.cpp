/*
 * Drives the options dialog through its child widgets, found by object name, and compares the
 * fields, the stored options and the file behind them. A test calls Start first, because that
 * opens the file and makes the dialog. The message boxes are recorded in answers, where a test
 * reads their texts and their parent afterwards.
 */
#include "file/TbxYuvFile.h"
#include "options/TbxYuvOptionsDlg.h"

#include "DialogAnswers.h"
#include "TextFit.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using TbxYuv::TbxYuvFile;
using TbxYuv::TbxYuvOptionsDlg;

namespace {

class YuvOptions : public ::testing::Test
{
protected:
    // Opens a file of size bytes and makes the dialog for it, started from 1920 x 1080 8-bit 4:2:0.
    void Start(qint64 size)
    {
        QFile data(folder.FilePath(QStringLiteral("capture.yuv")));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        ASSERT_TRUE(data.resize(size));
        // Closed, and so flushed, before Open looks at the file's size.
        data.close();
        bool needsOptions = false;
        ASSERT_TRUE(file.Open(data.fileName(), needsOptions));
        TbxYUVData::YUVHead start = {};
        start.width = 1920;
        start.height = 1080;
        start.pixelFormat = 3;
        start.lumaRowLength = 7; // strides are the caller's
        dialog = std::make_unique<TbxYuvOptionsDlg>(nullptr, &file, start);
    }
    template <class T>
    T *Child(const char *name) const
    {
        T *child = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    void Type(const char *name, const QString &text)
    {
        auto *edit = Child<QLineEdit>(name);
        edit->setText(text);
        // setText does not emit this signal, and the dialog stores a size only on it, so it is
        // raised by hand as if the field had been left.
        emit edit->editingFinished();
    }
    void Ok() { Child<QPushButton>("btnKO")->click(); }

    WorkFolder folder;
    DialogAnswers answers;
    TbxYuvFile file;
    // Declared after file and so destroyed before it, because the dialog keeps a plain pointer to
    // file.
    std::unique_ptr<TbxYuvOptionsDlg> dialog;
};

TEST_F(YuvOptions, TheFormShowsTheFileAndTheStartingOptions)
{
    Start(1000);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("YUV Options"));
    // Fixed at 598 x 210, or larger where the fonts need more room.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    // expandedTo takes the larger of each side, so this holds only when neither side is below 598
    // x 210.
    EXPECT_EQ(dialog->minimumSize().expandedTo(QSize(598, 210)), dialog->minimumSize());
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(TextFit::FormFaults(*dialog).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(Child<QLineEdit>("edFilePath")->text(), QStringLiteral("capture.yuv"));
    EXPECT_EQ(Child<QLineEdit>("edWidth")->text(), QStringLiteral("1920"));
    EXPECT_EQ(Child<QLineEdit>("edHeight")->text(), QStringLiteral("1080"));
    EXPECT_EQ(Child<QComboBox>("cbPixelType")->currentText(), QStringLiteral("SEMIPLANAR_420"));
    EXPECT_EQ(Child<QComboBox>("cbBits")->currentText(), QStringLiteral("8 bits"));
    EXPECT_EQ(Child<QComboBox>("cbVideoType")->currentText(), QStringLiteral("LINEAR"));
    EXPECT_EQ(Child<QComboBox>("cbQuickReso")->count(), 7);
    EXPECT_FALSE(Child<QCheckBox>("chkApplyAll")->isChecked());
}

TEST_F(YuvOptions, SizesAreLimitedWhenTheFieldIsLeft)
{
    Start(1000);
    // The values are numbers, so those beyond the limits move to the nearer one with no message.
    // 121 stays as it is: oddness is tested only on OK.
    const struct {
        const char *typed, *shown;
    } cases[] = {{"100", "120"}, {"9000", "8192"}, {"121", "121"}, {"99999", "8192"}, {"0", "120"}};
    for (const auto &c : cases) {
        Type("edWidth", QString::fromLatin1(c.typed));
        EXPECT_EQ(Child<QLineEdit>("edWidth")->text().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(QString::number(dialog->options.width), Child<QLineEdit>("edWidth")->text());
    }
    Type("edHeight", QStringLiteral("50"));
    EXPECT_EQ(dialog->options.height, 120u);
    EXPECT_TRUE(answers.Messages().isEmpty());

    // A text that is no unsigned number keeps the size, with the field and the sizes.
    for (const char *typed : {"abc", "-5", "4294967296", "1e3", ""}) {
        // 4294967296 is 2^32, one more than the widest reading takes, so it counts as no number,
        // unlike 99999 above.
        SCOPED_TRACE(typed);
        Type("edWidth", QString::fromLatin1(typed));
        // 120 is the size that the last row above, typed as 0, left stored.
        EXPECT_EQ(Child<QLineEdit>("edWidth")->text(), QStringLiteral("120"));
        EXPECT_EQ(dialog->options.width, 120u);
        EXPECT_EQ(answers.Messages().last(),
                  QStringLiteral("Notice: Width: \"%1\" is not a whole number from 120 to 8192.").arg(QLatin1String(typed)));
    }
}

TEST_F(YuvOptions, QuickSelectFillsBothSizesAndReturnsToItsPrompt)
{
    Start(1000);
    // Entry 4 has the same width but a height of 1520, so an index off by one would show in the
    // height.
    Child<QComboBox>("cbQuickReso")->setCurrentIndex(5);
    EXPECT_EQ(Child<QLineEdit>("edWidth")->text(), QStringLiteral("2592"));
    EXPECT_EQ(Child<QLineEdit>("edHeight")->text(), QStringLiteral("1944"));
    EXPECT_EQ(dialog->options.width, 2592u);
    EXPECT_EQ(dialog->options.height, 1944u);
    EXPECT_EQ(Child<QComboBox>("cbQuickReso")->currentIndex(), 0);
}

TEST_F(YuvOptions, OddSizesAreRefusedWidthFirstAndNothingIsApplied)
{
    // 4000000 bytes hold many frames of 121 x 121, so a refusal here can only come from the odd
    // sizes.
    Start(qint64(2000) * 2000);
    Type("edWidth", QStringLiteral("121"));
    Type("edHeight", QStringLiteral("121"));
    Ok();
    EXPECT_EQ(answers.Messages(), QStringList({"Notice: Width is not divisible by 2."}));
    Type("edWidth", QStringLiteral("122"));
    Ok();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Notice: Height is not divisible by 2."));
    EXPECT_EQ(answers.Boxes().back().parent, dialog.get());
    // Still 0, which shows that neither OK reached ApplyOptions.
    EXPECT_EQ(file.GetFrameSize(), 0u);
    // Rejected is also the result of a dialog that has not been closed, so this says only that OK
    // did not accept.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(YuvOptions, AFileWithoutAWholeFrameIsRefusedUntilCancel)
{
    Start(100);
    Child<QCheckBox>("chkApplyAll")->setChecked(true);
    Ok();
    Type("edWidth", QStringLiteral("120"));
    Type("edHeight", QStringLiteral("120"));
    // YUV_400 has no chroma, which makes this the smallest frame the form allows: 120 * 120 =
    // 14400 bytes, still far above the 100 in the file.
    Child<QComboBox>("cbPixelType")->setCurrentIndex(4);
    Ok();
    EXPECT_EQ(answers.Messages(),
              QStringList({"Notice: The file's size is not large enough for even a single frame.",
                           "Notice: The file's size is not large enough for even a single frame."}));
    EXPECT_EQ(file.GetHead()->pixelFormat, 4u); // applied all the same
    Child<QPushButton>("btnCancel")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // The box was checked, yet the choice counts only with an accepted OK.
    EXPECT_FALSE(dialog->IsApplyAll());
    // The edited size outlives Cancel, since the caller reads the options back whatever the
    // result.
    EXPECT_EQ(dialog->options.width, 120u);
}

TEST_F(YuvOptions, OkAppliesTheOptionsAndKeepsTheApplyAllChoice)
{
    // 4:2:2 at 8 bits takes two bytes a pixel, 614400 a frame, so the file holds exactly three.
    Start(qint64(640) * 480 * 2 * 3);
    Type("edWidth", QStringLiteral("640"));
    Type("edHeight", QStringLiteral("480"));
    Child<QComboBox>("cbPixelType")->setCurrentIndex(2);
    Child<QComboBox>("cbVideoType")->setCurrentIndex(3);
    Child<QCheckBox>("chkApplyAll")->setChecked(true);
    Ok();
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->IsApplyAll());
    EXPECT_EQ(file.GetFrameCount(), 3u);
    EXPECT_EQ(file.GetHead()->pixelFormat, 2u);
    EXPECT_EQ(file.GetHead()->compactMode, 3u);
    // The 7 came in with Start. The dialog writes only the size, bit width, pixel type and video
    // type of its copy and leaves this field alone.
    EXPECT_EQ(dialog->options.lumaRowLength, 7u);
}

} // namespace
