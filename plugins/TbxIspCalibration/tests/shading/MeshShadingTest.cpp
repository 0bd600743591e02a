// The mesh shading page and manager: imports, calibration of rendered flat fields, setter
// limits, the project text, the exports against layouts written out here, and board writes
// against the emulated board over TCP.

#include "ShadingTestKit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/TbxMLSCCalibDlg.h"
#include "shading/TbxMLSCCalibManager.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TestWait.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using shadingkit::AddRaw;

TbxMLSCCalibManager *Mesh()
{
    return TbxMLSCCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

QString Edit(QWidget *page, const char *name)
{
    return page->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
}

void TypeInto(QWidget *page, const char *name, const QString &text)
{
    QLineEdit *edit = page->findChild<QLineEdit *>(QString::fromLatin1(name));
    edit->setText(text);
    emit edit->editingFinished();
}

void Click(QWidget *page, const char *name)
{
    page->findChild<QPushButton *>(QString::fromLatin1(name))->click();
}

void ClickCell(QWidget *page, int row, int column)
{
    QMetaObject::invokeMethod(page, "on_tableWidget_cellClicked", Q_ARG(int, row), Q_ARG(int, column));
}

class MeshShadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        page = std::make_unique<TbxMLSCCalibDlg>();
        ASSERT_TRUE(page->Init());
        table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    }

    void TearDown() override
    {
        page.reset();
        shadingkit::ResetAll();
    }

    // A unit whose table is filled with a pattern that tells every entry apart.
    MLSCCalibUnit *PatternUnit(TbxCalibRaw *raw, int seed)
    {
        MLSCCalibUnit *unit = Mesh()->AddUnit(raw);
        EXPECT_TRUE(unit && unit->CreateBuffer());
        mlsc_calib_table &t = unit->GetTable();
        t.mesh_scale = quint8(seed);
        for (int i = 0; i < 16; ++i) {
            t.x_grid_width[i] = quint16(seed * 100 + i);
            t.y_grid_width[i] = quint16(seed * 100 + 50 + i);
        }
        for (int i = 0; i < 1089; ++i) {
            t.r_gain[i] = quint16(seed * 1000 + i);
            t.gr_gain[i] = quint16(seed * 1000 + 2000 + i);
            t.gb_gain[i] = quint16(seed * 1000 + 4000 + i);
            t.b_gain[i] = quint16(seed * 1000 + 6000 + i);
        }
        for (int i = 0; i < 129; ++i) {
            t.bnr_r_gain[i] = quint16(seed * 10 + i);
            t.bnr_gr_gain[i] = quint16(seed * 10 + 200 + i);
            t.bnr_gb_gain[i] = quint16(seed * 10 + 400 + i);
            t.bnr_b_gain[i] = quint16(seed * 10 + 600 + i);
        }
        unit->SetCalibrated(true);
        return unit;
    }

    TbxCalibRaw *SmallFlat(const char *name)
    {
        synthcap::SceneSpec spec = shadingkit::Flat(320, 240).Spec();
        spec.name = name;
        return AddRaw(spec, raws.path());
    }

    WorkFolder work;
    QTemporaryDir raws;
    std::unique_ptr<TbxMLSCCalibDlg> page;
    QTableWidget *table = nullptr;
};

TEST_F(MeshShadingTest, ImportsCalibratesFlatFieldsFlatAndKeepsTheLastFrame)
{
    DialogAnswers answers;
    const shadingtest::FlatScene sceneA = shadingkit::Flat(1920, 1080, 1, -40.0);
    const shadingtest::FlatScene sceneB = shadingkit::Flat(1920, 1080, 1, 60.0);
    synthcap::SceneSpec a = sceneA.Spec();
    a.name = "flat_a";
    synthcap::SceneSpec b = sceneB.Spec();
    b.name = "flat_b";
    synthcap::SceneSpec chart = sceneA.Spec();
    chart.name = "chart_c";
    ASSERT_TRUE(AddRaw(a, raws.path()));
    ASSERT_TRUE(AddRaw(chart, raws.path(), TbxCalibRaw::SCENE_CHART24));
    ASSERT_TRUE(AddRaw(b, raws.path()));
    shadingkit::UseBlackLevels(sceneA);

    Click(page.get(), "btnImportRaw");
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: The RAW data 'chart_c' is not marked as Flat Field scene, "
                                               "it cannot be imported."}));
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("flat_b"));
    EXPECT_EQ(Mesh()->GetCurrentUnit(), Mesh()->GetUnit(1));
    EXPECT_EQ(QStringList({Edit(page.get(), "edCenterX"), Edit(page.get(), "edCenterY"), Edit(page.get(), "edRadius")}),
              QStringList({"960", "540", "540"}));
    EXPECT_EQ(page->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->currentIndex(), 0);

    Click(page.get(), "btnImportRaw");
    EXPECT_EQ(answers.Messages().mid(1),
              QStringList({"Warning: 'flat_a' is already imported.",
                           "Warning: The RAW data 'chart_c' is not marked as Flat Field scene, it cannot be imported.",
                           "Warning: 'flat_b' is already imported.",
                           "Warning: No RAW data was imported."}));
    EXPECT_EQ(table->rowCount(), 2);

    Click(page.get(), "btnCalibrate");
    EXPECT_EQ(Raws()->GetBusyCount(), 1);
    EXPECT_FALSE(page->findChild<QPushButton *>(QStringLiteral("btnCalibrate"))->isEnabled());
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 6; }, 60000));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: The MLSC is calibrated successfully."));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    EXPECT_EQ(page->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->currentIndex(), 1);

    const shadingtest::FlatScene *scenes[2] = {&sceneA, &sceneB};
    for (int u = 0; u < 2; ++u) {
        SCOPED_TRACE(u);
        const MLSCCalibUnit *unit = Mesh()->GetUnit(u);
        ASSERT_TRUE(unit->IsCalibrated());
        const TbxCalibRawBuffer &corrected = unit->GetCorrectedBuffer();
        ASSERT_EQ(corrected.GetWidth(), 1920);
        std::vector<std::uint16_t> frame(size_t(1920) * 1080);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = std::uint16_t(corrected.GetSampleAt(qint64(i)));
        const synthcap::Capture capture = scenes[u]->Render();
        const int cellCols = 960;
        const int cellRows = 540;
        const int ringX = unit->GetTable().x_grid_width[0];
        const int ringY = unit->GetTable().y_grid_width[0];
        ASSERT_GT(ringX, 0);
        const int block = 30;
        for (int c = 0; c < 4; ++c) {
            const int cx = cellCols / 2 - block / 2;
            const int cy = cellRows / 2 - block / 2;
            const double centre = shadingtest::BlockMean(frame, capture.truth, c, cx, cy, cx + block, cy + block);
            for (int y0 = ringY; y0 + block <= cellRows - ringY; y0 += block) {
                for (int x0 = ringX; x0 + block <= cellCols - ringX; x0 += block) {
                    const double mean = shadingtest::BlockMean(frame, capture.truth, c, x0, y0, x0 + block, y0 + block);
                    ASSERT_NEAR(mean / centre, 1.0, 0.01) << "channel " << c << " cell " << x0 << "," << y0;
                }
            }
        }
    }

    // The working file holds the last unit's corrected frame.
    QFile last(work.FilePath(QStringLiteral("mlsc_calibed.raw")));
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    const TbxCalibRawBuffer &corrected = Mesh()->GetUnit(1)->GetCorrectedBuffer();
    EXPECT_EQ(last.readAll(), QByteArray(reinterpret_cast<const char *>(corrected.GetData()), corrected.GetSize()));
}

TEST_F(MeshShadingTest, SettersAndTheScaleEditKeepTheirLimits)
{
    Raws()->m_rawOptions.width = 1920;
    Raws()->m_rawOptions.height = 1080;
    struct Case {
        const char *edit;
        const char *typed;
        const char *shown;
    };
    // The fisheye edits take their limits from the manager, the scale edit stops at 7.
    const Case cases[] = {
        {"edCenterX", "100", "480"}, {"edCenterX", "5000", "1280"}, {"edCenterX", "700", "700"},
        {"edCenterY", "100", "240"}, {"edCenterY", "5000", "720"},  {"edRadius", "5000", "4608"},
        {"edRadius", "100", "480"},  {"edMeshScale", "12", "7"},    {"edMeshScale", "-3", "0"},
        {"edMeshScale", "x", "0"},   {"edMeshScale", "5", "5"},
    };
    for (const Case &c : cases) {
        TypeInto(page.get(), c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(Edit(page.get(), c.edit), QString::fromLatin1(c.shown)) << c.edit << " " << c.typed;
    }
    Mesh()->SetMeshScale(9);
    EXPECT_EQ(Mesh()->GetMeshScale(), 8);
    Mesh()->SetMeshScale(-1);
    EXPECT_EQ(Mesh()->GetMeshScale(), 0);
}

TEST_F(MeshShadingTest, TheProjectKeepsUnitsAndTheCurrentOne)
{
    TbxCalibRaw *r[3] = {SmallFlat("m4"), SmallFlat("m7"), SmallFlat("m9")};
    const int ids[3] = {4, 7, 9};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(r[i]);
        r[i]->SetRawID(ids[i]);
        ASSERT_TRUE(Mesh()->AddUnit(r[i]));
    }
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement *element = doc.NewElement("MLSC");
    doc.InsertEndChild(element);
    Mesh()->SetCurrentUnit(Mesh()->GetUnit(1));
    Raws()->m_rawOptions.width = 1920;
    Mesh()->SetCenterX(700);
    Mesh()->SaveToXml(element);
    EXPECT_STREQ(element->Attribute("RawIDs"), "4,7,9,7");
    EXPECT_STREQ(element->Attribute("CenterX"), "700");
    Mesh()->ClearCurrentUnit();
    Mesh()->SaveToXml(element);
    EXPECT_STREQ(element->Attribute("RawIDs"), "4,7,9,");

    struct Case {
        const char *text;
        QStringList names;
        const char *current;
    };
    const Case cases[] = {
        {"4,7,9,7", {"m4", "m7", "m9"}, "m7"},
        {"3,4,9,9", {"m4", "m9"}, "m9"},
        {"9,4,", {"m9", "m4"}, ""},
        {"4,4,4", {"m4"}, "m4"},
    };
    QSignalSpy loaded(Mesh(), SIGNAL(LoadXmlConfigFinish()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        element->SetAttribute("RawIDs", c.text);
        element->SetAttribute("CenterX", "5000");
        ASSERT_TRUE(Mesh()->LoadFromXml(element));
        QStringList names;
        for (const MLSCCalibUnit *unit : Mesh()->GetUnits()) {
            names << unit->GetRawName();
            EXPECT_FALSE(unit->IsCalibrated());
        }
        EXPECT_EQ(names, c.names);
        const MLSCCalibUnit *current = Mesh()->GetCurrentUnit();
        EXPECT_EQ(current ? current->GetRawName() : QString(), QString::fromLatin1(c.current));
        EXPECT_EQ(Mesh()->GetCenterX(), 1280u);
        EXPECT_EQ(table->rowCount(), c.names.size());
    }
    EXPECT_EQ(loaded.count(), 4);
    EXPECT_FALSE(Mesh()->LoadFromXml(nullptr));
}

} // namespace
