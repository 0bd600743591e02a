/*
 * Tests the lens table conversion at three levels: the plain conversion functions, the manager's
 * parsing and pool conversion, and the window driven through its controls. The window tests share
 * a fixture with scripted dialog answers, a work folder and an emulated board, and they read the
 * outcome from messages, widgets and board registers. The manager is one instance for the whole
 * program, so its lists, table type and field of view outlast a test. Conversions and board writes
 * end on their own time, so the tests wait for a signal count, a message or a widget state before
 * they check.
 */
#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "FixtureTable.h"
#include "FullDisk.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "convert/LmfConvert.h"
#include "convert/TbxLMFConvertManager.h"
#include "window/TbxLMFConvertDlg.h"

#include "model/TbxDebugManager.h"
#include "xml/TbxCommTypes.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include "ThreadSignalSpy.h"
#include <QSlider>
#include <QTextEdit>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using TbxLmf::LmfConvert;
using TbxLmf::LmfConvertCfg;
using TbxLmf::LmfInterpolate;
using TbxLmf::TbxLMFConvertDlg;
using TbxLmf::TbxLMFConvertManager;

namespace {

// "f(0),f(1),...,f(n-1)".
QString List(int n, const std::function<double(int)> &f)
{
    QStringList parts;
    // Twelve significant digits write values such as 1999 or 0.6 without an exponent, which the
    // parser would refuse.
    for (int i = 0; i < n; ++i)
        parts << QString::number(f(i), 'g', 12);
    return parts.join(QLatin1Char(','));
}

std::vector<quint16> Convert(int type, double fov, const std::vector<double> &angles, const std::vector<double> &mapping,
                             int *result)
{
    // The filler 7 shows whether a refused conversion left the output alone.
    std::vector<quint16> out(TbxLmf::LMF_TABLE_SIZE, 7);
    LmfConvertCfg cfg;
    cfg.tableType = type;
    cfg.count = quint32(angles.size());
    cfg.fov = fov;
    cfg.angles = angles.data();
    cfg.mapping = mapping.data();
    *result = LmfConvert(cfg, out.data());
    return out;
}

// The values 0, slope, 2 * slope and so on: Ramp(10, 20.0) runs from 0 to 180.
std::vector<double> Ramp(int n, double slope = 1.0)
{
    std::vector<double> values(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = i * slope;
    return values;
}

// With no distortion the curve equals the angle. At 180 degrees half the field is 90, so entry i
// is i * 1.40625 * 1024 / 90 = 16 * i.
TEST(LmfConvert, EquidistantLensesGiveStraightTables)
{
    int result = -1;
    const std::vector<double> angles = Ramp(200);
    std::vector<quint16> out = Convert(0, 180.0, angles, std::vector<double>(200, 0.0), &result);
    ASSERT_EQ(result, 0);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(out[size_t(i)], 16 * i) << i;
    // Half the field is now 45, which doubles each entry to 32 * i.
    out = Convert(0, 90.0, angles, std::vector<double>(200, 0.0), &result);
    ASSERT_EQ(result, 0);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(out[size_t(i)], 32 * i) << i;
    // A mapping curve equal to its angles is the same straight line, so type 1 must give the table
    // of type 0.
    out = Convert(1, 180.0, angles, angles, &result);
    ASSERT_EQ(result, 0);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(out[size_t(i)], 16 * i) << i;
}

TEST(LmfConvert, RefusesUnusableInput)
{
    int result = 0;
    // Nine values are one below the minimum, and the filler must still be in the output.
    EXPECT_EQ(Convert(1, 180.0, Ramp(9), Ramp(9), &result)[0], 7);
    EXPECT_EQ(result, -1);
    // Ten values are the smallest count taken. They reach 180 degrees, so the samples lie within
    // the list.
    Convert(1, 180.0, Ramp(10, 20.0), Ramp(10, 20.0), &result);
    EXPECT_EQ(result, 0);
    // The first two lie just outside the range, whose upper end 360 is itself excluded; NaN must
    // fail as well.
    for (double fov : {89.99, 360.0, std::nan("")}) {
        Convert(1, fov, Ramp(10, 20.0), Ramp(10, 20.0), &result);
        EXPECT_EQ(result, -1) << fov;
    }
    // A curve that is not positive at half the field of view gives no table of zeros.
    const std::vector<quint16> out = Convert(0, 180.0, Ramp(200), std::vector<double>(200, 1.0), &result);
    // A distortion of 1 makes each curve value (1 - 1) * i = 0, so there is nothing to scale by.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(out[5], 7);
    // A falling curve has the value -90 at half the field of view, which is finite but not
    // positive.
    Convert(1, 180.0, Ramp(200), Ramp(200, -1.0), &result);
    EXPECT_EQ(result, -1);
    // Type 2 fills no curve; it stays zero and fails in the same way.
    Convert(2, 180.0, Ramp(200), Ramp(200), &result);
    EXPECT_EQ(result, -1);
}

// The two lists fail at different places. With only the last two angles equal, half the field (90)
// lies on the ramp and is finite, and sample 70 at 98.4375 degrees is the first to divide by zero.
// With all angles equal, the value at half the field is already infinite.
TEST(LmfConvert, RepeatedAnglesGiveNoTable)
{
    // The last segment has no width: the curve beyond it divides by zero.
    std::vector<double> lastTwoEqual = Ramp(100);
    lastTwoEqual[99] = 98.0;
    const std::vector<double> allEqual(100, 5.0);
    const std::vector<double> *lists[] = {&lastTwoEqual, &allEqual};
    for (const std::vector<double> *angles : lists) {
        for (int type : {0, 1}) {
            int result = 0;
            bool curveUnusable = false;
            std::vector<quint16> out(TbxLmf::LMF_TABLE_SIZE, 7);
            // The field of view keeps its default of 180 degrees.
            LmfConvertCfg cfg;
            cfg.tableType = type;
            cfg.count = 100;
            cfg.angles = angles->data();
            const std::vector<double> mapping = type == 0 ? std::vector<double>(100, 0.0) : Ramp(100);
            cfg.mapping = mapping.data();
            result = LmfConvert(cfg, out.data(), &curveUnusable);
            EXPECT_EQ(result, -1) << type;
            // The flag separates a bad curve from the other refusals, which also return -1.
            EXPECT_TRUE(curveUnusable) << type;
            EXPECT_EQ(out, std::vector<quint16>(TbxLmf::LMF_TABLE_SIZE, 7)) << type;
        }
    }
}

TEST(LmfConvert, ValuesSaturateAndExtrapolateAlongTheLastSegment)
{
    int result = -1;
    // Heights rise sharply after 100 degrees: the table saturates at 65535.
    std::vector<double> heights = Ramp(200);
    for (size_t i = 100; i < heights.size(); ++i)
        heights[i] = 100.0 + (double(i) - 100.0) * 100.0;
    std::vector<quint16> out = Convert(1, 180.0, Ramp(200), heights, &result);
    ASSERT_EQ(result, 0);
    // At 178.59375 degrees the height is 7959.375, which scales to 90560 and is cut to the largest
    // 16-bit value.
    EXPECT_EQ(out[127], 65535);
    // Sample 70 lies below the bend at 100 degrees, so it still follows the straight line and
    // gives 1120.
    EXPECT_EQ(out[70], quint16(std::trunc(98.4375 * 1024.0 / 90.0 + 0.5)));

    // The last sample is at 99 degrees: 178.59375 lies on the line through the last two samples.
    heights = Ramp(100);
    // The last segment now rises from 98 to 198 within one degree, a slope of 100 that carries on
    // past the list.
    heights[99] = 198.0;
    out = Convert(1, 358.0, Ramp(100), heights, &result);
    ASSERT_EQ(result, 0);
    // Half of 358 is 179 degrees, itself past the last angle, so the scale is extrapolated too:
    // 198 + 100 * 80 = 8198. Entry 127 then comes to 1019.
    const double half = 198.0 + 100.0 * (179.0 - 99.0);
    EXPECT_EQ(out[127], quint16(std::trunc((198.0 + 100.0 * (178.59375 - 99.0)) * 1024.0 / half + 0.5)));

    // Slopes of 1 and 3 tell the segments apart: 1.5 gives 1 + 3 * 0.5 = 2.5, and 3.0 gives 4 + 3
    // = 7.
    const double X[] = {0.0, 1.0, 2.0};
    const double Y[] = {0.0, 1.0, 4.0};
    EXPECT_DOUBLE_EQ(LmfInterpolate(0.5, X, Y, 3), 0.5);
    EXPECT_DOUBLE_EQ(LmfInterpolate(1.5, X, Y, 3), 2.5);
    EXPECT_DOUBLE_EQ(LmfInterpolate(3.0, X, Y, 3), 7.0);
    // Below the first angle the last segment is used as well: 4 + 3 * (-1 - 2) = -5. The first
    // segment would give -1.
    EXPECT_DOUBLE_EQ(LmfInterpolate(-1.0, X, Y, 3), -5.0);
}

TEST(LmfManager, ParsesCommaSeparatedNumbers)
{
    TbxLMFConvertManager *manager = TbxLMFConvertManager::GetInstance();
    ASSERT_TRUE(manager->Init());
    // Mapping values may be negative and in no order, unlike angles.
    ASSERT_TRUE(manager->ParseMapping(QStringLiteral("1.5,-3,0,12")));
    EXPECT_EQ(manager->MappingCount(), 4);
    // Both ends of the range, 0 and 360, are accepted.
    ASSERT_TRUE(manager->ParseAngles(QStringLiteral("0,1.5,12,360")));
    EXPECT_EQ(manager->AngleCount(), 4);
    // These lists all increase, so the range check alone can refuse them.
    for (const char *text : {"-90,0,1.5", "0,1.5,360.0001", "-0.5,1"}) {
        EXPECT_FALSE(manager->ParseAngles(QLatin1String(text))) << text;
        EXPECT_TRUE(manager->GetLastError().endsWith(QStringLiteral(", outside 0 to 360 degrees."))) << text;
        EXPECT_EQ(manager->AngleCount(), 4) << "a refused list keeps the one before";
    }
    // One line break at the end of the list is tolerated; "1,2,3\r\n" below is not.
    ASSERT_TRUE(manager->ParseAngles(QStringLiteral("1,2,3\n")));
    EXPECT_EQ(manager->AngleCount(), 3);
    // Blanks, a plus sign, an exponent, a missing digit on either side of the point, empty parts
    // and stray characters are each refused.
    const char *refused[] = {" 1", "+1", "1e3", ".5", "1.", "", "1,,2", "1,2,", "1,2,3\r\n", "1\n2", "01.5x"};
    for (const char *text : refused) {
        EXPECT_FALSE(manager->ParseAngles(QLatin1String(text))) << text;
        EXPECT_EQ(manager->GetLastError(), QStringLiteral("The input Lens Angle Data string contains invalid token."));
        EXPECT_EQ(manager->AngleCount(), 3) << "a refused list keeps the one before";
    }
    // A number beyond the double range is no token either.
    EXPECT_FALSE(manager->ParseMapping(QStringLiteral("1,") + QString(400, QLatin1Char('9'))));
    EXPECT_EQ(manager->GetLastError(), QStringLiteral("The input Lens Mapping Table string contains invalid token."));
    // The values lie within 0 to 360 here, so the refusal comes from the order check. The equal
    // pair stands in the middle, at the end and at the start.
    for (const char *text : {"0,1,1,2", "0,1,2,2", "3,3,3", "0,2,1"}) {
        EXPECT_FALSE(manager->ParseAngles(QLatin1String(text))) << text;
        EXPECT_EQ(manager->GetLastError(),
                  QStringLiteral("The input Lens Angle Data string contains angles that do not strictly increase."));
        EXPECT_EQ(manager->AngleCount(), 3);
    }
    // The list just refused as angles is fine as a mapping, where equal neighbours divide nothing.
    EXPECT_TRUE(manager->ParseMapping(QStringLiteral("0,1,1,2")));
    EXPECT_FALSE(manager->ParseMapping(QStringLiteral("x")));
    EXPECT_EQ(manager->GetLastError(), QStringLiteral("The input Lens Mapping Table string contains invalid token."));

    // 2000 values are the most a list may have, and 2001 are refused.
    EXPECT_TRUE(manager->ParseMapping(List(2000, [](int i) { return i; })));
    EXPECT_EQ(manager->MappingCount(), 2000);
    EXPECT_FALSE(manager->ParseMapping(List(2001, [](int i) { return i; })));
    EXPECT_EQ(manager->GetLastError(),
              QStringLiteral("The input Lens Mapping Table string contains too many parameters (>2000)."));

    manager->SetFov(45);
    EXPECT_EQ(manager->GetFov(), 90.0);
    // 360 itself is outside what LmfConvert takes, so the manager stops just below it.
    manager->SetFov(360);
    EXPECT_EQ(manager->GetFov(), 359.999999);
    manager->SetFov(200.5);
    EXPECT_EQ(manager->GetFov(), 200.5);
}

class LmfWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        // The manager outlives the windows, so a field of view set by an earlier test, such as
        // 200.5, has to be put back.
        TbxLMFConvertManager::GetInstance()->SetFov(180.0);
    }

    void TearDown() override
    {
        // The window goes first, while the link it may use is still open.
        dlg.reset();
        link.Close();
    }

    // Called by each test and not by SetUp, so that a test can load a chip table or open the link
    // first. With the table the window offers two board positions, without it none.
    void Open()
    {
        dlg.reset(new TbxLMFConvertDlg);
        ASSERT_TRUE(dlg->Init());
    }

    // Loads a table of a chip that offers both board positions.
    void LoadTable()
    {
        const QString path = work.FilePath(QStringLiteral("table.xml"));
        FixtureTable table(QStringLiteral("KV530"));
        table.Struct(QStringLiteral("LMF_TEST_S"), QStringLiteral("0xff000000"),
                     {FixtureTable::Member(QStringLiteral("u8A"), QStringLiteral("OSAL_U8"))});
        table.Page({QStringLiteral("LmfTest"), QString(), {QStringLiteral("LMF_TEST_S")}, {}});
        ASSERT_TRUE(table.Write(path));
        TbxDebugManager *manager = TbxDebugManager::getInstance();
        ASSERT_TRUE(manager->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX)) << qPrintable(manager->lastError);
    }

    // Converts the angles 0..199 with zero distortion; true when the conversion ended well.
    bool ConvertStraight()
    {
        // At 180 degrees this gives the table 16 * i, which the tests below compare with.
        dlg->edAngle->setPlainText(List(200, [](int i) { return i; }));
        dlg->edDist->setPlainText(List(200, [](int) { return 0; }));
        return Convert();
    }

    bool Convert()
    {
        // The spy has to exist before the click, or a quick conversion could end unseen.
        ThreadSignalSpy finished(TbxLMFConvertManager::GetInstance(), SIGNAL(ConvertFinish(bool)));
        dlg->btnConvert->click();
        // The end is signalled from a pool thread: count, do not wait on the spy.
        if (!WaitUntil([&finished]() { return finished.count() >= 1; }, 10000))
            return false;
        // The signal may arrive before the window has dealt with it. The enabled button marks that
        // step, so texts and button states can be checked after this. The return value is the one
        // the signal carried.
        WaitUntil([this]() { return dlg->btnConvert->isEnabled(); }, 10000);
        return finished.first().first().toBool();
    }

    QString LastMessage() const
    {
        const QStringList messages = answers.Messages();
        // An empty text stands for no message so far, so a comparison fails cleanly instead of
        // reading from an empty list.
        return messages.isEmpty() ? QString() : messages.last();
    }

    WorkFolder work;
    DialogAnswers answers;
    EmulatorLink link;
    std::unique_ptr<TbxLMFConvertDlg> dlg;
};

// The distortion type takes the list position for the angle, so it needs even steps; the curve
// type does not. The list steps by 1 up to 49 and then by 2, from 0 to 188.
TEST(LmfManager, TheDistortionTypeRefusesAnglesThatDoNotStepEvenly)
{
    TbxLMFConvertManager *manager = TbxLMFConvertManager::GetInstance();
    ASSERT_TRUE(manager->Init());
    manager->SetFov(180.0);
    // A lens of 2 % barrel distortion sampled every degree but one.
    const auto uneven = [](int i) { return i < 50 ? double(i) : 2.0 * i - 50.0; };
    ASSERT_TRUE(manager->ParseAngles(List(120, uneven)));
    ASSERT_TRUE(manager->ParseMapping(List(120, [](int) { return 0.02; })));
    manager->SetTableType(0);
    // The even step would be 188 / 119 = 1.579831933, so the second angle, 1, is the first to be
    // out of place.
    EXPECT_FALSE(manager->StartConvert());
    EXPECT_EQ(manager->GetLastError(), QStringLiteral("The Lens Angle Data must step evenly for the Distortion table "
                                                      "type: angle 1 (number 2) is not 1.579831933."));
    // The refusal comes before the flag is set and before a task is queued.
    EXPECT_FALSE(manager->IsConverting());

    // The curve type reads each angle with its image height: any increasing list serves.
    manager->SetTableType(1);
    ThreadSignalSpy curve(manager, SIGNAL(ConvertFinish(bool)));
    // The constant mapping 0.02 serves as a curve: it is positive at half the field, and each
    // entry scales to 1024.
    ASSERT_TRUE(manager->StartConvert());
    ASSERT_TRUE(WaitUntil([&curve]() { return curve.count() >= 1; }, 10000));
    EXPECT_TRUE(curve.first().first().toBool());

    // Even steps off zero, of a decimal fraction, are taken as before.
    ASSERT_TRUE(manager->ParseAngles(List(1000, [](int i) { return 0.5 + 0.1 * i; })));
    ASSERT_TRUE(manager->ParseMapping(List(1000, [](int) { return 0.0; })));
    manager->SetTableType(0);
    ThreadSignalSpy even(manager, SIGNAL(ConvertFinish(bool)));
    ASSERT_TRUE(manager->StartConvert()) << qPrintable(manager->GetLastError());
    ASSERT_TRUE(WaitUntil([&even]() { return even.count() >= 1; }, 10000));
    EXPECT_TRUE(even.first().first().toBool());
    // The flag falls after the signal, so this wait makes sure the task has let go of the manager
    // before the next test.
    ASSERT_TRUE(WaitUntil([manager]() { return !manager->IsConverting(); }, 10000));
}

TEST_F(LmfWindow, TheFieldOfViewIsKeptInRangeInBothControls)
{
    Open();
    // The slider counts ten-thousandths of a degree: 180 degrees are 1800000.
    EXPECT_EQ(dlg->sldFov->value(), 1800000);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Tbx LMF Converter  [disconnect]"));
    EXPECT_FALSE(dlg->windowIcon().isNull());
    // Numbers out of range are moved to the nearer limit without a message. The upper limit
    // 359.999999 reads as 360.0000 when rounded to four decimals.
    const std::pair<const char *, const char *> typed[] = {{"45", "90.0000"}, {"400", "360.0000"}, {"-1e300", "90.0000"},
                                                           {"123.25", "123.2500"}};
    for (const auto &c : typed) {
        dlg->edFov->setText(QLatin1String(c.first));
        // setText does not emit editingFinished, so the test does it in place of the user.
        emit dlg->edFov->editingFinished();
        EXPECT_EQ(dlg->edFov->text(), QLatin1String(c.second)) << c.first;
    }
    EXPECT_TRUE(answers.Messages().isEmpty());
    // A text that is no finite number keeps the field of view, with the range.
    for (const char *text : {"abc", "nan", "inf", "", "1e999", "180deg"}) {
        dlg->edFov->setText(QLatin1String(text));
        emit dlg->edFov->editingFinished();
        // 123.25 is the last number accepted in the loop above, and both controls must go back to
        // it.
        EXPECT_EQ(dlg->edFov->text(), QStringLiteral("123.2500")) << text;
        EXPECT_EQ(dlg->sldFov->value(), 1232500) << text;
        EXPECT_EQ(LastMessage(), QStringLiteral("Error: Lens Fov: \"%1\" is not a number from 90 to 359.999999.")
                                     .arg(QLatin1String(text)));
    }
    dlg->edFov->setText(QStringLiteral("45"));
    emit dlg->edFov->editingFinished();
    EXPECT_EQ(dlg->sldFov->value(), 900000);
    dlg->edFov->setText(QStringLiteral("400"));
    emit dlg->edFov->editingFinished();
    // The slider shows the limit cut to whole steps, 3599999, where the text rounds it up.
    EXPECT_EQ(dlg->sldFov->value(), 3599999);
    // A move of the slider updates the text, and the text must not push the slider off the chosen
    // step.
    dlg->sldFov->setValue(1234567);
    EXPECT_EQ(dlg->edFov->text(), QStringLiteral("123.4567"));
    EXPECT_EQ(dlg->sldFov->value(), 1234567);
}

TEST_F(LmfWindow, AConversionShowsSixteenLinesAndExports)
{
    Open();
    // There is nothing to export until a conversion has succeeded.
    EXPECT_FALSE(dlg->btnExport->isEnabled());
    ASSERT_TRUE(ConvertStraight());
    QString expected;
    // 128 values in 16 lines of 8, each padded to five places. Lines end with a comma, a blank and
    // a line break, except the last, which has the line break only.
    for (int line = 0; line < 16; ++line) {
        QStringList values;
        for (int i = 0; i < 8; ++i)
            values << QStringLiteral("%1").arg(16 * (line * 8 + i), 5);
        expected += values.join(QStringLiteral(", ")) + (line < 15 ? QStringLiteral(", \n") : QStringLiteral("\n"));
    }
    EXPECT_EQ(dlg->edResult->toPlainText(), expected);
    EXPECT_TRUE(dlg->btnExport->isEnabled());
    EXPECT_FALSE(dlg->btnApply->isEnabled()) << "no chip table: no board position";
    EXPECT_EQ(dlg->cbPos->count(), 0);

    const QString path = work.FilePath(QStringLiteral("out.txt"));
    answers.File(path);
    dlg->btnExport->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Information: Successfully written LMF data."));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds the same text as the result field.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), expected);
    // The first recorded request is the export's file dialog, which proposes a file name.
    const TbxDialogSeam::Request &request = TbxDialogSeam::Requests().front();
    EXPECT_TRUE(request.startPath.endsWith(QStringLiteral("ConvertResult.txt"))) << qPrintable(request.startPath);

    const int shown = answers.Messages().size();
    // An empty answer stands for a cancelled dialog, which must pass without a message.
    answers.File(QString());
    dlg->btnExport->click();
    EXPECT_EQ(answers.Messages().size(), shown);
}

TEST_F(LmfWindow, FailuresWarnAndLeaveNoResult)
{
    Open();
    // 20 angles against 19 mapping values.
    dlg->edAngle->setPlainText(List(20, [](int i) { return i; }));
    dlg->edDist->setPlainText(List(19, [](int) { return 0; }));
    dlg->btnConvert->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: The number of floats from             Lens Angle Data and Lens "
                                            "Mapping Table must be the same."));
    // The button has to be usable again after a refusal, or the input could not be corrected and
    // tried anew.
    EXPECT_TRUE(dlg->btnConvert->isEnabled());

    dlg->edDist->setPlainText(QStringLiteral("1,x"));
    dlg->btnConvert->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: The input Lens Mapping Table string contains invalid token."));

    // A good conversion comes first, so that there is a result for the failing one to clear.
    ASSERT_TRUE(ConvertStraight());
    // Nine values in both lists pass the parser and the length check. They fail only in
    // LmfConvert, below its minimum of 10, so the failure arrives through the ConvertFinish
    // signal.
    dlg->edAngle->setPlainText(List(9, [](int i) { return i; }));
    dlg->edDist->setPlainText(List(9, [](int) { return 0; }));
    EXPECT_FALSE(Convert());
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: Failed to convert data: maybe input table type error."));
    EXPECT_TRUE(dlg->edResult->toPlainText().isEmpty());
    EXPECT_FALSE(dlg->btnExport->isEnabled());
    EXPECT_FALSE(dlg->btnApply->isEnabled());
}

TEST_F(LmfWindow, AnUnevenAngleListIsRefusedForTheDistortionType)
{
    Open();
    ASSERT_TRUE(ConvertStraight());
    // The step changes from 1 to 2 after the angle 99. The list still increases strictly, so only
    // the check for even steps can refuse it.
    dlg->edAngle->setPlainText(List(200, [](int i) { return i < 100 ? double(i) : 99.0 + 2.0 * (i - 99); }));
    dlg->edDist->setPlainText(List(200, [](int) { return 0.0; }));
    // Entry 0 is the Distortion type.
    dlg->cbTableType->setCurrentIndex(0);
    dlg->btnConvert->click();
    EXPECT_TRUE(LastMessage().startsWith(
        QStringLiteral("Error: The Lens Angle Data must step evenly for the Distortion table type: angle ")))
        << qPrintable(LastMessage());
    EXPECT_TRUE(dlg->btnConvert->isEnabled());
    // No task was started, so there is no signal to wait for here.
    EXPECT_FALSE(TbxLMFConvertManager::GetInstance()->IsConverting());
}

TEST_F(LmfWindow, ImportPutsTheFileIntoTheField)
{
    Open();
    const QString path = work.FilePath(QStringLiteral("angles.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0,1,2,3,4\r\n");
    file.close();
    answers.File(path);
    dlg->btnAngleImport->click();
    // The carriage return of the file does not reach the field.
    EXPECT_EQ(dlg->edAngle->toPlainText(), QStringLiteral("0,1,2,3,4\n"));
    EXPECT_EQ(TbxDialogSeam::Requests().front().title, QStringLiteral("Open"));

    // A file that is no list of the converter leaves the field as it was.
    const struct {
        const char *bytes;
        const char *why;
    } refused[] = {{"", "The input Lens Angle Data string contains invalid token."},
                   {"0,1,2x,3\n", "The input Lens Angle Data string contains invalid token."},
                   {"0,2,1\n", "The input Lens Angle Data string contains angles that do not strictly increase."}};
    for (const auto &c : refused) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        answers.File(path);
        dlg->btnAngleImport->click();
        // The message names the file before the parser's reason.
        EXPECT_EQ(LastMessage(), QStringLiteral("Error: %1: %2").arg(path, QLatin1String(c.why))) << c.bytes;
        // The text of the first import must survive each refused file.
        EXPECT_EQ(dlg->edAngle->toPlainText(), QStringLiteral("0,1,2,3,4\n"));
    }

    // A file that cannot be opened has a message of its own.
    answers.File(work.FilePath(QStringLiteral("missing.txt")));
    dlg->btnDistImport->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: Open file fail."));
    answers.File(QString());
    dlg->btnDistImport->click();
    // Neither the missing file nor the cancelled dialog may put anything into the field.
    EXPECT_TRUE(dlg->edDist->toPlainText().isEmpty());
}

TEST_F(LmfWindow, AFailedExportIsReported)
{
    Open();
    ASSERT_TRUE(ConvertStraight());
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    // The disk is filled after the conversion, so only the export meets the lack of space.
    ASSERT_TRUE(disk.Fill());
    answers.File(disk.FilePath(QStringLiteral("out.txt")));
    dlg->btnExport->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: Failed to create or open file on the selected path!"));
}

TEST_F(LmfWindow, ApplyWritesTheTableToTheChosenPosition)
{
    // The table and the link come before Open, so the window starts with both positions and a
    // board to write to.
    LoadTable();
    ASSERT_TRUE(link.OpenNetwork());
    Open();
    ASSERT_EQ(dlg->cbPos->count(), 2);
    EXPECT_EQ(dlg->cbPos->itemText(0), QStringLiteral("VI"));
    EXPECT_EQ(dlg->cbPos->itemText(1), QStringLiteral("VPSS"));
    ASSERT_TRUE(ConvertStraight());
    QByteArray expected;
    // The board must receive 256 bytes, low byte first: entry 17 is 272, sent as 0x10, 0x01.
    for (int i = 0; i < 128; ++i) {
        uchar le[2];
        qToLittleEndian<quint16>(quint16(16 * i), le);
        expected.append(reinterpret_cast<const char *>(le), 2);
    }
    const std::pair<int, quint32> positions[] = {{0, TbxLMFConvertManager::VI_ADDRESS},
                                                 {1, TbxLMFConvertManager::VPSS_ADDRESS}};
    for (const auto &position : positions) {
        // The list index is the position given to the manager: 0 selects the VI address, 1 the
        // VPSS address.
        dlg->cbPos->setCurrentIndex(position.first);
        // The message count is taken before the click, so that the wait cannot be satisfied by an
        // earlier message.
        const int shown = answers.Messages().size();
        dlg->btnApply->click();
        ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > shown; }));
        EXPECT_EQ(LastMessage(), QStringLiteral("Tunebench: Successfully applied LMF data to the board!"));
        EXPECT_EQ(link.board.Register(1, position.second), expected) << position.first;
        // The button must come back after the first write, or the second position could not be
        // written.
        EXPECT_TRUE(dlg->btnApply->isEnabled());
    }
    // 11 is the command code the manager puts into its request.
    EXPECT_EQ(link.board.Packets().last().command, 11u);

    // The board answers the next write with an error status, which must reach the user as a failed
    // apply and leave the window usable.
    link.board.QueueReply(EmulatorReply::Status(0xE4));
    const int shown = answers.Messages().size();
    dlg->btnApply->click();
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > shown; }));
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: Failed to apply LMF data to the board!"));
    EXPECT_TRUE(dlg->btnConvert->isEnabled());
}

TEST_F(LmfWindow, RepeatedAnglesLeaveApplyDisabled)
{
    LoadTable();
    Open();
    ASSERT_EQ(dlg->cbPos->count(), 2);
    // The angles 0 to 198 and then 198 again: 200 values, as many as the mapping list has.
    QString angles = List(199, [](int i) { return i; });
    angles += QStringLiteral(",198");
    dlg->edAngle->setPlainText(angles);
    dlg->edDist->setPlainText(List(200, [](int) { return 0; }));
    // A plain click and not Convert(), since the refusal comes while parsing and no signal would
    // follow to end the wait.
    dlg->btnConvert->click();
    EXPECT_EQ(LastMessage(),
              QStringLiteral("Error: The input Lens Angle Data string contains angles that do not strictly increase."));
    EXPECT_TRUE(dlg->edResult->toPlainText().isEmpty());
    EXPECT_FALSE(dlg->btnApply->isEnabled());
    EXPECT_FALSE(dlg->btnExport->isEnabled());
    EXPECT_TRUE(dlg->btnConvert->isEnabled());

    // Distortions of 1 make the curve 0 everywhere.
    dlg->edAngle->setPlainText(List(200, [](int i) { return i; }));
    // This input passes the parser and the length check, so the failure is found on the pool
    // thread: the curve is (1 - 1) * i = 0.
    dlg->edDist->setPlainText(List(200, [](int) { return 1; }));
    EXPECT_FALSE(Convert());
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: Failed to convert data: the lens curve has no finite positive value "
                                            "at half the field of view."));
    // With the chip table loaded a position is available, so the button is off only for want of a
    // result.
    EXPECT_FALSE(dlg->btnApply->isEnabled());
}

TEST_F(LmfWindow, ApplyWithoutAConnectionSaysSoAndStaysIdle)
{
    LoadTable();
    Open();
    // The table and a result are both there, so the closed link is the one thing that stops the
    // write.
    ASSERT_TRUE(ConvertStraight());
    dlg->btnApply->click();
    EXPECT_EQ(LastMessage(), QStringLiteral("Error: The communicator is not ready."));
    // The refusal comes before a request is queued, so no end of a write would arrive to enable
    // the button again.
    EXPECT_TRUE(dlg->btnApply->isEnabled());
}

} // namespace
