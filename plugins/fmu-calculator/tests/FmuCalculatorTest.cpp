#include "window/TbxFmuCalculatorDlg.h"

#include "DialogAnswers.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using TbxFmu::TbxFmuCalculatorDlg;

namespace {

class FmuWindow : public ::testing::Test
{
protected:
    QLineEdit *Edit(const char *name) const
    {
        auto *edit = window->findChild<QLineEdit *>(QLatin1String(name));
        EXPECT_NE(edit, nullptr) << name;
        return edit;
    }
    QCheckBox *Box(const char *name) const
    {
        auto *box = window->findChild<QCheckBox *>(QLatin1String(name));
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
    // Types text into the field and leaves it.
    void Type(const char *name, const QString &text)
    {
        QLineEdit *edit = Edit(name);
        edit->setText(text);
        emit edit->editingFinished();
    }
    std::vector<std::string> Results() const
    {
        return {Edit("ldtViVpssMode")->text().toStdString(), Edit("ldtFmu0Mode")->text().toStdString(),
                Edit("ldtFmu1Mode")->text().toStdString()};
    }

    DialogAnswers answers;
    std::unique_ptr<TbxFmuCalculatorDlg> window = std::make_unique<TbxFmuCalculatorDlg>();
};

TEST_F(FmuWindow, TheFormHasItsControlsAndDefaults)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx FMU Tool"));
    EXPECT_EQ(window->objectName(), QStringLiteral("TbxFmuCalculatorDlg"));
    EXPECT_EQ(window->size(), QSize(954, 732));
    EXPECT_EQ(window->font().family(), QStringLiteral("Arial"));
    const QList<QCheckBox *> boxes = window->findChildren<QCheckBox *>();
    EXPECT_EQ(boxes.size(), 42);
    for (const QCheckBox *box : boxes)
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(window->findChildren<QLineEdit *>().size(), 12);
    const std::map<std::string, QRect> groups = {{"groupBox", QRect(20, 20, 901, 181)},
                                                 {"groupBox_3", QRect(20, 210, 901, 151)},
                                                 {"groupBox_2", QRect(20, 370, 901, 141)},
                                                 {"groupBox_5", QRect(20, 520, 901, 171)}};
    for (const auto &[name, geometry] : groups) {
        auto *group = window->findChild<QGroupBox *>(QString::fromStdString(name));
        ASSERT_NE(group, nullptr) << name;
        EXPECT_EQ(group->geometry(), geometry) << name;
    }
    EXPECT_EQ(Edit("ldtPipeNum")->text(), QStringLiteral("1"));
    for (const char *name : {"ldtViImageWidth", "ldtVencImageWidth", "ldtVpssImageWidth", "ldtVpssGdcImageWidth"})
        EXPECT_EQ(Edit(name)->text(), QStringLiteral("3840")) << name;
    EXPECT_EQ(Box("chkVPSSstitching")->text(), QStringLiteral("stitch"));
    EXPECT_EQ(Box("chkVPSSSumOfChannelBrightness")->text(), QStringLiteral("luma"));
    EXPECT_TRUE(Edit("ldtFmu1Mode")->isReadOnly());
    EXPECT_EQ(Results(), (std::vector<std::string>{"VI_ONLINE_VPSS_ONLINE", "KZ_FMU_MODE_OFF", "KZ_FMU_MODE_OFF"}));
}

struct ClampCase {
    const char *field;
    const char *typed;
    const char *shown;
};

TEST_F(FmuWindow, EveryFieldIsClampedIntoItsBoundsAndWrittenBack)
{
    const ClampCase cases[] = {
        {"ldtPipeNum", "0", "1"},           {"ldtPipeNum", "-3", "1"},
        {"ldtPipeNum", "12", "12"},
        {"ldtViImageWidth", "100", "120"},  {"ldtViImageWidth", "9000", "8192"},
        {"ldtViImageWidth", "1921", "1921"},
        {"ldtViImageHeight", "50", "88"},
        {"ldtVpssImageWidth", "10", "64"},
        {"ldtVpssImageHeight", "8193", "8192"}, {"ldtVpssGdcImageWidth", "200", "200"},
        {"ldtVpssGdcImageWidth", "119", "120"}, {"ldtVpssGdcImageHeight", "80", "88"},
        {"ldtVencImageWidth", "8000", "8000"}, {"ldtVencImageWidth", "20000", "16384"},
        {"ldtVencImageHeight", "31", "32"},
    };
    for (const ClampCase &c : cases) {
        Type(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(Edit(c.field)->text().toStdString(), c.shown) << c.field << " <- " << c.typed;
    }
    EXPECT_TRUE(answers.Messages().isEmpty());
}

TEST_F(FmuWindow, ATextThatIsNoWholeNumberKeepsTheFieldWithItsBounds)
{
    Type("ldtViImageWidth", QStringLiteral("1921"));
    const struct {
        const char *field;
        const char *typed;
        const char *shown;
        const char *message;
    } cases[] = {
        {"ldtPipeNum", "abc", "1", "VI pipe number: \"abc\" is not a whole number from 1 to 2147483647."},
        {"ldtViImageWidth", "4k", "1921", "VI OutPut Image W: \"4k\" is not a whole number from 120 to 8192."},
        {"ldtViImageHeight", "99999999999", "2160",
         "VI H: \"99999999999\" is not a whole number from 88 to 8192."},
        {"ldtVpssImageHeight", "", "2160", "VPSS H: \"\" is not a whole number from 64 to 8192."},
        {"ldtVencImageWidth", "1e3", "3840", "Encode resolution W: \"1e3\" is not a whole number from 32 to 16384."},
        {"ldtVpssGdcImageWidth", "nan", "3840", "VPSS GDC Image W: \"nan\" is not a whole number from 120 to 8192."},
    };
    const std::vector<std::string> results = Results();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        Type(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(Edit(c.field)->text().toStdString(), c.shown);
        EXPECT_EQ(answers.Messages().last().toStdString(), std::string("Error: ") + c.message);
        EXPECT_EQ(Results(), results);
    }
    EXPECT_EQ(answers.Messages().size(), 6);
    // A kept size still follows the bounds when they change.
    Type("ldtVencImageWidth", QStringLiteral("8000"));
    Box("chkEncodeBindH264")->setChecked(true);
    Edit("ldtVencImageWidth")->setText(QStringLiteral("x"));
    Box("chkEncodeBindJpeg")->setChecked(true);
    EXPECT_EQ(Edit("ldtVencImageWidth")->text(), QStringLiteral("6144"));
}

TEST_F(FmuWindow, FisheyeRaisesTheGdcMinimumAndKeepsRaisedSizes)
{
    Type("ldtVpssGdcImageWidth", "200");
    Type("ldtVpssGdcImageHeight", "100");
    EXPECT_EQ(Edit("ldtVpssGdcImageWidth")->text(), QStringLiteral("200"));
    Box("chkVPSSfisheye")->setChecked(true);
    EXPECT_EQ(Edit("ldtVpssGdcImageWidth")->text(), QStringLiteral("352"));
    EXPECT_EQ(Edit("ldtVpssGdcImageHeight")->text(), QStringLiteral("288"));
    Type("ldtVpssGdcImageWidth", "300");
    EXPECT_EQ(Edit("ldtVpssGdcImageWidth")->text(), QStringLiteral("352"));
    Box("chkVPSSfisheye")->setChecked(false);
    EXPECT_EQ(Edit("ldtVpssGdcImageWidth")->text(), QStringLiteral("352"));
    EXPECT_EQ(Edit("ldtVpssGdcImageHeight")->text(), QStringLiteral("288"));
    Type("ldtVpssGdcImageWidth", "300");
    EXPECT_EQ(Edit("ldtVpssGdcImageWidth")->text(), QStringLiteral("300"));
}

TEST_F(FmuWindow, H264OrH265AloneNarrowTheEncoderBoundsAndJpegWidensThem)
{
    Type("ldtVencImageWidth", "8000");
    Box("chkEncodeBindH264")->setChecked(true);
    EXPECT_EQ(Edit("ldtVencImageWidth")->text(), QStringLiteral("6144"));
    Type("ldtVencImageWidth", "100");
    EXPECT_EQ(Edit("ldtVencImageWidth")->text(), QStringLiteral("114"));
    Box("chkEncodeBindJpeg")->setChecked(true);
    Type("ldtVencImageWidth", "8000");
    EXPECT_EQ(Edit("ldtVencImageWidth")->text(), QStringLiteral("8000"));
    Box("chkEncodeBindJpeg")->setChecked(false);
    EXPECT_EQ(Edit("ldtVencImageWidth")->text(), QStringLiteral("6144"));
    Box("chkEncodeBindH264")->setChecked(false);
    Type("ldtVencImageHeight", "40");
    EXPECT_EQ(Edit("ldtVencImageHeight")->text(), QStringLiteral("40"));
}

TEST_F(FmuWindow, H264AndH265ExcludeEachOtherAndJpegStays)
{
    Box("chkEncodeBindJpeg")->setChecked(true);
    Box("chkEncodeBindH264")->setChecked(true);
    Box("chkEncodeBindH265")->setChecked(true);
    EXPECT_FALSE(Box("chkEncodeBindH264")->isChecked());
    EXPECT_TRUE(Box("chkEncodeBindJpeg")->isChecked());
    Box("chkEncodeBindH264")->setChecked(true);
    EXPECT_FALSE(Box("chkEncodeBindH265")->isChecked());
    EXPECT_TRUE(Box("chkEncodeBindJpeg")->isChecked());
}

TEST_F(FmuWindow, Chn0MirrorSetsTheVpssMirrorWhichStaysFreeAfterwards)
{
    Box("chkchn0_mirror")->setChecked(true);
    EXPECT_TRUE(Box("chkVPSSmirror")->isChecked());
    Box("chkchn0_mirror")->setChecked(false);
    EXPECT_FALSE(Box("chkVPSSmirror")->isChecked());
    Box("chkVPSSmirror")->setChecked(true);
    EXPECT_FALSE(Box("chkchn0_mirror")->isChecked());
}

struct RuleCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> fields; // typed in this order
    std::vector<const char *> checks;                            // checked in this order
    std::vector<std::string> expected;                           // vi/vpss, FMU0, FMU1
};

const char kOO[] = "VI_OFFLINE_VPSS_OFFLINE";
const char kOnOff[] = "VI_ONLINE_VPSS_OFFLINE";
const char kOnOn[] = "VI_ONLINE_VPSS_ONLINE";
const char kOff[] = "KZ_FMU_MODE_OFF";
const char kWrap[] = "KZ_FMU_MODE_WRAP";
const char kDirect[] = "KZ_FMU_MODE_DIRECT";


TEST_F(FmuWindow, TheRulesGiveTheirModes)
{
    const RuleCase cases[] = {
        {"defaults", {}, {}, {kOnOn, kOff, kOff}},
        {"h264", {}, {"chkEncodeBindH264"}, {kOnOn, kOff, kWrap}},
        {"vi flip h264", {}, {"chkVIflip", "chkEncodeBindH264"}, {kOnOff, kOff, kDirect}},
        {"aibnr h265", {}, {"chkVIaibnr", "chkEncodeBindH265"}, {kOO, kDirect, kWrap}},
        {"ai3dnr h265", {}, {"chkVIai3dnr", "chkEncodeBindH265"}, {kOO, kOff, kDirect}},
        {"pipe 2 h264", {{"ldtPipeNum", "2"}}, {"chkEncodeBindH264"}, {kOO, kDirect, kWrap}},
        {"pipe 2 h264 stitch", {{"ldtPipeNum", "2"}}, {"chkEncodeBindH264", "chkVPSSstitching"}, {kOO, kOff, kOff}},
        {"vi width 4096", {{"ldtViImageWidth", "4096"}}, {}, {kOnOn, kOff, kOff}},
        {"vi width 4097", {{"ldtViImageWidth", "4097"}}, {"chkEncodeBindH264"}, {kOO, kOff, kDirect}},
        {"vpss 4x vi", {{"ldtViImageWidth", "1920"}, {"ldtViImageHeight", "1080"}}, {"chkEncodeBindH264"},
         {kOnOff, kDirect, kWrap}},
        {"vpss ratio 1", {{"ldtVpssImageWidth", "5120"}, {"ldtVencImageWidth", "5120"}}, {}, {kOnOn, kOff, kOff}},
        {"4096 square",
         {{"ldtVpssImageWidth", "4096"}, {"ldtVpssImageHeight", "4096"}, {"ldtVpssGdcImageWidth", "4096"},
          {"ldtVpssGdcImageHeight", "4096"}, {"ldtVencImageWidth", "4096"}, {"ldtVencImageHeight", "4096"}},
         {"chkEncodeBindH264"},
         {kOnOff, kDirect, kWrap}},
        {"alignment fails",
         {{"ldtVpssImageWidth", "4097"}, {"ldtVpssImageHeight", "4096"}, {"ldtVencImageWidth", "4097"},
          {"ldtVencImageHeight", "4096"}},
         {"chkEncodeBindH264"},
         {kOnOff, kDirect, kOff}},
        {"gdc width 4097", {{"ldtVpssGdcImageWidth", "4097"}}, {"chkEncodeBindH264"}, {kOnOn, kOff, kOff}},
        {"gdc ratio 16",
         {{"ldtVpssGdcImageWidth", "4096"}, {"ldtVpssGdcImageHeight", "1024"}, {"ldtVpssImageWidth", "512"},
          {"ldtVpssImageHeight", "512"}, {"ldtVencImageWidth", "512"}, {"ldtVencImageHeight", "512"}},
         {"chkEncodeBindH264"},
         {kOnOn, kOff, kOff}},
        {"gdc ratio 15",
         {{"ldtVpssGdcImageWidth", "4096"}, {"ldtVpssGdcImageHeight", "1024"}, {"ldtVpssImageWidth", "512"},
          {"ldtVpssImageHeight", "540"}, {"ldtVencImageWidth", "512"}, {"ldtVencImageHeight", "540"}},
         {"chkEncodeBindH264"},
         {kOnOn, kOff, kWrap}},
        {"encoder turned", {{"ldtVencImageWidth", "2160"}, {"ldtVencImageHeight", "3840"}}, {"chkEncodeBindH264"},
         {kOnOn, kOff, kWrap}},
        {"encoder area differs", {{"ldtVencImageHeight", "2176"}}, {"chkEncodeBindH264"}, {kOnOn, kOff, kOff}},
        {"jpeg dcf", {}, {"chkEncodeBindJpeg", "chkEncodedcf"}, {kOnOn, kOff, kOff}},
        {"jpeg h264 pvc", {}, {"chkEncodeBindJpeg", "chkEncodeBindH264", "chkEncodePVC"}, {kOnOn, kOff, kWrap}},
        {"h264 pvc", {}, {"chkEncodeBindH264", "chkEncodePVC"}, {kOnOn, kOff, kOff}},
        {"h265 dcf", {}, {"chkEncodeBindH265", "chkEncodedcf"}, {kOnOn, kOff, kWrap}},
        {"3dnr flip h264", {}, {"chkVPSS3DNR", "chkVIflip", "chkEncodeBindH264"}, {kOnOff, kOff, kWrap}},
        {"vi mirror h264 offline", {{"ldtPipeNum", "3"}}, {"chkVImirror", "chkEncodeBindH264"}, {kOO, kOff, kDirect}},
        {"ldc h264", {}, {"chkVPSSldc", "chkEncodeBindH264"}, {kOnOff, kOff, kDirect}},
        {"gyrodis h264", {}, {"chkVIgyrodis", "chkEncodeBindH264"}, {kOnOff, kOff, kDirect}},
        {"vpss flip h264", {}, {"chkVPSSflip", "chkEncodeBindH264"}, {kOnOn, kOff, kOff}},
        {"chn0_mirror h264 offline", {{"ldtPipeNum", "2"}}, {"chkchn0_mirror", "chkVIflip", "chkEncodeBindH264"},
         {kOO, kOff, kWrap}},
        {"crop lut cmp", {}, {"chkVIcrop", "chkVPSSlut", "chkchn0_cmp", "chkEncodeBindH264"}, {kOnOn, kOff, kWrap}},
    };
    for (const RuleCase &c : cases) {
        window = std::make_unique<TbxFmuCalculatorDlg>();
        for (const auto &[field, text] : c.fields)
            Type(field, QString::fromLatin1(text));
        for (const char *check : c.checks)
            Box(check)->setChecked(true);
        EXPECT_EQ(Results(), c.expected) << c.name;
    }
}

TEST(FmuRules, AlignUpRoundsToTheStep)
{
    EXPECT_EQ(TbxFmuCalculatorDlg::AlignUp(1080, 32), 1088);
    EXPECT_EQ(TbxFmuCalculatorDlg::AlignUp(1088, 32), 1088);
    EXPECT_EQ(TbxFmuCalculatorDlg::AlignUp(7, 0), 7);
    EXPECT_EQ(TbxFmuCalculatorDlg::AlignUp(4097, 32), 4128);
}

} // namespace
