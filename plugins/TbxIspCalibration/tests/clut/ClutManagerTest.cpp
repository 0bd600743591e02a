// The colour LUT manager's own state: images and their suffixes, settings and their limits,
// the built-in gamma curves, the project round trip and the source RAW record.

#include "ClutTestKit.h"

#include "clut/CLUTCalibManager.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "TestLog.h"
#include "WorkFolder.h"

#include <tinyxml2.h>

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

CLUTCalibManager *Clut()
{
    return CLUTCalibManager::GetInstance();
}

class ClutManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { clutkit::ResetClut(); }

    QString WriteImage(const QString &name, const QColor &colour = Qt::darkCyan)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = work.FilePath(name);
        EXPECT_TRUE(image.save(path, name.endsWith(QStringLiteral("BMP"), Qt::CaseInsensitive) ? "BMP" : "PNG"));
        return path;
    }

    WorkFolder work;
    QTemporaryDir tables;
};

TEST_F(ClutManagerTest, ImagesKeepTheirSuffixNameAndPath)
{
    const QString bmp = WriteImage(QStringLiteral("target.BMP"));
    ASSERT_TRUE(Clut()->LoadTargetImage(bmp));
    EXPECT_EQ(Clut()->GetTargetSuffix(), QStringLiteral("bmp"));
    EXPECT_EQ(Clut()->GetTargetFileName(), QStringLiteral("target.BMP"));
    EXPECT_EQ(Clut()->GetTarImagePath(), bmp);
    EXPECT_FALSE(Clut()->GetTargetImage().isNull());

    const QString png = WriteImage(QStringLiteral("source.png"));
    ASSERT_TRUE(Clut()->LoadSourceImage(png));
    EXPECT_EQ(Clut()->GetSourceSuffix(), QStringLiteral("jpg"));
    EXPECT_EQ(Clut()->GetSourceFileName(), QStringLiteral("source.png"));
    EXPECT_EQ(Clut()->GetSrcImagePath(), png);

    // A path without a folder loads the image but is refused.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.Path()));
    EXPECT_FALSE(Clut()->LoadSourceImage(QStringLiteral("source.png")));
    QDir::setCurrent(before);
    EXPECT_EQ(Clut()->GetLastError(), QStringLiteral("File path invalid.source.png"));
    EXPECT_FALSE(Clut()->GetSourceImage().isNull());
    EXPECT_EQ(Clut()->GetSrcImagePath(), png);

    const QString missing = work.FilePath(QStringLiteral("missing.jpg"));
    EXPECT_FALSE(Clut()->LoadTargetImage(missing));
    EXPECT_EQ(Clut()->GetLastError(),
              QStringLiteral("Failed to open the input file '%1'. Maybe this file is invalid,or used by another "
                             "application.").arg(missing));
    EXPECT_TRUE(Clut()->GetTargetImage().isNull()) << "a failed load leaves no image";
    EXPECT_FALSE(Clut()->LoadSourceImage(missing));
    EXPECT_EQ(Clut()->GetLastError(),
              QStringLiteral("Failed to open the input file '%1'. Maybe this file is invalid, or used by another "
                             "application.").arg(missing));
}

TEST_F(ClutManagerTest, SettingsKeepTheirLimitsByChip)
{
    Clut()->SetSmoothness(40);
    EXPECT_DOUBLE_EQ(Clut()->GetSmoothness(), 40.0);

    struct Case {
        const char *chip;
        int mode, expectedMode;
    };
    const Case cases[] = {{"KV530", 0, 1}, {"KV530", 2, 1}, {"KV520", 5, 1}, {"KV520", -3, 0}, {"CHIP2", 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chip);
        ASSERT_TRUE(clutkit::LoadTable(tables.path(), {QString::fromLatin1(c.chip)}));
        Clut()->SetMode(c.mode);
        Clut()->ClampSettings();
        EXPECT_EQ(Clut()->GetMode(), c.expectedMode);
    }
    Clut()->SetColorSpace(4);
    Clut()->SetIspGamma(-1);
    Clut()->SetTargetGamma(9);
    Clut()->ClampSettings();
    EXPECT_EQ(Clut()->GetColorSpace(), 1);
    EXPECT_EQ(Clut()->GetIspGamma(), 0);
    EXPECT_EQ(Clut()->GetTargetGamma(), 2);
}

TEST_F(ClutManagerTest, BuiltInGammaCurvesAndCustomTables)
{
    ClutGammaTable &isp = Clut()->GetIspGammaTable();
    Clut()->SetIspGamma(0);
    Clut()->LoadIspGammaPreset();
    EXPECT_EQ(isp.count, 1025u);
    EXPECT_DOUBLE_EQ(isp.values[0], 0.0);
    EXPECT_DOUBLE_EQ(isp.values[1024], 1.0);
    EXPECT_DOUBLE_EQ(isp.values[512], 0.73536);
    EXPECT_DOUBLE_EQ(isp.values[1], 0.01262); // 12.92 / 1024, five decimals
    Clut()->SetIspGamma(1);
    Clut()->LoadIspGammaPreset();
    EXPECT_DOUBLE_EQ(isp.values[1], 0.00439453);
    EXPECT_DOUBLE_EQ(isp.values[1024], 1.0);

    const double custom[3] = {0.0, 0.5, 1.0};
    Clut()->SetIspGammaTable(custom, 3);
    Clut()->SetIspGamma(2);
    Clut()->LoadIspGammaPreset();
    EXPECT_EQ(isp.count, 3u);
    EXPECT_DOUBLE_EQ(isp.values[1], 0.5) << "the custom choice leaves the table";
    Clut()->SetIspGammaTable(custom, 2000);
    EXPECT_EQ(isp.count, 3u) << "a copy beyond the table is refused";
    EXPECT_TRUE(Clut()->CopyIspGammaToTarget());
    EXPECT_EQ(Clut()->GetTargetGammaTable().count, 3u);
    EXPECT_DOUBLE_EQ(Clut()->GetTargetGammaTable().values[1], 0.5);
}

TEST_F(ClutManagerTest, ResetRestoresTheDefaultsButKeepsImagesAndLut)
{
    ASSERT_TRUE(Clut()->LoadSourceImage(WriteImage(QStringLiteral("source.png"))));
    Clut()->SetHue(12);
    Clut()->SetSaturation(1.4);
    Clut()->SetCcm(1, 1, 300);
    Clut()->SetCsc(0, 2, 9.0);
    Clut()->GetSourceRegions().push_back(QRect(1, 2, 3, 4));
    Clut()->AppendColorPair(std::make_unique<CLUTRgbItem>());
    Clut()->GetLut17().red_gain = 512;
    Clut()->Reset();
    EXPECT_EQ(Clut()->GetHue(), 0);
    EXPECT_DOUBLE_EQ(Clut()->GetSaturation(), 1.0);
    EXPECT_DOUBLE_EQ(Clut()->GetSmoothness(), 30.0);
    EXPECT_EQ(Clut()->GetCcm(1, 1), 256);
    EXPECT_DOUBLE_EQ(Clut()->GetCsc(0, 2), 1.402);
    EXPECT_DOUBLE_EQ(Clut()->GetCsc(1, 1), -0.34414);
    EXPECT_TRUE(Clut()->GetSourceRegions().empty());
    EXPECT_EQ(Clut()->ColorPairCount(), 0);
    EXPECT_FALSE(Clut()->GetSourceImage().isNull());
    EXPECT_EQ(Clut()->GetLut17().red_gain, 512);
}

// A project's values are kept in range after reading; the RAW it names is the source RAW,
// and its regions are read only while no source RAW is set.
TEST_F(ClutManagerTest, TheProjectRoundTripKeepsValuesInRange)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement *element = document.NewElement("CLUT");
    document.InsertEndChild(element);
    Clut()->SetCcm(0, 0, 300);
    Clut()->SetMode(2);
    Clut()->SaveToXml(element);
    EXPECT_STREQ(element->Attribute("CCMMatrix"), "300;0;0;0;256;0;0;0;256");
    EXPECT_STREQ(element->Attribute("Mode"), "2");
    EXPECT_EQ(element->Attribute("CurRawID"), nullptr);
    ASSERT_NE(element->FirstChildElement("Color24ROIView1"), nullptr);
    ASSERT_NE(element->FirstChildElement("Color140ROIView2"), nullptr);

    element->SetAttribute("CCMMatrix", "300;0;0;0;70000;0;0;0;-5");
    element->SetAttribute("Smoothness", "-5");
    element->SetAttribute("ColorSpace", "7");
    Clut()->Reset();
    QSignalSpy finished(Clut(), SIGNAL(LoadXmlConfigFinish()));
    DrainLog();
    ASSERT_TRUE(Clut()->LoadFromXml(element));
    EXPECT_EQ(finished.count(), 1);
    // Each value limited is noted with the attribute, the value given and the value used.
    EXPECT_EQ(DrainLog().join(QString()).toStdString(), "The project's CLUT ColorSpace 7 is limited to 1.\n"
                                                        "The project's CLUT Smoothness -5 is limited to 1.\n"
                                                        "The project's CLUT CCMMatrix[4] 70000 is limited to 65535.\n"
                                                        "The project's CLUT CCMMatrix[8] -5 is limited to 0.\n");
    EXPECT_EQ(Clut()->GetCcm(0, 0), 300);
    EXPECT_EQ(Clut()->GetCcm(1, 1), 65535);
    EXPECT_EQ(Clut()->GetCcm(2, 2), 0);
    EXPECT_DOUBLE_EQ(Clut()->GetSmoothness(), 1.0) << "a negative smoothness never reaches the fit";
    EXPECT_EQ(Clut()->GetColorSpace(), 1);
    EXPECT_EQ(Clut()->GetMode(), 2);
    element->SetAttribute("Smoothness", "250");
    element->SetAttribute("Mode", "-4");
    ASSERT_TRUE(Clut()->LoadFromXml(element));
    EXPECT_DOUBLE_EQ(Clut()->GetSmoothness(), 100.0);
    EXPECT_EQ(Clut()->GetMode(), 1);
    EXPECT_EQ(Clut()->GetIspGammaTable().count, 1025u) << "the built-in curves are loaded";

    // Target regions of a project: read with a target image and no source RAW.
    ASSERT_TRUE(Clut()->LoadTargetImage(WriteImage(QStringLiteral("target.png"))));
    CALIB_ROI_S stored;
    stored.set = true;
    stored.rect[0] = QRect(4, 6, 10, 8);
    stored.enabled[0] = true;
    tinyxml2::XMLElement *roi = element->FirstChildElement("Color24ROIView2");
    CTextDataStorage::SaveRoiToXml(&stored, roi, true);
    ASSERT_TRUE(Clut()->LoadFromXml(element));
    EXPECT_TRUE(Clut()->GetRoi(true).set);
    EXPECT_EQ(Clut()->GetRoi(true).rect[0], QRect(4, 6, 10, 8));

    // With a RAW named by CurRawID the regions are skipped.
    auto *raw = new TbxCalibRaw();
    raw->SetRawID(41);
    TbxCalibManager::GetInstance()->m_raws.append(raw);
    element->SetAttribute("CurRawID", 41);
    Clut()->GetRoi(true) = CALIB_ROI_S();
    ASSERT_TRUE(Clut()->LoadFromXml(element));
    EXPECT_EQ(Clut()->GetCalibData().GetRaw(), raw);
    EXPECT_FALSE(Clut()->GetRoi(true).set);
    tinyxml2::XMLElement *saved = document.NewElement("CLUT");
    Clut()->SaveToXml(saved);
    EXPECT_STREQ(saved->Attribute("CurRawID"), "41");

    element->DeleteAttribute("CurRawID");
    ASSERT_TRUE(Clut()->LoadFromXml(element));
    EXPECT_EQ(Clut()->GetCalibData().GetRaw(), nullptr);
}

TEST_F(ClutManagerTest, ProjectNumbersThatAreNoneFailTheLoadAndChangeNothing)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement *element = document.NewElement("CLUT");
    document.InsertEndChild(element);
    Clut()->SaveToXml(element);
    element->SetAttribute("Mode", "2");
    auto *raw = new TbxCalibRaw();
    raw->SetRawID(41);
    TbxCalibManager::GetInstance()->m_raws.append(raw);
    const char *const bad[] = {"abc", "nan", "inf", "1e999", "12abc", "0x", "1,5", "-1"};
    QSignalSpy finished(Clut(), SIGNAL(LoadXmlConfigFinish()));
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        for (const bool matrix : {true, false}) {
            tinyxml2::XMLDocument copy;
            copy.InsertEndChild(element->DeepClone(&copy));
            tinyxml2::XMLElement *changed = copy.FirstChildElement();
            if (matrix)
                changed->SetAttribute("CCMMatrix", (QByteArray("300;0;") + text + ";0;256;0;0;0;256").constData());
            else
                changed->SetAttribute("CurRawID", text);
            Clut()->SetCcm(0, 0, 7);
            Clut()->SetMode(1);
            Clut()->GetCalibData().SetRaw(raw);
            const bool loaded = Clut()->LoadFromXml(changed);
            if (matrix && QByteArray(text) == "-1") {
                // A number below the matrix range is held within it.
                EXPECT_TRUE(loaded);
                EXPECT_EQ(Clut()->GetCcm(0, 2), 0);
                continue;
            }
            ASSERT_FALSE(loaded);
            const QString field = matrix ? QStringLiteral("CLUT/CCMMatrix[2]") : QStringLiteral("CLUT/CurRawID");
            EXPECT_TRUE(Clut()->GetLoadError().startsWith(QStringLiteral("%1: \"%2\" is not").arg(field, QLatin1String(text))))
                << qPrintable(Clut()->GetLoadError());
            EXPECT_EQ(Clut()->GetCcm(0, 0), 7);
            EXPECT_EQ(Clut()->GetMode(), 1);
            EXPECT_EQ(Clut()->GetCalibData().GetRaw(), raw);
        }
    }
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ClutManagerTest, TheSourceRawRecordKeepsItsPreviewAndRegions)
{
    CLUTSrcRawInfo &record = Clut()->GetCalibData();
    EXPECT_FALSE(record.MakePreview());
    EXPECT_TRUE(record.GetPreview()->isNull());
    EXPECT_NE(record.GetRoi(true), record.GetRoi(false));
    record.GetRoi(true)->rect[3] = QRect(1, 1, 5, 5);
    EXPECT_TRUE(record.GetRoi(false)->rect[3].isNull());

    synthcap::Capture capture;
    TbxCalibRaw *raw = clutkit::PrepareChart(work.Path(), true, capture);
    ASSERT_TRUE(raw);
    ASSERT_TRUE(record.MakePreview());
    EXPECT_EQ(record.GetPreview()->format(), QImage::Format_RGB32);
    EXPECT_EQ(record.GetPreview()->width(), 240);
    record.ClearRaw();
    EXPECT_FALSE(record.GetPreview()->isNull()) << "the last preview stays";
    EXPECT_FALSE(record.MakePreview());

    // A rendering that fails leaves no image over released pixels.
    record.SetRaw(raw);
    TbxCalibManager::GetInstance()->m_rawOptions.bits = 7;
    EXPECT_FALSE(record.MakePreview());
    EXPECT_TRUE(record.GetPreview()->isNull());
}

TEST_F(ClutManagerTest, CopiedTablesMustCoverTheRecord)
{
    using Table = CLUTCalibManager::LutTable;
    const Table full(17, std::vector<std::vector<int>>(17, std::vector<int>(17, 5)));
    Table b = full, c = full;
    b[16][16][16] = 6;
    c[0][0][0] = 7;
    clut_calibrate_17v1 record{};
    CLUTCalibManager::CopyLutTables17(record, full, b, c);
    EXPECT_EQ(record.red_lut[16][16][16], 5);
    EXPECT_EQ(record.green_lut[16][16][16], 6);
    EXPECT_EQ(record.blue_lut[0][0][0], 7);
    Table shortTable = full;
    shortTable[16][16].pop_back();
    EXPECT_THROW(CLUTCalibManager::CopyLutTables17(record, full, shortTable, full), std::out_of_range);
    clut_calibrate_27v1 big{};
    EXPECT_THROW(CLUTCalibManager::CopyLutTables27(big, full, full, full), std::out_of_range);
}

TEST_F(ClutManagerTest, ImportedUnitsAndRemovedRaws)
{
    EXPECT_EQ(Clut()->ImportUnit(work.FilePath(QStringLiteral("none.png"))), nullptr);
    EXPECT_TRUE(Clut()->GetLastError().startsWith(QStringLiteral("Failed to import file '")));
    ClutImageUnit *unit = Clut()->ImportUnit(WriteImage(QStringLiteral("unit.png")));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Clut()->GetUnit(0), unit);
    Clut()->RemoveUnit(3);
    EXPECT_EQ(Clut()->GetUnit(0), unit);
    Clut()->RemoveUnit(0);
    EXPECT_EQ(Clut()->GetUnit(0), nullptr);

    TbxCalibRaw raw;
    QSignalSpy removed(Clut(), SIGNAL(SignalClutRemoveUnit(TbxCalibRaw &)));
    Clut()->RemoveRaw(&raw);
    EXPECT_EQ(removed.count(), 1);
}

} // namespace
