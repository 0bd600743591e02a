// The calibration managers and runners as the start-up table builds them.

#include "ccm/CCMMatlab.h"
#include "clut/CLUTCalibAlgorithm.h"
#include "clut/CLUTCalibManager.h"
#include "rawlist/TbxCalibManager.h"
#include "sensor/IRCalibManager.h"
#include "sensor/NRCalibManager.h"
#include "sensor/TbxDYNABLCalibManager.h"
#include "sensor/TbxLocalBLCCalibManager.h"
#include "shading/TbxACSCalibManager.h"
#include "shading/TbxMLSCCalibManager.h"
#include "shading/TbxRLSCCalibManager.h"
#include "startup/TbxCalibStartup.h"
#include "storage/TextDataItem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The registered settings of a store as "name=value" (integers only), in order.
QStringList Settings(const CTextDataStorage &storage)
{
    // GetData() hands out an untyped pointer, and the cast below reads it as a qint32. The type
    // check therefore comes first and prints the name of an item for which that reading does not
    // hold.
    QStringList settings;
    for (const auto &item : storage.GetItems()) {
        EXPECT_EQ(item->GetType(), TEXT_DATA_INT32) << item->GetName().toStdString();
        settings << QStringLiteral("%1=%2").arg(item->GetName()).arg(*static_cast<const qint32 *>(item->GetData()));
    }
    return settings;
}

// Takes the class as a template argument because GetInstance() is static on each manager. The
// object must exist and have no QObject parent: a parent would delete it along with itself, while
// here the start-up steps create and destroy it. ASSERT_NE leaves only this helper, not the
// calling test, and needs the void return type.
template <typename T>
void ExpectNoParent(const char *name)
{
    ASSERT_NE(T::GetInstance(), nullptr) << name;
    EXPECT_EQ(T::GetInstance()->parent(), nullptr) << name;
}

// Fetches each object through GetInstance() when called, so it describes whatever instances exist
// at that moment and can be run again after Rebuild(). A default changed in a manager has to be
// changed here too, since all three tests rely on it.
void ExpectInitialState()
{
    ExpectNoParent<CCMMatlab>("CCMMatlab");
    ExpectNoParent<CLUTCalibManager>("CLUTCalibManager");
    ExpectNoParent<IRCalibManager>("IRCalibManager");
    ExpectNoParent<NRCalibManager>("NRCalibManager");
    ExpectNoParent<TbxACSCalibManager>("TbxACSCalibManager");
    ExpectNoParent<TbxDYNABLCalibManager>("TbxDYNABLCalibManager");
    ExpectNoParent<TbxLocalBLCCalibManager>("TbxLocalBLCCalibManager");
    ExpectNoParent<TbxMLSCCalibManager>("TbxMLSCCalibManager");
    ExpectNoParent<TbxRLSCCalibManager>("TbxRLSCCalibManager");

    EXPECT_TRUE(CCMMatlab::GetInstance()->GetErrorText().isEmpty());
    // Stops before the two calls below would go through a null pointer. The algorithm gets no
    // parent check, unlike the managers above.
    ASSERT_NE(CLUTCalibAlgorithm::GetInstance(), nullptr);
    EXPECT_FALSE(CLUTCalibAlgorithm::GetInstance()->HasError());
    EXPECT_TRUE(CLUTCalibAlgorithm::GetInstance()->GetErrorText().isEmpty());

    const CLUTCalibManager *clut = CLUTCalibManager::GetInstance();
    EXPECT_EQ(clut->GetName(), QStringLiteral("CLUT"));
    EXPECT_EQ(clut->GetDevicePlatform(), 0);

    // The RGB-IR manager's copies of the RAW manager's initial options.
    const IRCalibManager *ir = IRCalibManager::GetInstance();
    EXPECT_EQ(ir->GetName(), QStringLiteral("RGBIR"));
    EXPECT_TRUE(ir->GetItems().empty());
    EXPECT_EQ(ir->GetDevicePlatform(), 0);
    EXPECT_TRUE(ir->GetLastError().isEmpty());
    // A reference into the manager's own configuration, valid only as long as that IRCalibManager
    // instance lives.
    const rgbir4x4_cvt_cfg &convert = *ir->GetConvertConfig();
    EXPECT_EQ(convert.width, 1920u);
    EXPECT_EQ(convert.height, 1080u);
    EXPECT_EQ(convert.in_bits, 12u);
    // The cast turns -1 into 255, the value an unsigned byte holds for it. A plain -1 would be
    // compared as an int and could not equal a byte.
    EXPECT_EQ(convert.in_pattern, quint8(-1));
    for (quint16 level : convert.channel_black_level)
        EXPECT_EQ(level, 0);

    const NRCalibManager *nr = NRCalibManager::GetInstance();
    EXPECT_EQ(nr->GetName(), QStringLiteral("NR"));
    EXPECT_EQ(nr->GetBinIndex(), 0);
    EXPECT_EQ(nr->GetIsoMin(), 6400);
    EXPECT_EQ(nr->GetIsoMax(), 200000);
    EXPECT_EQ(nr->GetSuggestedIsoMin(), 6400);
    EXPECT_EQ(nr->GetSuggestedIsoMax(), 200000);

    EXPECT_EQ(TbxACSCalibManager::GetInstance()->GetName(), QStringLiteral("ACS"));

    const TbxDYNABLCalibManager *dyna = TbxDYNABLCalibManager::GetInstance();
    EXPECT_EQ(dyna->GetName(), QStringLiteral("DYNABLC"));
    // Compares names, values and order in one go, so a setting that is added, renamed or
    // registered elsewhere in the list fails here.
    EXPECT_EQ(Settings(*dyna),
              QStringList({"OBx=0", "OBy=0", "OBWidth=0", "OBHeight=0", "ThrLow=0", "ThrHigh=0"}));
    EXPECT_EQ(dyna->GetResultCount(), 0);
    for (int slot = 0; slot < TbxDYNABLCalibManager::IsoSlotCount; ++slot) {
        EXPECT_EQ(dyna->GetOffset(slot), 0);
        EXPECT_EQ(dyna->GetObBlc(slot), 0);
    }
    EXPECT_TRUE(dyna->GetLastError().isEmpty());

    const TbxLocalBLCCalibManager *local = TbxLocalBLCCalibManager::GetInstance();
    EXPECT_EQ(local->GetName(), QStringLiteral("LocalBLC"));
    EXPECT_TRUE(local->GetItems().empty());
    EXPECT_EQ(local->GetRaw(), nullptr);
    const TbxLocalBLCCalibManager::Roi &roi = local->GetRoi();
    EXPECT_FALSE(roi.enabled);
    // Both sides are put into lists so that a mismatch in one number prints the whole rectangle.
    EXPECT_EQ(QList<qint32>({roi.x, roi.y, roi.width, roi.height}), QList<qint32>({120, 88, 120, 88}));
    EXPECT_TRUE(local->GetErrorText().isEmpty());
    EXPECT_TRUE(local->GetRawPath().isEmpty());
    EXPECT_TRUE(local->GetTextExportPath().isEmpty());
    EXPECT_TRUE(local->GetRawExportPath().isEmpty());

    const TbxMLSCCalibManager *mlsc = TbxMLSCCalibManager::GetInstance();
    EXPECT_EQ(mlsc->GetName(), QStringLiteral("MLSC"));
    EXPECT_EQ(mlsc->GetGridX(), 33);
    EXPECT_EQ(mlsc->GetGridY(), 33);
    EXPECT_EQ(mlsc->GetDevicePlatform(), 0);
    EXPECT_TRUE(mlsc->GetLastError().isEmpty());

    const TbxRLSCCalibManager *rlsc = TbxRLSCCalibManager::GetInstance();
    EXPECT_EQ(rlsc->GetName(), QStringLiteral("RLSC"));
    // BeginX and BeginY are half of the 1920 x 1080 default image size: 960 and 540. They are
    // worked out when the manager is built, as the last test shows with another size.
    EXPECT_EQ(Settings(*rlsc), QStringList({"ManualEnable=1", "BeginX=960", "BeginY=540", "EndX=0", "EndY=0",
                                            "GainScale=3", "GainB=0", "GainR=0"}));
    EXPECT_TRUE(rlsc->GetLastError().isEmpty());
}

// Destroys the built objects in reverse order and builds them again, as an unload and a
// new load of the plug-in do.
void Rebuild()
{
    // One copy of the table serves both loops, so the same steps are undone and redone. Creation
    // has to follow the table's order because IRCalibManager and TbxRLSCCalibManager read
    // TbxCalibManager while they are built. Pointers taken from GetInstance() before this call
    // must be fetched again afterwards.
    const std::vector<TbxCalibStartupStep> steps = TbxCalibStartupSteps();
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        step->destroy();
    for (const TbxCalibStartupStep &step : steps)
        step.create();
}

TEST(CalibSingletons, StartInTheirInitialState)
{
    ExpectInitialState();
    EXPECT_EQ(CCMMatlab::GetInstance(), CCMMatlab::GetInstance());
    // The SIGNAL() form is looked up by its text at run time, so a renamed signal still compiles
    // and only isValid() shows it. The spelling must match the declaration exactly.
    QSignalSpy finished(CCMMatlab::GetInstance(), SIGNAL(CalibFinishd(bool)));
    EXPECT_TRUE(finished.isValid());
}

TEST(CalibSingletons, ARebuildStartsFromTheInitialStateAgain)
{
    // Each value set here differs from the one ExpectInitialState() wants, for example BeginX 7
    // instead of 960, so an object that outlived the rebuild is noticed.
    NRCalibManager::GetInstance()->SetBinIndex(3);
    CLUTCalibManager::GetInstance()->SetDevicePlatform(1);
    TbxMLSCCalibManager::GetInstance()->SetDevicePlatform(2);
    TbxDYNABLCalibManager::GetInstance()->SetOBX(64);
    TbxRLSCCalibManager::GetInstance()->m_beginX = 7;
    // The RAW manager is not checked directly. A black level of 200 left in it would show up in
    // the rebuilt RGB-IR manager's copy, which must be 0 in each channel.
    TbxCalibManager::GetInstance()->SetBlackLevel(0, 200);
    Rebuild();
    ExpectInitialState();
}

TEST(CalibSingletons, RgbIrAndRadialShadingReadTheRawManagerWhenBuilt)
{
    TbxCalibManager *raws = TbxCalibManager::GetInstance();
    // A copy by value, so the changes below do not reach it and it can be put back at the end.
    const RAW_OPTIONS_S saved = raws->m_rawOptions;
    // Odd sizes show the rounding of the halves: 641 / 2 gives 320 and 481 / 2 gives 240.
    raws->m_rawOptions.width = 641;
    raws->m_rawOptions.height = 481;
    // A selector, not a bit depth: 2 comes out as in_bits 16 below.
    raws->m_rawOptions.bits = 2;
    raws->m_rawOptions.irPattern = 4;
    raws->SetBlackLevel(2, 64);
    // Only the two readers are rebuilt. The RAW manager stays, as a full Rebuild() would lose the
    // options just set.
    IRCalibManager::DestroyInstance();
    IRCalibManager::CreateInstance();
    TbxRLSCCalibManager::DestroyInstance();
    TbxRLSCCalibManager::CreateInstance();

    const rgbir4x4_cvt_cfg &convert = *IRCalibManager::GetInstance()->GetConvertConfig();
    EXPECT_EQ(convert.width, 641u);
    EXPECT_EQ(convert.height, 481u);
    EXPECT_EQ(convert.in_bits, 16u);
    EXPECT_EQ(convert.in_pattern, 4);
    EXPECT_EQ(convert.channel_black_level[2], 64);
    EXPECT_EQ(TbxRLSCCalibManager::GetInstance()->m_beginX, 320);
    EXPECT_EQ(TbxRLSCCalibManager::GetInstance()->m_beginY, 240);

    // The instances are shared by the tests of the process, so the options go back first and
    // everything is then rebuilt. These writes must come before Rebuild(), which may replace the
    // object that raws points to.
    raws->m_rawOptions = saved;
    raws->SetBlackLevel(2, 0);
    Rebuild();
    ExpectInitialState();
}

} // namespace
