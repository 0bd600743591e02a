// The RAW information dialog offscreen: its start state from the settings, the presets, the
// agent's checks with their box, and what it stores.
#include "agent/TbxRAWAgent.h"
#include "dialogs/CommRawConfigDlg.h"

#include "DialogAnswers.h"
#include "MessageParts.h"

#include "util/INIAgent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace TbxFrame;

namespace {

const QString kGroup = QStringLiteral("RAW YUV Analyzer");

class RawConfigDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path())); // the default settings file ./Config.ini
    }

    void TearDown() override { QDir::setCurrent(previous); }

    static QString Stored(const char *key)
    {
        return INIAgent::ReadIni(kGroup, QString::fromLatin1(key), QStringLiteral("<none>"), 1, QString());
    }

    static void Store(const char *key, const char *value)
    {
        INIAgent::WriteIni(kGroup, QString::fromLatin1(key), QString::fromLatin1(value), QString());
    }

    template <typename T>
    static T *Child(QDialog &dialog, const char *name)
    {
        return dialog.findChild<T *>(QString::fromLatin1(name));
    }

    // Presses OK; the dialog's result.
    static int PressOk(CommRawConfigDlg &dialog)
    {
        QTimer::singleShot(0, [&dialog]() {
            Child<QDialogButtonBox>(dialog, "btnBox")->button(QDialogButtonBox::Ok)->click();
        });
        return dialog.exec();
    }

    QTemporaryDir dir;
    QString previous;
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
};

TEST_F(RawConfigDlg, FirstUseShowsTheDefaults)
{
    CommRawConfigDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("RAW Information Settings"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rbPresets")->isChecked());
    EXPECT_EQ(Child<QComboBox>(dialog, "cbPresets")->currentText(), QStringLiteral("1280 x 720"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "edWidth")->text(), QStringLiteral("1280"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "edHeight")->text(), QStringLiteral("720"));
    EXPECT_FALSE(Child<QLineEdit>(dialog, "edWidth")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(dialog, "edHeight")->isEnabled());
    EXPECT_EQ(Child<QComboBox>(dialog, "cbBayer")->currentText(), QStringLiteral("RGGB"));
    EXPECT_EQ(Child<QComboBox>(dialog, "cbBits")->currentText(), QStringLiteral("8bits"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "edOffset")->text(), QStringLiteral("0"));
    EXPECT_FALSE(Child<QCheckBox>(dialog, "checkBoxCompact")->isChecked());
    Child<QRadioButton>(dialog, "rbManual")->click();
    EXPECT_TRUE(Child<QLineEdit>(dialog, "edWidth")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(dialog, "cbPresets")->isEnabled());
}

TEST_F(RawConfigDlg, APresetIsStoredAsTheManualSizeToo)
{
    {
        CommRawConfigDlg dialog;
        Child<QComboBox>(dialog, "cbPresets")->setCurrentIndex(5);
        Child<QComboBox>(dialog, "cbBits")->setCurrentIndex(2);
        Child<QComboBox>(dialog, "cbBayer")->setCurrentIndex(3);
        Child<QLineEdit>(dialog, "edOffset")->setText(QStringLiteral(" 32"));
        Child<QCheckBox>(dialog, "checkBoxCompact")->setChecked(true);
        EXPECT_EQ(PressOk(dialog), int(QDialog::Accepted));
    }
    const RawFrameInfoS &pending = agent->GetPendingInfo();
    EXPECT_EQ(pending.width, 3840);
    EXPECT_EQ(pending.height, 2160);
    EXPECT_EQ(pending.bits, 12u);
    EXPECT_EQ(pending.bayer, 3u);
    EXPECT_EQ(pending.offset, 32);
    EXPECT_TRUE(pending.compact);
    EXPECT_EQ(Stored("ResoMode"), QStringLiteral("0"));
    EXPECT_EQ(Stored("Resolution"), QStringLiteral("5"));
    EXPECT_EQ(Stored("Offset"), QStringLiteral(" 32")) << "as typed";
    EXPECT_EQ(Stored("CommDepth"), QStringLiteral("2"));
    EXPECT_EQ(Stored("Pattern"), QStringLiteral("3"));
    EXPECT_EQ(Stored("ManualWidth"), QStringLiteral("3840"));
    EXPECT_EQ(Stored("ManualHeight"), QStringLiteral("2160"));
    EXPECT_EQ(Stored("Compact"), QStringLiteral("1"));

    CommRawConfigDlg again;
    Child<QRadioButton>(again, "rbManual")->click();
    EXPECT_EQ(Child<QLineEdit>(again, "edWidth")->text(), QStringLiteral("3840"));
    EXPECT_EQ(Child<QLineEdit>(again, "edHeight")->text(), QStringLiteral("2160"));
    EXPECT_EQ(Child<QComboBox>(again, "cbBits")->currentText(), QStringLiteral("12bits"));
    EXPECT_TRUE(Child<QCheckBox>(again, "checkBoxCompact")->isChecked());
}

TEST_F(RawConfigDlg, StoredIndexesOutsideTheListsSelectTheFirstItem)
{
    const char *const stored[][2] = {{"Resolution", "9"}, {"CommDepth", "7"}, {"Pattern", "-1"}, {"ResoMode", "2"}};
    for (const auto &s : stored)
        Store(s[0], s[1]);
    CommRawConfigDlg dialog;
    EXPECT_EQ(Child<QComboBox>(dialog, "cbPresets")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(dialog, "cbBits")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(dialog, "cbBayer")->currentIndex(), 0);
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rbManual")->isChecked());
    EXPECT_TRUE(Child<QLineEdit>(dialog, "edWidth")->isEnabled());
}

TEST_F(RawConfigDlg, StoredChoicesThatAreNoNumbersSelectTheFirstItemAndAreNamed)
{
    const struct {
        const char *key, *range;
    } keys[] = {{"ResoMode", "0 to 1"}, {"Resolution", "0 to 5"}, {"Pattern", "0 to 3"}, {"CommDepth", "0 to 3"},
                {"Compact", "0 to 1"}};
    // (An empty value reads as no value: the default.)
    for (const char *bad : {"abc", "nan", "inf", "1e999", "12abc", "0x", "1,5"}) {
        SCOPED_TRACE(bad);
        for (const auto &k : keys)
            Store(k.key, bad);
        DialogAnswers answers;
        CommRawConfigDlg dialog;
        ASSERT_EQ(answers.Messages().size(), 1);
        const QString message = answers.Messages().first();
        for (const auto &k : keys)
            EXPECT_TRUE(Names(message, {QStringLiteral("RAW YUV Analyzer/%1").arg(QLatin1String(k.key)),
                                        QStringLiteral("\"%1\" is not a whole number from %2.")
                                            .arg(QLatin1String(bad), QLatin1String(k.range))}));
        EXPECT_TRUE(Names(message, {QStringLiteral("./Config.ini")}));
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rbPresets")->isChecked());
        EXPECT_EQ(Child<QComboBox>(dialog, "cbPresets")->currentIndex(), 0);
        EXPECT_EQ(Child<QComboBox>(dialog, "cbBits")->currentIndex(), 0);
        EXPECT_EQ(Child<QComboBox>(dialog, "cbBayer")->currentIndex(), 0);
        EXPECT_FALSE(Child<QCheckBox>(dialog, "checkBoxCompact")->isChecked());
        EXPECT_EQ(Stored("Resolution"), QLatin1String(bad)) << "nothing written";
    }
}

TEST_F(RawConfigDlg, ManualSizesTheAgentRefusesShowItsTextAndStoreNothing)
{
    const struct {
        const char *width;
        const char *height;
        const char *text; // null: accepted
        const char *offset = "0";
    } cases[] = {
        {"1281", "720", "The width of the image must an even number."},
        {"1280", "8194", "The height of the image is out of range (120 ~ 8192)."},
        {"1280", "721", "The height of the image must an even number."},
        {"120", "8192", nullptr},
    };
    for (const auto &c : cases) {
        DialogAnswers answers;
        CommRawConfigDlg dialog;
        Child<QRadioButton>(dialog, "rbManual")->click();
        Child<QLineEdit>(dialog, "edWidth")->setText(QString::fromLatin1(c.width));
        Child<QLineEdit>(dialog, "edHeight")->setText(QString::fromLatin1(c.height));
        Child<QLineEdit>(dialog, "edOffset")->setText(QLatin1String(c.offset));
        EXPECT_EQ(PressOk(dialog), int(QDialog::Accepted)) << c.width << " accepted whatever the check says";
        if (c.text) {
            EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Error: ") + QString::fromLatin1(c.text)});
            EXPECT_EQ(Stored("ManualWidth"), QStringLiteral("<none>")) << "nothing stored";
            EXPECT_EQ(agent->GetPendingInfo().width, 0) << "cleared";
        } else {
            EXPECT_TRUE(answers.Messages().isEmpty());
            EXPECT_EQ(Stored("ManualWidth"), QStringLiteral("120"));
            EXPECT_EQ(Stored("ResoMode"), QStringLiteral("1"));
            EXPECT_EQ(Stored("Offset"), QStringLiteral("0"));
            EXPECT_EQ(agent->GetPendingInfo().offset, 0);
        }
    }
    // A size or an offset that is no number is named with the field; nothing is stored or handed on.
    const struct {
        const char *width, *height, *offset;
        QStringList parts;
    } refused[] = {
        {"abc", "720", "0", {"Error: The width of the image is out of range (120 ~ 8192).\n", "width", "\"abc\""}},
        {"1280", "7e2", "0", {"Error: The height of the image is out of range (120 ~ 8192).\n", "height", "\"7e2\""}},
        {"1280", "720", "x", {"Error: ", "offset", "\"x\" is not a whole number"}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.offset);
        DialogAnswers answers;
        CommRawConfigDlg dialog;
        Child<QRadioButton>(dialog, "rbManual")->click();
        Child<QLineEdit>(dialog, "edWidth")->setText(QString::fromLatin1(c.width));
        Child<QLineEdit>(dialog, "edHeight")->setText(QString::fromLatin1(c.height));
        Child<QLineEdit>(dialog, "edOffset")->setText(QString::fromLatin1(c.offset));
        const QString stored = Stored("ManualWidth");
        PressOk(dialog);
        ASSERT_EQ(answers.Messages().size(), 1);
        EXPECT_TRUE(Names(answers.Messages().first(), c.parts));
        EXPECT_EQ(Stored("ManualWidth"), stored) << "nothing stored";
    }
}

TEST_F(RawConfigDlg, CancelWritesNothingAndKeepsThePendingDescription)
{
    RawFrameInfoS info;
    info.width = 640;
    info.height = 480;
    info.bits = 10;
    ASSERT_TRUE(agent->SetRawInfo(info));
    CommRawConfigDlg dialog;
    Child<QComboBox>(dialog, "cbPresets")->setCurrentIndex(3);
    QTimer::singleShot(0, [&dialog]() {
        Child<QDialogButtonBox>(dialog, "btnBox")->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_EQ(agent->GetPendingInfo().width, 640);
    EXPECT_EQ(Stored("Resolution"), QStringLiteral("<none>"));
}

} // namespace
