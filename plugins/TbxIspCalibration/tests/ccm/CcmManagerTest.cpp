// The colour matrix manager: its gains, its project settings, the CCM exports and the
// removal of a RAW with its result sets.

#include "CcmTestKit.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMCalibUnit.h"
#include "ccm/CCMGammaTables.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "TestLog.h"
#include "WorkFolder.h"

#include <tinyxml2.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

CCMCalibManager *Ccm()
{
    return CCMCalibManager::GetInstance();
}

// This is a reference to the manager's live data. Writing through it goes round the limits that
// the setters apply, which several tests use to place a value directly.
CCMCalibParam &Param()
{
    return Ccm()->GetCalibData().GetParam();
}

class CcmManagerTest : public ::testing::Test
{
protected:
    // The manager is a singleton, so settings and sets left behind would reach the next test.
    void TearDown() override { ccmkit::ResetCcm(); }

    // Saves into a fresh element and returns it.
    tinyxml2::XMLElement *Save()
    {
        // Clearing the document frees the element an earlier call returned, so a test must not use
        // an old pointer after saving again.
        doc.Clear();
        tinyxml2::XMLElement *element = doc.NewElement("CCM");
        doc.InsertEndChild(element);
        Ccm()->SaveToXml(element);
        return element;
    }

    tinyxml2::XMLDocument doc;
    WorkFolder work;
};

TEST_F(CcmManagerTest, GainsAreKeptInTheirRanges)
{
    struct Case {
        int typed, stored;
    };
    // The range is 128 to 4095. A negative number ends at the upper limit, not the lower: -1 is
    // stored as 4095.
    for (const Case c : {Case{100, 128}, Case{5000, 4095}, Case{-1, 4095}, Case{300, 300}}) {
        Ccm()->SetRGain(c.typed);
        Ccm()->SetBGain(c.typed);
        EXPECT_EQ(Ccm()->GetRGain(), c.stored) << c.typed;
        EXPECT_EQ(Param().bGain, double(c.stored)) << c.typed;
    }
    // The display gain has its own range, 64 to 8192, with the lower end checked through the
    // getter and the upper one in the data block.
    Ccm()->SetDGain(10);
    EXPECT_EQ(Ccm()->GetDGain(), 64);
    Ccm()->SetDGain(9000);
    EXPECT_EQ(Param().dGain, 8192);
}

TEST_F(CcmManagerTest, AProjectRoundTripKeepsTheSettingsAndClampsWhatIsOutOfRange)
{
    Ccm()->SetISPGamma(3);
    Ccm()->SetTargetGamma(2);
    Ccm()->SetLabReference(1);
    Ccm()->GetCustomISPGammaPath() = QStringLiteral("/data/isp gamma.txt");
    Param().hueCorr = -0.25;
    Param().errCriterion = 2;
    Param().refLab[23][2] = -7.5;
    for (int k = 0; k < 24; ++k)
        Param().patchWeight[k] = 1.0 + k * 0.5;
    Ccm()->SetRGain(700);
    tinyxml2::XMLElement *element = Save();
    // No RAW is current here, so the element starts with ISPGamma. With a current RAW, CurRawID
    // comes first.
    EXPECT_STREQ(element->FirstAttribute()->Name(), "ISPGamma");
    // The red gain was set to 700 but is written as 0, so a gain does not survive the round trip.
    EXPECT_STREQ(element->Attribute("RGain"), "0");
    EXPECT_STREQ(element->Attribute("TargetGamma"), "2");
    const QString weights = QString::fromUtf8(element->Attribute("PatchWeight"));
    EXPECT_TRUE(weights.startsWith(QStringLiteral("1.000000,1.500000,2.000000,"))) << weights.toStdString();
    // A trailing comma would add an empty part to the list, and an empty part is refused when the
    // list is loaded.
    EXPECT_FALSE(weights.endsWith(QLatin1Char(',')));

    Ccm()->ResetAll();
    // These two are put back by hand, so the values found after loading can have come from the
    // file alone.
    Param().hueCorr = 0;
    Param().errCriterion = 0;
    ASSERT_TRUE(Ccm()->LoadFromXml(element));
    EXPECT_EQ(Ccm()->GetISPGamma(), 3);
    EXPECT_EQ(Ccm()->GetTargetGamma(), 2) << "a custom target gamma comes back as custom";
    EXPECT_EQ(Ccm()->GetLabReference(), 1);
    EXPECT_EQ(Ccm()->GetCustomISPGammaPath(), QStringLiteral("/data/isp gamma.txt"));
    EXPECT_EQ(Param().hueCorr, -0.25);
    EXPECT_EQ(Param().errCriterion, 2);
    EXPECT_EQ(Param().refLab[23][2], -7.5);
    EXPECT_EQ(Param().patchWeight[23], 12.5);
    EXPECT_EQ(Ccm()->GetRGain(), 128) << "the saved 0 does not reach the gain";

    struct Case {
        const char *key;
        const char *value;
    };
    // The limit a value falls to depends on the attribute: a negative TargetGamma of -1 becomes 2,
    // the highest choice, while a negative ErrMtx of -4 becomes 0.
    for (const Case c : {Case{"ISPGamma", "7"}, Case{"TargetGamma", "-1"}, Case{"LabReference", "5"},
                         Case{"ErrCrit", "9"}, Case{"ErrMtx", "-4"}}) {
        element->SetAttribute(c.key, c.value);
    }
    // The list has more than 24 parts. The surplus 9 and the text "word" are not read as weights:
    // "word" is no number, yet the load succeeds. Zero and 1e-3 lie within the range and are kept
    // unchanged.
    element->SetAttribute("PatchWeight", "20,-1,0,1e-3,3.5,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,9,word");
    QSignalSpy loaded(Ccm(), SIGNAL(LoadXmlConfigFinish()));
    // This empties the log, so the list compared below holds the notes of this load and nothing
    // earlier. The comparison also fixes their order.
    DrainLog();
    ASSERT_TRUE(Ccm()->LoadFromXml(element)) << qPrintable(Ccm()->GetLoadError());
    EXPECT_EQ(loaded.count(), 1);
    // Each value limited is noted with the attribute, the value given and the value used.
    EXPECT_EQ(DrainLog(), QStringList({QStringLiteral("The project's CCM ISPGamma 7 is limited to 3.\n"),
                                       QStringLiteral("The project's CCM TargetGamma -1 is limited to 2.\n"),
                                       QStringLiteral("The project's CCM LabReference 5 is limited to 1.\n"),
                                       QStringLiteral("The project's CCM ErrCrit 9 is limited to 2.\n"),
                                       QStringLiteral("The project's CCM ErrMtx -4 is limited to 0.\n"),
                                       QStringLiteral("The project's CCM/PatchWeight[0] 20 is limited to 16.\n"),
                                       QStringLiteral("The project's CCM/PatchWeight[1] -1 is limited to 0.\n")}));
    EXPECT_EQ(Ccm()->GetISPGamma(), 3);
    EXPECT_EQ(Ccm()->GetTargetGamma(), 2);
    EXPECT_EQ(Ccm()->GetLabReference(), 1);
    EXPECT_EQ(Param().errCriterion, 2);
    EXPECT_EQ(Param().errMetric, 0);
    const double want[5] = {16, 0, 0, 1e-3, 3.5};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Param().patchWeight[k], want[k]) << k;
    EXPECT_EQ(Param().patchWeight[23], 1.0) << "parts beyond the 24th are ignored";
    EXPECT_EQ(Param().errMetric, 0) << "nothing beyond the weights changed";
    // A missing element is refused with false.
    EXPECT_FALSE(Ccm()->LoadFromXml(nullptr));
}

// A number that cannot be read differs from one out of range: the range case is limited and
// loaded, this one fails the whole load before anything is stored.
TEST_F(CcmManagerTest, ProjectNumbersThatAreNoneFailTheLoadAndChangeNothing)
{
    auto *raw = new TbxCalibRaw();
    TbxCalibManager::GetInstance()->AddRaw(raw);
    // A current RAW is needed here so that the saved element carries CurRawID, the attribute the
    // second half of each case spoils.
    Ccm()->GetCalibData().SetCurRaw(raw);
    tinyxml2::XMLElement *element = Save();
    // The texts fail for different reasons: no digits at all, an empty part, values that are not
    // finite, an overflow of the double range (1e999), trailing letters, a bare hex prefix and a
    // wrong separator.
    const char *const bad[] = {"abc", "", "nan", "inf", "1e999", "12abc", "0x", "1;5"};
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        for (const bool weight : {true, false}) {
            tinyxml2::XMLDocument copy;
            // Each pass spoils its own copy, so the bad attribute of one pass cannot cause the
            // failure seen in the next.
            copy.InsertEndChild(element->DeepClone(&copy));
            tinyxml2::XMLElement *changed = copy.FirstChildElement();
            // A valid change goes along with the bad text. If the load stored values while still
            // reading, it would show in the gamma compared below.
            changed->SetAttribute("ISPGamma", 2);
            if (weight)
                changed->SetAttribute("PatchWeight", (QByteArray("2,2,") + text + ",2").constData());
            else
                changed->SetAttribute("CurRawID", text);
            // 5.0 differs from the 2 in the list, so a partly stored list would be noticed.
            Param().patchWeight[0] = 5.0;
            Ccm()->GetCalibData().ClearCurRaw();
            const int gamma = Ccm()->GetISPGamma();
            QSignalSpy loaded(Ccm(), SIGNAL(LoadXmlConfigFinish()));
            ASSERT_FALSE(Ccm()->LoadFromXml(changed));
            const QString field = weight ? QStringLiteral("CCM/PatchWeight[2]") : QStringLiteral("CCM/CurRawID");
            EXPECT_TRUE(Ccm()->GetLoadError().startsWith(QStringLiteral("%1: \"%2\" is not").arg(field, QLatin1String(text))))
                << qPrintable(Ccm()->GetLoadError());
            EXPECT_EQ(Param().patchWeight[0], 5.0);
            EXPECT_EQ(Ccm()->GetISPGamma(), gamma);
            EXPECT_EQ(Ccm()->GetCalibData().GetCurRaw(), nullptr);
            // The finish signal tells listeners that new settings are in place, so a failed load
            // must not send it.
            EXPECT_EQ(loaded.count(), 0);
        }
    }
}

TEST_F(CcmManagerTest, TheCurrentRawIsSavedByItsIdentifier)
{
    auto *raw = new TbxCalibRaw();
    TbxCalibManager::GetInstance()->AddRaw(raw);
    Ccm()->GetCalibData().SetCurRaw(raw);
    tinyxml2::XMLElement *element = Save();
    EXPECT_STREQ(element->FirstAttribute()->Name(), "CurRawID");
    EXPECT_EQ(element->IntAttribute("CurRawID"), raw->GetRawID());
    Ccm()->GetCalibData().ClearCurRaw();
    ASSERT_TRUE(Ccm()->LoadFromXml(element));
    EXPECT_EQ(Ccm()->GetCalibData().GetCurRaw(), raw);
    // An identifier that is a proper number but belongs to no listed RAW is no error: the load
    // succeeds and leaves no current RAW.
    element->SetAttribute("CurRawID", raw->GetRawID() + 40);
    Ccm()->GetCalibData().ClearCurRaw();
    ASSERT_TRUE(Ccm()->LoadFromXml(element));
    EXPECT_EQ(Ccm()->GetCalibData().GetCurRaw(), nullptr);
}

// The fixed-point and hex forms are derived from the matrix here, so the three stay in step. The
// function returns void because ASSERT_TRUE needs that; a failure leaves this helper but not the
// calling test.
void SetMatrix(CCMCalibParam &p, const double m[9])
{
    std::copy(m, m + 9, p.ccm);
    p.useManualCcm = false;
    ASSERT_TRUE(CCMCalibData::FixedMatrix(p.ccm, p.ccmFixed, p.ccmFixedHex));
}

// This is the text as it stands on disk, with CRLF line ends. The fixed values are the doubles
// times 256: -0.3 gives -76.8, so -77, which in sign and magnitude is 0x804d. Each fixed row sums
// to 256, for example 384 - 77 - 51.
const char kCurrentText[] = "/*double CCM */\r\n"
                            "1.500,  -0.300,  -0.200,\r\n"
                            "-0.250,  1.400,  -0.150,\r\n"
                            "0.000,  -0.500,  1.500,\r\n"
                            "\r\n/*Fix CCM (Decimal) */\r\n"
                            "384,  -77,  -51,\r\n"
                            "-64,  358,  -38,\r\n"
                            "0,  -128,  384,\r\n"
                            "\r\n/*Fix CCM (Hex-decimal) */\r\n"
                            "0x0180,  0x804d,  0x8033,\r\n"
                            "0x8040,  0x0166,  0x8026,\r\n"
                            "0x0000,  0x8080,  0x0180,\r\n";

TEST_F(CcmManagerTest, TheCurrentExportWritesBothBitmapsAndTheCcmText)
{
    const double m[9] = {1.5, -0.3, -0.2, -0.25, 1.4, -0.15, 0.0, -0.5, 1.5};
    SetMatrix(Param(), m);
    // In memory the text has bare line feeds; the carriage returns appear in the file.
    EXPECT_EQ(Ccm()->CCMText(), QString::fromLatin1(kCurrentText).remove(QLatin1Char('\r')));

    TbxCalibRGBBuffer &shared = TbxCalibManager::GetInstance()->m_preview;
    ASSERT_TRUE(shared.Create(6, 4, 32));
    // Each pixel gets its own colour, so an image saved upside down, mirrored or shifted would not
    // match.
    for (int i = 0; i < 24; ++i)
        shared.SetRgbAt(i, quint8(i * 10), quint8(255 - i), quint8(7 * i));
    ASSERT_TRUE(Ccm()->GetCalibData().SetCurRaw(nullptr));
    const std::vector<double> &srgb = CCMGammaTables::Table(CCMGammaTables::Srgb);
    // The corrected image is made from the gamma table, the gains and the matrix, so these are set
    // before MakeCorrectedImage is called.
    ASSERT_TRUE(Ccm()->GetCalibData().SetISPGammaTable(0, srgb.data(), int(srgb.size())));
    Param().dGain = 1024;
    std::fill(Param().wbGain, Param().wbGain + 4, 1.0);
    ASSERT_TRUE(Ccm()->GetCalibData().MakeCorrectedImage());

    // The corrected bitmap cannot be written into a missing folder.
    EXPECT_FALSE(Ccm()->ExportCurrent(work.FilePath(QStringLiteral("missing"))));
    EXPECT_EQ(Ccm()->GetLastError(), QStringLiteral("Failed to save the source image bitmap."));

    ASSERT_TRUE(Ccm()->ExportCurrent(work.Path())) << Ccm()->GetLastError().toStdString();
    const QStringList texts = QDir(work.Path()).entryList({QStringLiteral("CCMCalib_Cor_*.txt")});
    ASSERT_EQ(texts.size(), 1);
    // The prefix "CCMCalib_Cor_" is 13 characters long and the 14 after it are the stamp. The two
    // bitmaps of the same export are found by that stamp.
    const QString stamp = texts[0].mid(13, 14);
    QFile text(work.FilePath(texts[0]));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the CRLF line ends are compared as they were
    // written.
    EXPECT_EQ(text.readAll(), QByteArray(kCurrentText));
    const QImage source(CCMCalibManager::SourceImagePath(work.Path(), stamp));
    const QImage corrected(CCMCalibManager::CorrectedImagePath(work.Path(), stamp));
    ASSERT_EQ(source.size(), QSize(6, 4));
    ASSERT_EQ(corrected.size(), QSize(6, 4));
    for (int i = 0; i < 24; ++i) {
        // The mask drops the alpha byte, which the bitmap need not keep. The index i runs along
        // the rows: i = 8 is column 2 of row 1.
        EXPECT_EQ(source.pixel(i % 6, i / 6) & 0xFFFFFF, shared.GetPixel(i % 6, i / 6) & 0xFFFFFF) << i;
        EXPECT_EQ(corrected.pixel(i % 6, i / 6) & 0xFFFFFF,
                  Ccm()->GetCalibData().GetCorrectedBuffer().GetPixel(i % 6, i / 6) & 0xFFFFFF)
            << i;
    }
}

TEST_F(CcmManagerTest, TheTextOfAllSetsCarriesEachSetAndTheCurrentManualMatrix)
{
    // With no result sets the export still succeeds and leaves an empty file.
    ASSERT_TRUE(Ccm()->ExportAllText(work.Path(), QStringLiteral("1")));
    QFile empty(CCMCalibManager::CorrectedTextPath(work.Path(), QStringLiteral("1")));
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_TRUE(empty.readAll().isEmpty());

    const double first[9] = {1.5, -0.3, -0.2, -0.25, 1.4, -0.15, 0.0, -0.5, 1.5};
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // A set keeps the matrix that was current when it was added. The first set must therefore be
    // added before the identity replaces the matrix.
    SetMatrix(Param(), first);
    ccmkit::AddSet(nullptr, 0, 6500);
    SetMatrix(Param(), identity);
    ccmkit::AddSet(nullptr, 1, 5000, false);
    Param().useManualCcm = true;
    const double manual[9] = {1.2, -0.1, -0.1, 0, 1, 0, 0, 0, 1};
    std::copy(manual, manual + 9, Param().manualCcm);
    // The manual matrix was copied in directly, so its fixed-point form has to be calculated
    // before the text can show it.
    ASSERT_TRUE(Ccm()->GetCalibData().CalcFixedCCM());

    // A set's heading is written differently from that of the current export, in capital and
    // spacing; the rest of the text is the same.
    const QString set1 = QString::fromLatin1(kCurrentText).remove(QLatin1Char('\r')).replace(
        QStringLiteral("/*double CCM */"), QStringLiteral("/* Double CCM */"));
    // 1.2 * 256 = 307.2 rounds to 307, and with two values of -26 the row would sum to 255. The
    // missing step goes to the first value, 308, so that the row sums to 256.
    const QString manualText = QStringLiteral("\n/*Manual double CCM */\n1.200,  -0.100,  -0.100,\n0.000,  1.000,  0.000,\n"
                                              "0.000,  0.000,  1.000,\n\n/*Manual Fix CCM (Decimal) */\n308,  -26,  -26,\n"
                                              "0,  256,  0,\n0,  0,  256,\n\n/*Manual Fix CCM (Hex-decimal) */\n"
                                              "0x0134,  0x801a,  0x801a,\n0x0000,  0x0100,  0x0000,\n0x0000,  0x0000,  0x0100,\n");
    const QString text = Ccm()->AllUnitsText();
    // The manual matrix comes from the current data, not from the set: it follows the first set
    // although it was typed after that set was added. The second set, with the identity, comes
    // next and is followed by it too.
    EXPECT_TRUE(text.startsWith(set1 + manualText + QStringLiteral("\n\n/* Double CCM */\n1.000,  0.000,  0.000,\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(manualText + QStringLiteral("\n\n")));

    EXPECT_FALSE(Ccm()->ExportAllText(work.FilePath(QStringLiteral("missing")), QStringLiteral("2")));
    EXPECT_EQ(Ccm()->GetLastError(), QStringLiteral("Failed to write the CCM text file!"));
}

TEST_F(CcmManagerTest, ARemovedRawTakesItsSetsWithItAlsoWithoutAPage)
{
    // These RAWs are not handed to the RAW list, so the test owns them. RemoveRaw drops the sets
    // and references but does not delete the RAW, which is done at the end.
    auto *raw = new TbxCalibRaw();
    auto *other = new TbxCalibRaw();
    // The sets of the removed RAW lie on both sides of the one that must stay, so a removal that
    // skips an element after erasing would be caught.
    ccmkit::AddSet(raw, 0, 6500);
    CCMCalibUnit *kept = ccmkit::AddSet(other, 1, 5000);
    ccmkit::AddSet(raw, 2, 4000);
    Ccm()->GetCalibData().SetCurRaw(raw);
    Ccm()->GetCalibData().SetCorrected(true);
    QSignalSpy dropped(Ccm(), SIGNAL(SignalCcmDropRaw()));
    QSignalSpy removed(Ccm(), SIGNAL(SignalCcmRemoveUnit(int)));
    Ccm()->RemoveRaw(raw);
    // The drop signal comes once for the RAW, the removal signal once for each of its sets.
    EXPECT_EQ(dropped.count(), 1);
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(removed[0][0].toInt(), 0);
    // The second set was at index 2, but it has moved to 1 since the first was erased. A listener
    // must handle the signals one by one, in order.
    EXPECT_EQ(removed[1][0].toInt(), 1) << "the index at the time";
    ASSERT_EQ(Ccm()->UnitCount(), 1);
    EXPECT_EQ(Ccm()->GetUnit(0), kept);
    EXPECT_EQ(Ccm()->GetCalibData().GetCurRaw(), nullptr);
    // The corrected state belonged to the removed RAW's picture and goes with it.
    EXPECT_FALSE(Ccm()->GetCalibData().IsCorrected());
    delete raw;
    delete other;
}

TEST_F(CcmManagerTest, ResultSetsAreAddressedByIndexOnly)
{
    ccmkit::AddSet(nullptr, 0, 6500, false);
    // An index outside the list, above or below, gives a null pointer, so a caller can test the
    // result instead of the count.
    EXPECT_EQ(Ccm()->GetUnit(1), nullptr);
    EXPECT_EQ(Ccm()->GetUnit(-1), nullptr);
    EXPECT_TRUE(Ccm()->SetUnitSelected(0, true));
    EXPECT_TRUE(Ccm()->GetUnit(0)->IsSelected());
    // True does not mean that a set was selected: an index beyond the list gives it too.
    EXPECT_TRUE(Ccm()->SetUnitSelected(5, true));
    Ccm()->RemoveUnit(3);
    EXPECT_EQ(Ccm()->UnitCount(), 1);
    // The set was recorded with a hue correction of 0. Loading it overwrites the 0.5, which shows
    // that a set carries the settings as well as the matrix.
    Param().hueCorr = 0.5;
    Ccm()->LoadUnitData(Ccm()->GetUnit(0));
    EXPECT_EQ(Param().hueCorr, 0.0);
    // For a file that cannot be loaded the last error is the bare path, without any sentence
    // around it.
    EXPECT_EQ(Ccm()->LoadImage(work.FilePath(QStringLiteral("none.bmp"))), nullptr);
    EXPECT_EQ(Ccm()->GetLastError(), work.FilePath(QStringLiteral("none.bmp")));
}

} // namespace
