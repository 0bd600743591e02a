/*
 * Tests the calibration manager from its initial state through file imports, project loads, resets
 * and black level calibration. Imports and project loads finish asynchronously, so a test attaches
 * a signal spy, starts the work and then waits for the finish signal before it looks at the RAW
 * list, the RawIDs and the error texts. The manager is a single object shared by the code under
 * test and the fixture, and the tests set its public members directly. RAW files are rendered into
 * a work folder that belongs to the fixture, and a ModuleRecorder shows which module hooks a
 * removal reached.
 */
#include "IspCalibTestSupport.h"

#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibMatlabCaller.h"
#include "rawlist/TbxCalibRaw.h"
#include "startup/TbxCalibStartup.h"

#include "TestWait.h"
#include "ThreadSignalSpy.h"
#include "WorkFolder.h"

#include <QFile>
#include <QSignalSpy>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace synthcap;

namespace {

class CalibManagerTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes the test body be skipped, so no test writes into a folder
    // that does not exist.
    void SetUp() override { ASSERT_TRUE(work.IsValid()); }

    // Runs a file import of paths with one scene, RawIDs from the RAW counter on.
    void ImportFiles(const QStringList &paths, int scene)
    {
        // Scenes and RawIDs are matched to paths by position, so both lists must grow with the
        // paths. ClearImportLists comes before they are filled, or it would wipe the new entries.
        manager->m_importPaths = paths;
        manager->ClearImportLists();
        for (int k = 0; k < paths.size(); ++k) {
            manager->m_importRequest.scenes << scene;
            // With the counter at 4, three paths are given the RawIDs 4, 5 and 6, whether or not
            // each file can later be read.
            manager->m_importRequest.rawIds << manager->m_rawCounter + k;
        }
        manager->m_importRequest.fileImport = true;
        // The spy is attached before the start so that no finish signal can be missed. A failed
        // wait leaves only this helper; the calling test carries on.
        QSignalSpy finished(manager, SIGNAL(LoadRawFinished()));
        manager->StartImport();
        ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
    }

    // A RAW file of the test format.
    QString Raw(const std::string &name, SceneKind kind = SceneKind::Flat)
    {
        SceneSpec scene = SmallScene(kind, name);
        // Also switches the manager to this file's format as a side effect, so an import that
        // follows reads it with the right size and bit depth.
        manager->m_rawOptions = OptionsOf(scene.format);
        return WriteRaw(scene, work.Path());
    }

    QList<qint32> RawIds() const
    {
        QList<qint32> ids;
        for (const TbxCalibRaw *raw : manager->m_raws)
            ids << raw->GetRawID();
        return ids;
    }

    WorkFolder work;
    // Fetched when the fixture is constructed, so the plug-in objects must have been rebuilt by
    // then; a pointer from an earlier test would dangle.
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
};

} // namespace

TEST(CalibStartup, BuildsTheObjectsInOrderInTheirInitialState)
{
    // The comparison covers order as well as content, so adding, dropping or moving an object in
    // the startup sequence means changing this list too.
    EXPECT_EQ(TbxCalibStartup::BuiltNames(),
              QStringList({"TbxCalibModuleRegistry", "TbxCalibManager", "TbxCalibMatlabCaller", "TbxRLSCCalibManager",
                           "TbxMLSCCalibManager", "TbxLocalBLCCalibManager", "TbxDYNABLCalibManager",
                           "TbxACSCalibManager", "NRCalibManager", "IRCalibManager", "CLUTCalibManager",
                           "CLUTCalibAlgorithm", "CCMCalibManager", "CCMMatlab", "CACCalibManager",
                           "AWBCalibManager", "ModuleRows"}));
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(TbxCalibManager::GetInstance(), manager);
    EXPECT_NE(TbxCalibMatlabCaller::GetInstance(), nullptr);
    EXPECT_EQ(manager->GetName(), QString());
    EXPECT_TRUE(manager->GetItems().empty());
    EXPECT_EQ(manager->m_rawCounter, 0);
    EXPECT_EQ(manager->GetBusyCount(), 0);
    EXPECT_EQ(manager->GetAverageBlackLevel(), 0);
    EXPECT_FALSE(manager->m_sameRoi);
    EXPECT_FALSE(manager->m_unifiedRoiSet);
    EXPECT_TRUE(manager->m_unifiedRoi.rect[0].isNull());
    EXPECT_TRUE(manager->m_unifiedRoi.rect[139].isNull());
    EXPECT_FALSE(manager->m_rawOptions.set);
    EXPECT_EQ(manager->m_rawOptions.width, 1920u);
    EXPECT_EQ(manager->m_rawOptions.height, 1080u);
    EXPECT_EQ(manager->m_rawOptions.bits, 1);
    EXPECT_EQ(manager->m_rawOptions.bayer, 0);
    EXPECT_EQ(manager->m_rawOptions.irPattern, -1);
    EXPECT_TRUE(manager->m_raws.isEmpty());
    EXPECT_FALSE(manager->m_importRequest.fileImport);
    EXPECT_EQ(manager->m_importRequest.document, nullptr);
    EXPECT_EQ(manager->m_preview.GetData(), nullptr);
}

TEST(CalibManager, BlackLevelsBusyCounterAndReset)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    const qint32 levels[4] = {64, 64, 64, 67};
    for (int channel = 0; channel < 4; ++channel)
        manager->SetBlackLevel(channel, levels[channel]);
    // The sum is 259, and 259 / 4 = 64.75 is cut to 64, not rounded to 65.
    EXPECT_EQ(manager->GetAverageBlackLevel(), 64);
    // Channels outside 0 to 3 are clamped to the nearest end: -5 reads channel 0 and 9 reads
    // channel 3.
    EXPECT_EQ(manager->GetBlackLevel(-5), 64);
    EXPECT_EQ(manager->GetBlackLevel(9), 67);
    // A single negative level makes the sum -9, and -9 / 4 = -2.25. Rounding down would give -3,
    // so this tells the two kinds of division apart.
    manager->SetBlackLevel(0, -9);
    manager->SetBlackLevel(1, 0);
    manager->SetBlackLevel(2, 0);
    manager->SetBlackLevel(3, 0);
    EXPECT_EQ(manager->GetAverageBlackLevel(), -2); // toward zero

    QSignalSpy busy(manager, SIGNAL(NotifyBusy()));
    // The counter may go below zero: from 0 it runs to -1, 0 and 1. Stopping at zero would end at
    // 2. Each of the three calls signals, including the one that goes negative.
    manager->DecreaseBusy();
    manager->IncreaseBusy();
    manager->IncreaseBusy();
    EXPECT_EQ(manager->GetBusyCount(), 1);
    EXPECT_EQ(busy.count(), 3);

    // Must be registered before Reset, because the removal of the listed RAW is observed through
    // its removeRaw hooks.
    ModuleRecorder modules;
    manager->m_sameRoi = true;
    manager->m_rawOptions.width = 640;
    auto *raw = new TbxCalibRaw();
    raw->SetRawID(7);
    manager->AddRaw(raw);
    manager->Reset();
    EXPECT_TRUE(manager->m_raws.isEmpty());
    // One RAW was listed, so the removal order appears exactly once.
    EXPECT_EQ(modules.Keys(QStringLiteral("removeRaw")), TbxCalibModuleOrders::ManagerRemoval);
    EXPECT_EQ(manager->m_rawCounter, 0);
    EXPECT_EQ(manager->GetBusyCount(), 0);
    EXPECT_EQ(manager->GetBlackLevel(0), 0);
    EXPECT_EQ(manager->m_rawOptions.width, 1920u);
    // Reset does not restore the startup state in full: bayer becomes 1, whereas a newly built
    // manager has 0, and m_sameRoi keeps the value set above.
    EXPECT_EQ(manager->m_rawOptions.bayer, 1);
    EXPECT_TRUE(manager->m_sameRoi);
}

TEST(CalibManager, AddRawResizesThePreviewAndKeepsRawIdsUnique)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    RAW_OPTIONS_S options;
    options.width = 200;
    options.height = 150;
    auto *raw = new TbxCalibRaw();
    // The buffer has to exist before AddRaw, which takes the preview's size from it.
    ASSERT_EQ(raw->CreateBuffer(options), TbxCalibRaw::LOAD_OK);
    raw->SetRawID(9);
    manager->AddRaw(raw);
    EXPECT_TRUE(manager->m_preview.Fits(200, 150));
    EXPECT_EQ(manager->m_rawCounter, 10); // past the largest RawID
    // Adding the same object again changes neither the list nor the counter, so a RAW cannot be
    // listed twice and then be removed twice.
    manager->AddRaw(raw);
    EXPECT_EQ(manager->m_raws.size(), 1);
    EXPECT_EQ(manager->m_rawCounter, 10);
    EXPECT_EQ(manager->GetRawByID(9), raw);
    EXPECT_EQ(manager->GetRawByID(3), nullptr);

    TbxCalibRaw stranger;
    manager->RemoveRaw(&stranger); // not listed: nothing
    EXPECT_EQ(manager->m_raws.size(), 1);
    // From here on raw must not be used; the test hands it to the manager and does not delete it
    // itself.
    manager->RemoveRaw(raw);
    EXPECT_TRUE(manager->m_raws.isEmpty());
}

TEST_F(CalibManagerTest, ImportOfThreeFilesWithAShortOneInTheMiddle)
{
    const QString first = Raw("first");
    const QString third = Raw("third");
    const QString shortFile = work.FilePath(QStringLiteral("short.raw"));
    {
        QFile file(shortFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A frame of 160 x 120 has 19200 pixels, so 1000 bytes cannot fill one even at a single
        // byte per pixel.
        file.write(QByteArray(1000, '\0'));
    }
    // A start value other than 0 shows that RawIDs follow the counter. The short file is given 5,
    // and its failure leaves a gap between 4 and 6 that is not closed.
    manager->m_rawCounter = 4;
    ImportFiles({first, shortFile, third}, TbxCalibRaw::SCENE_FLAT);

    EXPECT_EQ(manager->m_importErrors,
              QStringList({QStringLiteral("Failed to import Raw file '%1':\r\nThe size of the input file is too small "
                                          "for even a single frame.")
                               .arg(shortFile)}));
    // After an import the path list holds just the files that were read, still in their order.
    EXPECT_EQ(manager->m_importPaths, QStringList({first, third}));
    ASSERT_EQ(manager->m_raws.size(), 2);
    EXPECT_EQ(RawIds(), QList<qint32>({4, 6}));
    EXPECT_EQ(manager->m_raws.at(1)->GetName(), QStringLiteral("third"));
    EXPECT_EQ(manager->m_raws.at(0)->GetScene(), TbxCalibRaw::SCENE_FLAT);
    // The RAW objects must belong to the manager's thread, since Qt delivers queued signals and
    // deferred deletes in the thread an object lives in.
    EXPECT_EQ(manager->m_raws.at(0)->thread(), manager->thread());

    // The next import starts past the largest RawID listed.
    EXPECT_EQ(manager->m_rawCounter, 7);
    ImportFiles({first}, TbxCalibRaw::SCENE_BLACK);
    EXPECT_EQ(RawIds(), QList<qint32>({4, 6, 7}));
    EXPECT_EQ(manager->GetRawByID(7), manager->m_raws.at(2));

    // Every file failing.
    ImportFiles({work.FilePath(QStringLiteral("missing.raw"))}, TbxCalibRaw::SCENE_FLAT);
    EXPECT_TRUE(manager->m_importPaths.isEmpty());
    // One entry, not two: the short file's error from the first import is no longer in the list.
    ASSERT_EQ(manager->m_importErrors.size(), 1);
    EXPECT_TRUE(manager->m_importErrors.at(0).endsWith(
        QStringLiteral("Cannot read data from the input file. Maybe the file is invalid or being used.")));
    EXPECT_EQ(manager->m_raws.size(), 3);
}

TEST_F(CalibManagerTest, ImportWithoutSettingsForAFileRefusesIt)
{
    const QString first = Raw("first");
    // Two paths but one scene and one RawID, so the second path has no settings at its position.
    // It is the same readable file, which rules out the file itself as the cause of the refusal.
    manager->m_importPaths = QStringList({first, first});
    manager->ClearImportLists();
    manager->m_importRequest.scenes = {2};
    manager->m_importRequest.rawIds = {0};
    manager->m_importRequest.fileImport = true;
    QSignalSpy finished(manager, SIGNAL(LoadRawFinished()));
    manager->StartImport();
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(manager->m_raws.size(), 1);
    ASSERT_EQ(manager->m_importErrors.size(), 1);
    EXPECT_TRUE(manager->m_importErrors.at(0).contains(QStringLiteral("no scene or RawID")));
}

TEST_F(CalibManagerTest, ResetAbandonsARunningImport)
{
    const QString first = Raw("first");
    manager->m_importPaths = QStringList({first});
    manager->ClearImportLists();
    manager->m_importRequest.scenes = {3};
    manager->m_importRequest.rawIds = {0};
    manager->m_importRequest.fileImport = true;
    QSignalSpy finished(manager, SIGNAL(LoadRawFinished()));
    manager->StartImport();
    // Follows the start with no event processing in between, so the import's result cannot have
    // been handled yet.
    manager->Reset();
    // Give the import's result time to come back: it is dropped.
    WaitUntil([] { return false; }, 300);
    // An abandoned import sends no finish signal, so code that waits for one must not count on it
    // after a Reset.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(manager->m_raws.isEmpty());
}

TEST_F(CalibManagerTest, ProjectLoadReplacesTheListedRawsThroughEveryManager)
{
    ModuleRecorder modules;
    const QString a = Raw("a");
    const QString b = Raw("b", SceneKind::Chart24);
    // The same path three times gives three separate RAWs, since a file may be listed more than
    // once under different RawIDs.
    ImportFiles({a, a, a}, TbxCalibRaw::SCENE_FLAT);
    ASSERT_EQ(manager->m_raws.size(), 3);
    // A copy of the list, because the load empties the manager's own. Its pointers are only
    // compared by address later and never followed, as the objects are gone by then.
    QList<TbxCalibRaw *> old = manager->m_raws;

    tinyxml2::XMLDocument document;
    const QString project = QStringLiteral(
        "<ISPCalibConfig><CommonConfig>"
        "<RawOptions Set='true' Width='160' Height='120' Bits='1' Bayer='0' IRPattern='-1'/>"
        "<BlackLevels R='1' GR='2' GB='3' B='4'/>"
        "<CalibRaws>"
        "<CalibRaw RawID='11' RawPath='%1' Scene='3' Select='false' Temperature='5000'/>"
        "<CalibRaw RawID='12' RawPath='%2' Scene='0' Select='true' Temperature='300' SizeX='0.1' SizeY='0.1' "
        "Coarse='0' Set='true' RectSel0='left: 10 top: 20 right: 31 botton: 40'/>"
        "</CalibRaws></CommonConfig><SpecificCalibConfig/></ISPCalibConfig>")
                                .arg(a, b);
    // The document must outlive the load, which goes on after LoadFromXml has returned and hands
    // the document's address to the finish signal.
    ASSERT_EQ(document.Parse(project.toUtf8().constData()), tinyxml2::XML_SUCCESS);
    QSignalSpy busy(manager, SIGNAL(NotifyBusy()));
    QSignalSpy finished(manager, SIGNAL(LoadXmlConfigFinish(const tinyxml2::XMLDocument *)));
    // Drops whatever the hooks recorded during the import, so that only calls made by the load are
    // compared.
    modules.calls.clear();
    ASSERT_TRUE(manager->LoadFromXml(document.FirstChildElement()));
    // Checked before events are processed: the load counts as busy from the moment LoadFromXml
    // returns, and has signalled that once.
    EXPECT_EQ(manager->GetBusyCount(), 1);
    EXPECT_EQ(busy.count(), 1);
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
    // The signal carries the whole document, although LoadFromXml was given only its root element.
    EXPECT_EQ(finished.at(0).at(0).value<const tinyxml2::XMLDocument *>(), &document);

    // The three old RAWs, each through every manager in order, then deleted.
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << TbxCalibModuleOrders::ManagerRemoval;
    EXPECT_EQ(modules.Keys(QStringLiteral("removeRaw")), expected);
    for (TbxCalibRaw *raw : old)
        EXPECT_FALSE(manager->m_raws.contains(raw));
    ASSERT_EQ(RawIds(), QList<qint32>({11, 12}));
    const TbxCalibRaw *flat = manager->m_raws.at(0);
    const TbxCalibRaw *chart = manager->m_raws.at(1);
    EXPECT_FALSE(flat->IsSelected());
    EXPECT_EQ(flat->GetTemperature(), 5000);
    EXPECT_TRUE(chart->IsSelected());
    // The project says 300, which is raised to 1000, while the 5000 of the other RAW is taken as
    // it stands.
    EXPECT_EQ(chart->GetTemperature(), 1000);
    EXPECT_TRUE(chart->GetRoi().set);
    // The centre is computed in whole pixels before scaling: (10 + 31) / 2 = 20.5 becomes 20, and
    // 20 / 160 = 0.125.
    EXPECT_FLOAT_EQ(chart->GetRoi().centre[0].x, 20.0f / 160.0f);
    EXPECT_EQ(manager->GetBlackLevel(3), 4);
    // One past the largest RawID in the project, 12, so a later file import cannot reuse a loaded
    // number.
    EXPECT_EQ(manager->m_rawCounter, 13);
    EXPECT_TRUE(manager->m_importErrors.isEmpty());
}

TEST_F(CalibManagerTest, ProjectEntriesWithoutAnAttributeOrWithAnUnknownSceneAreRefused)
{
    const QString a = Raw("a");
    tinyxml2::XMLDocument document;
    // The three entries name the same readable file, so a refusal can come only from the entry's
    // attributes: the first lacks Temperature and the second has scene 7.
    const QString project = QStringLiteral(
        "<ISPCalibConfig><CommonConfig><RawOptions Width='160' Height='120'/><BlackLevels/><CalibRaws>"
        "<CalibRaw RawID='1' RawPath='%1' Scene='3' Select='true'/>"
        "<CalibRaw RawID='2' RawPath='%1' Scene='7' Select='true' Temperature='5000'/>"
        "<CalibRaw RawID='3' RawPath='%1' Scene='2' Select='true' Temperature='5000'/>"
        "</CalibRaws></CommonConfig><SpecificCalibConfig/></ISPCalibConfig>")
                                .arg(a);
    ASSERT_EQ(document.Parse(project.toUtf8().constData()), tinyxml2::XML_SUCCESS);
    QSignalSpy finished(manager, SIGNAL(LoadXmlConfigFinish(const tinyxml2::XMLDocument *)));
    ASSERT_TRUE(manager->LoadFromXml(document.FirstChildElement()));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
    // A refused entry does not stop the load. The third one is still read and keeps the RawID 3
    // written in the project.
    EXPECT_EQ(RawIds(), QList<qint32>({3}));
    ASSERT_EQ(manager->m_importErrors.size(), 2);
    // The errors follow the order of the entries in the document.
    EXPECT_TRUE(manager->m_importErrors.at(0).endsWith(QStringLiteral("The project entry has no Temperature attribute.")));
    EXPECT_TRUE(manager->m_importErrors.at(1).endsWith(QStringLiteral("The scene 7 is not one of 0 to 3.")));
}

TEST_F(CalibManagerTest, BlackLevelCalibrationRecoversTheLevelsOfARenderedBlackFrame)
{
    // Starts from BasicScene directly, so the noise setting stays as the scene gives it;
    // SmallScene would switch it off.
    SceneSpec scene = BasicScene(SceneKind::Black, "black");
    scene.name = "black";
    scene.format.width = 320;
    scene.format.height = 240;
    // Four different levels, at least 3 apart, so that swapped channels fail the tolerance of 1.0
    // below.
    scene.black.levels = {64, 70, 73, 80};
    Capture capture;
    const QString path = WriteRaw(scene, work.Path(), &capture);
    manager->m_rawOptions = OptionsOf(scene.format);
    ImportFiles({path}, TbxCalibRaw::SCENE_BLACK);
    ASSERT_EQ(manager->m_raws.size(), 1);

    ThreadSignalSpy finished(manager, SIGNAL(BlackCalibFinish()));
    manager->StartBlackCalib(manager->m_raws.at(0));
    // StartBlackCalib can return before the levels are set, so they are read only after the finish
    // signal.
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
    // Compares with the mean of the rendered black pixels instead of the nominal levels, which
    // leaves out what rendering itself did to them.
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(manager->GetBlackLevel(channel), capture.truth.MeanActiveBlack(channel), 1.0) << channel;
}

TEST(CalibManager, BlackLevelScanThatMeetsAPixelWithoutChannelKeepsTheLevelsAndStillFinishes)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    // Gives each channel its own value, 50 to 53, so that an unchanged level can be recognised
    // afterwards; channel 2 has to remain 52.
    for (int channel = 0; channel < 4; ++channel)
        manager->SetBlackLevel(channel, 50 + channel);
    TbxCalibRaw raw;
    RAW_OPTIONS_S options;
    options.width = 4;
    options.height = 4;
    // With bayer at -1 no pixel maps to a channel, so the scan meets such a pixel at once.
    options.bayer = -1;
    ASSERT_EQ(raw.CreateBuffer(options), TbxCalibRaw::LOAD_OK);
    QSignalSpy finished(manager, SIGNAL(BlackCalibFinish()));
    EXPECT_EQ(manager->CalcBlackLevel(&raw), 0);
    // The scan runs within the call, so a plain count is enough without waiting. It signals even
    // when it gives up, or a caller waiting for the end would hang.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(manager->GetBlackLevel(2), 52);

    // Samples above 4095 are capped; a RAW without rows gives 0.
    options.bayer = 0;
    options.bits = 2;
    TbxCalibRaw bright;
    ASSERT_EQ(bright.CreateBuffer(options), TbxCalibRaw::LOAD_OK);
    // Fills all 16 pixels, so each channel has samples above the cap and its mean is exactly 4095.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            bright.GetRawBuffer().SetPixel(x, y, 60000);
    manager->CalcBlackLevel(&bright);
    EXPECT_EQ(manager->GetBlackLevel(0), 4095);
    TbxCalibRaw empty;
    // No buffer is created, so there are no samples to average. The result is 0, replacing the
    // 4095 of the previous scan, and not a division by zero.
    empty.GetRawBuffer().bayer = 0;
    manager->CalcBlackLevel(&empty);
    EXPECT_EQ(manager->GetBlackLevel(3), 0);
    // Three scans, three signals: the one that gave up, the capped one and the empty one.
    EXPECT_EQ(finished.count(), 3);
}
