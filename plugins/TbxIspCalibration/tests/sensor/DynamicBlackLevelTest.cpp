// The dynamic black level page and manager: rendered black frames with an optical-black
// band at known levels give their offsets and OB levels, the ISO grouping and interpolation,
// the scaling by bit depth, the export bytes, the project element, the page's rules, and
// both board writes against the emulated board over TCP.

#include "BoardReadFaults.h"
#include "IspCalibTestSupport.h"
#include "SensorTestKit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/DYNABLCCalibUnit.h"
#include "sensor/TbxDYNABLCCalibWidget.h"
#include "sensor/TbxDYNABLCalibManager.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "FixtureTable.h"
#include "TemplateTable.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtEndian>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using sensorkit::Child;

// Base address of the group, used both in the fixture register table and for the emulated board's
// memory; the two have to agree for a write to land where the tests look.
constexpr quint32 kAddress = 0x3000;
// The board's black level group: a pattern word, then the two tables of 16 words.
constexpr int kOffsetAt = 4;
// The offset table takes 16 words of 2 bytes after the 4-byte pattern, so the OB levels start at
// byte 36 and the group ends at 68.
constexpr int kObBlcAt = 4 + 32;
constexpr int kGroupBytes = 4 + 64;

// The manager is one instance for the whole process: units, window and results set by one test are
// still there for the next unless TearDown removes them.
TbxDYNABLCalibManager *Dyna()
{
    return TbxDYNABLCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// Black frames of 160 x 120 at 12 bits: active levels per channel and an optical-black band
// of obRows rows at the top, obAbove DN above them.
synthcap::SceneSpec BlackScene(const std::string &name, int iso, double obAbove, int frames = 16, int obRows = 8)
{
    // obAbove may be negative, which puts the band below the active area and gives negative
    // offsets. With the bowl at 0 the rows are flat, so a mean does not depend on where the window
    // lies.
    synthcap::SceneSpec scene = SmallScene(synthcap::SceneKind::Black, name);
    scene.iso = iso;
    scene.format.frames = frames;
    scene.black.levels = {60.0, 62.0, 61.0, 59.0};
    scene.black.bowl = 0.0;
    scene.black.obRows = obRows;
    for (int c = 0; c < 4; ++c)
        scene.black.obLevels[c] = scene.black.levels[c] + obAbove;
    return scene;
}

std::vector<qint32> Offsets()
{
    // Reads all sixteen slots, so a comparison also notices a value written to a slot that should
    // have stayed 0.
    std::vector<qint32> values;
    for (int s = 0; s < TbxDYNABLCalibManager::IsoSlotCount; ++s)
        values.push_back(Dyna()->GetOffset(s));
    return values;
}

std::vector<qint32> ObBlcs()
{
    std::vector<qint32> values;
    for (int s = 0; s < TbxDYNABLCalibManager::IsoSlotCount; ++s)
        values.push_back(Dyna()->GetObBlc(s));
    return values;
}

// Sixteen values: the given ones, then zeros.
std::vector<qint32> Slots(std::vector<qint32> values)
{
    values.resize(TbxDYNABLCalibManager::IsoSlotCount, 0);
    return values;
}

QByteArray Words16(const std::vector<qint32> &values)
{
    // Low byte first, negative values in two's complement: -8 becomes F8 FF and 16 becomes 10 00,
    // as the board holds them.
    QByteArray bytes;
    for (qint32 value : values) {
        bytes.append(char(value & 0xFF));
        bytes.append(char((value >> 8) & 0xFF));
    }
    return bytes;
}

void SetWindow(qint32 x, qint32 y, qint32 width, qint32 height, qint32 low = 0, qint32 high = 4095)
{
    // Goes straight to the manager, past the limits the page puts on its fields, so tests can also
    // set windows that a run has to refuse. The default thresholds take the 12-bit codes strictly
    // between 0 and 4095.
    TbxDYNABLCalibManager *dyna = Dyna();
    dyna->SetOBX(x);
    dyna->SetOBY(y);
    dyna->SetOBWidth(width);
    dyna->SetOBHeight(height);
    dyna->SetThrLow(low);
    dyna->SetThrHigh(high);
}

// Gives each test a work folder for rendered files and, on request, a page. The managers are
// shared by the process, so SetUp insists on an idle start and TearDown empties them.
class DynamicBlackLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        // A busy count left over from an earlier test would make the page refuse to calibrate.
        ASSERT_EQ(Raws()->GetBusyCount(), 0);
    }

    void TearDown() override
    {
        // The order matters: a run on the pool has to end first, then its queued signals are
        // delivered while the page still exists, and the page goes before the units it shows.
        EXPECT_TRUE(Dyna()->WaitIdle(30000));
        QCoreApplication::processEvents();
        page.reset();
        TbxDYNABLCalibManager *dyna = Dyna();
        // The list is read again in each round because removing a unit shortens it.
        while (!dyna->GetUnits().isEmpty())
            dyna->RemoveUnit(dyna->GetUnits().first());
        SetWindow(0, 0, 0, 0, 0, 0);
        dyna->SetBoardWaitMs(0);
        // Comes after the units are gone, since a unit refers to its RAW through GetRaw().
        Raws()->Reset();
    }

    // Renders the scene into the RAW list as a selected RAW of the scene index.
    TbxCalibRaw *AddRaw(const synthcap::SceneSpec &scene, int sceneIndex = TbxCalibRaw::SCENE_BLACK)
    {
        return sensorkit::AddRenderedRaw(scene, work.Path(), sceneIndex);
    }

    DYNABLCCalibUnit *AddUnit(const synthcap::SceneSpec &scene)
    {
        // Gives a null pointer when the RAW could not be added or the manager refuses it; the
        // tests assert on the result before using it.
        TbxCalibRaw *raw = AddRaw(scene);
        return raw ? Dyna()->AddUnit(raw) : nullptr;
    }

    void MakePage()
    {
        page = std::make_unique<TbxDYNABLCCalibWidget>();
        // Owned by the page, so this pointer is valid until page.reset().
        table = Child<QTableWidget>(page.get(), "tableWidget");
    }

    void Click(const char *button) { Child<QPushButton>(page.get(), button)->click(); }

    void Edit(const char *name, const QString &text)
    {
        // QLineEdit::setText() does not emit editingFinished, so the signal is sent by hand to run
        // the page's check of the field.
        auto *edit = Child<QLineEdit>(page.get(), name);
        edit->setText(text);
        emit edit->editingFinished();
    }

    QString Cell(int row, int column) const { return table->item(row, column)->text(); }

    WorkFolder work;
    std::unique_ptr<TbxDYNABLCCalibWidget> page;
    QTableWidget *table = nullptr;
};

TEST_F(DynamicBlackLevelTest, IsoComesFromTheRawName)
{
    struct Case {
        const char *name;
        qint32 iso;
    };
    // The ISO is the number that directly follows "iso" in either case. In "ISO_100" the
    // underscore comes between, so it counts as no ISO and gives 0, like a name without the word.
    const Case cases[] = {{"black_iso800_a", 800}, {"ISO1600", 1600}, {"ISO_100", 0}, {"dark", 0}, {"x_Iso25600", 25600}};
    for (const Case &c : cases) {
        // The RAW has a name but no file behind it; adding a unit works on the name alone here.
        auto *raw = new TbxCalibRaw();
        raw->SetName(QString::fromLatin1(c.name));
        Raws()->AddRaw(raw);
        DYNABLCCalibUnit *unit = Dyna()->AddUnit(raw);
        ASSERT_TRUE(unit) << c.name;
        EXPECT_EQ(unit->GetISO(), c.iso) << c.name;
    }
    // The same RAW twice is refused.
    TbxCalibRaw *first = Raws()->m_raws.first();
    // The second unit for one RAW is refused with a null pointer and an error that names the RAW,
    // and not with a message box.
    EXPECT_EQ(Dyna()->AddUnit(first), nullptr);
    EXPECT_EQ(Dyna()->GetLastError(), QStringLiteral("'black_iso800_a' is already imported."));
}

TEST_F(DynamicBlackLevelTest, SortingPutsLowIsosFirstInReverseAndKeepsEqualOnesInOrder)
{
    const qint32 isos[] = {400, 50, 100, 0, 200, 100};
    std::vector<DYNABLCCalibUnit *> units;
    for (qint32 iso : isos) {
        auto *raw = new TbxCalibRaw();
        Raws()->AddRaw(raw);
        units.push_back(Dyna()->AddUnit(raw));
        units.back()->SetISO(iso);
    }
    Dyna()->SortUnits();
    // The expected ISOs are 0, 50, 100, 100, 200, 400. The two units of ISO 100 stay in the order
    // they were added, index 2 before index 5.
    const QList<DYNABLCCalibUnit *> expected = {units[3], units[1], units[2], units[5], units[4], units[0]};
    EXPECT_EQ(Dyna()->GetUnits(), expected);
}

TEST_F(DynamicBlackLevelTest, BlackFramesGiveTheirOffsetsAndLevels)
{
    // ISO 100 with the band 8 DN above the active area, ISO 400 with 20 DN; active mean
    // (60 + 62 + 61 + 59) / 4 = 60.5, truncated to 60.
    ASSERT_TRUE(AddUnit(BlackScene("black_iso100", 100, 8.0)));
    ASSERT_TRUE(AddUnit(BlackScene("black_iso400", 400, 20.0)));
    Raws()->m_rawOptions.bits = 1; // 12 bits: x 4
    SetWindow(0, 0, 160, 8);
    ASSERT_TRUE(Dyna()->Calibrate()) << Dyna()->GetLastError().toStdString();
    // Counts the ISO groups, not the slots up to the highest ISO. As many slots as groups are
    // filled, so with two groups slot 2 (ISO 400) stays 0.
    EXPECT_EQ(Dyna()->GetResultCount(), 2);
    // Slot 1 (ISO 200) lies a third of the way from ISO 100 to ISO 400.
    EXPECT_EQ(Offsets(), Slots({8 * 4, 12 * 4}));
    // The band's means are 68.5 and 80.5, cut to 68 and 80. Slot 1 is 68 + 12 / 3 = 72, and the
    // factor 4 brings both to 14 bits.
    EXPECT_EQ(ObBlcs(), Slots({68 * 4, 72 * 4}));

    // A window below the first rows of the band, columns 4 .. 103: the same levels.
    SetWindow(4, 2, 100, 6);
    ASSERT_TRUE(Dyna()->Calibrate());
    // 32 and 48 are the 8 x 4 and 12 x 4 from above, so moving the window inside the band changes
    // nothing.
    EXPECT_EQ(Offsets(), Slots({32, 48}));
    EXPECT_EQ(ObBlcs(), Slots({272, 288}));
}

TEST_F(DynamicBlackLevelTest, NoisyFramesStayWithinOneLevelOfTheTruth)
{
    for (int iso : {100, 200, 400, 800}) {
        // The band lies 4 + ISO / 100 above the active level: 5, 6, 8 and 12 DN for the four ISOs,
        // which is the truth table below.
        synthcap::SceneSpec scene = BlackScene("black_iso" + std::to_string(iso), iso, 4.0 + iso / 100.0);
        scene.noise.enabled = true;
        scene.black.levels = {240.0, 240.0, 240.0, 240.0};
        for (int c = 0; c < 4; ++c)
            scene.black.obLevels[c] = 240.0 + 4.0 + iso / 100.0;
        // A fixed seed per ISO makes the noise repeatable from run to run and different between
        // the units.
        scene.seed = std::uint64_t(iso);
        ASSERT_TRUE(AddUnit(scene));
    }
    Raws()->m_rawOptions.bits = 1;
    SetWindow(0, 0, 160, 8);
    ASSERT_TRUE(Dyna()->Calibrate());
    EXPECT_EQ(Dyna()->GetResultCount(), 4);
    const double truth[] = {5.0, 6.0, 8.0, 12.0};
    for (int s = 0; s < 4; ++s) {
        // Dividing by 4 undoes the scaling from 12 to 14 bits, so the tolerance of 1 is one code
        // of the frames. The ISOs are the steps of slots 0 to 3, and nothing is interpolated.
        EXPECT_NEAR(Dyna()->GetOffset(s) / 4.0, truth[s], 1.0) << s;
        EXPECT_NEAR(Dyna()->GetObBlc(s) / 4.0, 240.0 + truth[s], 1.0) << s;
    }
}

// Black frames of a physical sensor at ISO 100 to 6400, 10, 12 and 16 bits and with DCG, read
// noise up to half the pedestal at ISO 6400 (2 % of the samples at 0): every slot of a measured
// ISO gives the band's offset and level within one code (the integer means; at 16 bits one code
// of the 14-bit tables, four of the frames') and a twentieth of the read noise (normal noise cut
// at 0 in 2 % of the samples lifts the mean by 0.01 of it).
TEST_F(DynamicBlackLevelTest, BlackFramesOfAPhysicalSensorGiveTheirLevels)
{
    // The bits index selects the scaling and has to match the rendered depth: 0, 1 and 2 go with
    // 10, 12 and 16 bits. The scale is 2 to the power of 14 minus the bits, so 16 bits give 0.25.
    const struct {
        const char *name;
        qint32 bitsIndex;
        int bits;
        double pedestal;
        int dcg;
        double scale; // of the 14-bit tables to the frames' codes
    } cases[] = {{"10 bits", 0, 10, 64, 0, 16.0},
                 {"12 bits", 1, 12, 64, 0, 4.0},
                 {"12 bits with DCG", 1, 12, 64, 800, 4.0},
                 {"16 bits", 2, 16, 1024, 0, 0.25}};
    // One unit a step of the slots' ISOs: slot s holds ISO 100 x 2^s.
    const int isos[] = {100, 200, 400, 800, 1600, 3200, 6400};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Units of the previous case have the same ISOs and would be measured together with the
        // new ones.
        while (!Dyna()->GetUnits().isEmpty())
            Dyna()->RemoveUnit(Dyna()->GetUnits().first());
        // The sensor is set by its read noise at ISO 6400, half the pedestal: 32 codes for a
        // pedestal of 64, 512 for 1024.
        const synthcap::PhotonSensor sensor = synthcap::PhotonSensor::WithReadSigma(c.bits, 6400, c.pedestal / 2.0, c.dcg);
        // An eighth of the pedestal: 8 codes at 10 and 12 bits, 128 at 16 bits.
        const double above = c.pedestal / 8.0;
        for (int iso : isos) {
            synthcap::SceneSpec scene = BlackScene("black_" + std::to_string(c.bits) + "_iso" + std::to_string(iso), iso,
                                                   above);
            scene.format.bits = c.bits;
            scene.noise = sensor.Noise();
            scene.black.levels = {c.pedestal, c.pedestal, c.pedestal, c.pedestal};
            for (int ch = 0; ch < 4; ++ch)
                scene.black.obLevels[ch] = c.pedestal + above;
            scene.seed = std::uint64_t(iso) + std::uint64_t(c.bits);
            ASSERT_TRUE(AddUnit(scene));
        }
        Raws()->m_rawOptions.bits = c.bitsIndex;
        // The upper threshold is exclusive, so 65536 lets the highest 16-bit code 65535 through.
        // The default 4095 would cut samples off at 16 bits.
        SetWindow(0, 0, 160, 8, 0, 65536);
        ASSERT_TRUE(Dyna()->Calibrate()) << Dyna()->GetLastError().toStdString();
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE("ISO " + std::to_string(isos[i]));
            // At 12 bits and ISO 6400 this is 1 + 0.05 x 32 = 2.6 codes; at 16 bits one table code
            // is four frame codes, so it is 4 + 0.05 x 512 = 29.6.
            const double tolerance = std::max(1.0, 1.0 / c.scale) + 0.05 * sensor.ReadSigma(isos[i]);
            EXPECT_NEAR(Dyna()->GetOffset(i) / c.scale, above, tolerance);
            EXPECT_NEAR(Dyna()->GetObBlc(i) / c.scale, c.pedestal + above, tolerance);
        }
    }
}

// At most 5 % of the samples of the window or the active rows at 0 or at white: black frames of
// normal noise (24 DN) about a level that puts 4 % of them at 0 are taken, 6 % refused, and so are
// frames whose pedestal was subtracted (half at 0). The results stay as they were.
TEST_F(DynamicBlackLevelTest, ClippedBlackFramesAreRefused)
{
    // A clean calibration first, so that valid results exist when the clipped frames are tried.
    ASSERT_TRUE(AddUnit(BlackScene("black_iso100", 100, 8.0)));
    Raws()->m_rawOptions.bits = 1;
    SetWindow(0, 0, 160, 8);
    ASSERT_TRUE(Dyna()->Calibrate());
    const std::vector<qint32> before = Offsets();
    const double sigma = 24.0;
    // A sample becomes 0 when it falls below 0.5, hence the 0.5 added to the level. For 4 % the
    // normal tail starts about 1.75 sigma from the mean, a level near 42.5; for 6 % about 1.55
    // sigma, near 37.8.
    const struct {
        const char *name;
        double level;
        bool taken;
    } cases[] = {{"4 % at 0", 0.5 + synthcap::NormalTailDistance(0.04) * sigma, true},
                 {"6 % at 0", 0.5 + synthcap::NormalTailDistance(0.06) * sigma, false},
                 {"pedestal subtracted", 0.0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One unit is in the list at a time, so the outcome belongs to the frames of this case.
        Dyna()->RemoveUnit(Dyna()->GetUnits().first());
        synthcap::SceneSpec scene = BlackScene("black_iso800", 800, 0.0);
        scene.noise = synthcap::ReadNoiseOnly(sigma);
        scene.black.levels = scene.black.obLevels = {c.level, c.level, c.level, c.level};
        DYNABLCCalibUnit *unit = AddUnit(scene);
        ASSERT_TRUE(unit);
        // Wide thresholds leave the judgement to the share of clipped samples and not to the
        // threshold check.
        SetWindow(0, 0, 160, 8, 0, 65536);
        if (c.taken) {
            EXPECT_TRUE(Dyna()->Calibrate()) << Dyna()->GetLastError().toStdString();
            continue;
        }
        EXPECT_FALSE(Dyna()->Calibrate());
        const QString error = Dyna()->GetLastError();
        // The share in the middle of the message depends on the noise, so the text is compared in
        // two parts, before and after the number.
        EXPECT_TRUE(error.startsWith(QStringLiteral("The black frames of %1 are clipped: ").arg(unit->GetRaw()->GetRawPath())))
            << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral(" % of the samples of its optical-black window lie at 0 or at the "
                                                  "white 4095 (at most 5 % are taken).")))
            << error.toStdString();
    }
}

// The levels are taken from the samples strictly between the thresholds: frames of 60 DN give a
// level with ThrLow 59 or ThrHigh 61, and none (refused) with ThrLow or ThrHigh at 60.
TEST_F(DynamicBlackLevelTest, ThresholdsOneCodeFromTheLevelTakeIt)
{
    synthcap::SceneSpec scene = BlackScene("black_iso100", 100, 0.0);
    scene.black.levels = scene.black.obLevels = {60.0, 60.0, 60.0, 60.0};
    ASSERT_TRUE(AddUnit(scene));
    Raws()->m_rawOptions.bits = 1;
    // The four pairs are all valid as ranges. The refused ones fail later, when no sample is left
    // between them, which is why their error differs from the one for reversed thresholds.
    const struct {
        qint32 low, high;
        bool taken;
    } cases[] = {{59, 4095, true}, {60, 4095, false}, {0, 61, true}, {0, 60, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
        SetWindow(0, 0, 160, 8, c.low, c.high);
        EXPECT_EQ(Dyna()->Calibrate(), c.taken) << Dyna()->GetLastError().toStdString();
        if (c.taken)
            EXPECT_EQ(Dyna()->GetObBlc(0), 60 * 4);
        else
            EXPECT_EQ(Dyna()->GetLastError(), QStringLiteral("BLC Statistc error."));
    }
}

TEST_F(DynamicBlackLevelTest, TablesAreScaledToFourteenBits)
{
    // The band 3 DN below the active area: offset -3, OB level 60 - 3 + ... with levels 63.
    synthcap::SceneSpec scene = BlackScene("black_iso100", 100, -3.0);
    scene.black.levels = {63.0, 63.0, 63.0, 63.0};
    // The loop replaces the band levels that BlackScene derived from its own active levels, which
    // would no longer be 3 DN below the new 63.
    for (int c = 0; c < 4; ++c)
        scene.black.obLevels[c] = 60.0;
    ASSERT_TRUE(AddUnit(scene));
    SetWindow(0, 0, 160, 8);
    struct Case {
        qint32 bits;
        qint32 offset;
        qint32 level;
    };
    // Index 0 multiplies by 16, 1 by 4, and 2 divides by 4. The division rounds down, as a right
    // shift does: -3 becomes -1, not 0. An index without a scaling of its own, such as 7, leaves
    // -3 and 60 as measured.
    for (const Case c : {Case{0, -48, 960}, Case{1, -12, 240}, Case{2, -1, 15}, Case{7, -3, 60}}) {
        Raws()->m_rawOptions.bits = c.bits;
        // The depth enters during calibration, so a changed index takes a new run to show in the
        // tables.
        ASSERT_TRUE(Dyna()->Calibrate());
        EXPECT_EQ(Dyna()->GetOffset(0), c.offset) << c.bits;
        EXPECT_EQ(Dyna()->GetObBlc(0), c.level) << c.bits;
    }
}

TEST_F(DynamicBlackLevelTest, GroupsFollowTheIsoSteps)
{
    // Groups by ISO with hand-made records: slots beyond the largest group take its values,
    // ISOs above 65535 interpolate like the others.
    DYNABLC_ISO_STAT_S stats[TbxDYNABLCalibManager::IsoSlotCount] = {};
    // The steps double from 100, with 204800 left out on purpose of a gap: twelve groups, the last
    // of which belongs to the step of slot 12.
    const qint32 isos[] = {100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 51200, 102400, 409600};
    for (int g = 0; g < 12; ++g) {
        stats[g].groupIso = isos[g];
        // Groups and slots share the same records: groupIso, obDiff and obMean are read,
        // slotOffset and slotObBlc are written, and the two halves of one record need not belong
        // to the same ISO.
        stats[g].obDiff = 10 * (g + 1);
        stats[g].obMean = 100 * (g + 1);
    }
    TbxDYNABLCalibManager::InterpolateSlots(stats, 12);
    // Slot 10 stands for ISO 102400, which is group 10 itself, so its value is taken unchanged.
    EXPECT_EQ(stats[10].slotOffset, 110);
    // Slot 11 (ISO 204800) a third of the way from 102400 to 409600.
    EXPECT_EQ(stats[11].slotOffset, 110 + 10 / 3);
    // Whole-number arithmetic: 10 / 3 adds 3 and 100 / 3 adds 33, giving 113 and 1133.
    EXPECT_EQ(stats[11].slotObBlc, 1100 + 100 / 3);
    EXPECT_EQ(stats[12].slotOffset, 0) << "slots past the groups are left alone";

    // No units: one empty group and zero tables.
    ASSERT_TRUE(Dyna()->Calibrate());
    // An empty list is not an error for the manager; the page is the one that warns about it.
    EXPECT_EQ(Dyna()->GetResultCount(), 1);
    EXPECT_EQ(Offsets(), Slots({}));
}

TEST_F(DynamicBlackLevelTest, RefusedWindowsAndFilesLeaveTheResults)
{
    ASSERT_TRUE(AddUnit(BlackScene("black_iso100", 100, 8.0)));
    SetWindow(0, 0, 160, 8);
    ASSERT_TRUE(Dyna()->Calibrate());
    // Compared after each refused run: a failure must not leave a partly written table.
    const std::vector<qint32> before = Offsets();
    struct Case {
        const char *what;
        // The steps act on the shared manager and build on each other, so the order of the cases
        // counts. A case that needs a valid window after the refused ones sets it again.
        std::function<void()> arrange;
        const char *error;
    };
    // Path and frame count are taken before the loop, since the error texts need them after the
    // file has been deleted.
    const QString path = Dyna()->GetUnit(0)->GetRaw()->GetRawPath();
    const qint32 frames = Dyna()->GetUnit(0)->GetFrameTotalNum();
    const Case cases[] = {
        {"default thresholds", [] { SetWindow(0, 0, 160, 8, 0, 0); }, "ThrLow 0 is not below ThrHigh 0."},
        {"thresholds turned round", [] { SetWindow(0, 0, 160, 8, 300, 200); }, "ThrLow 300 is not below ThrHigh 200."},
        {"a threshold below 0", [] { SetWindow(0, 0, 160, 8, -1, 4095); }, "ThrLow -1 is not within 0 to 65536."},
        {"a threshold beyond 16 bits", [] { SetWindow(0, 0, 160, 8, 0, 65537); }, "ThrHigh 65537 is not within 0 to 65536."},
        {"window past the right edge", [] { SetWindow(1, 0, 160, 8); }, "Input OB rect parameters error."},
        {"no width", [] { SetWindow(0, 0, 0, 8); }, "Input OB rect parameters error."},
        {"negative start", [] { SetWindow(0, -1, 160, 8); }, "Input OB rect parameters error."},
        {"no active rows", [] { SetWindow(0, 0, 160, 120); }, "Input OB rect parameters error."},
        {"more frames to use than the file holds",
         [frames] {
             SetWindow(0, 0, 160, 8);
             // One frame more than the file holds, the smallest number that has to be refused.
             Dyna()->GetUnit(0)->SetFrameUseNum(frames + 1);
         },
         "The RAW file <file> holds <frames> frames, fewer than the <more> to use."},
        {"a missing file",
         [frames, path] {
             // Takes back the frame count of the previous case, which would otherwise be reported
             // first; the window is still the valid one set there. Deleting the file has to be the
             // last case.
             Dyna()->GetUnit(0)->SetFrameUseNum(frames);
             QFile::remove(path);
         },
         "File open fail. (<file>)"},
    };
    for (const Case &c : cases) {
        c.arrange();
        EXPECT_FALSE(Dyna()->Calibrate()) << c.what;
        // The placeholders are filled in here because path and frame count are known at run time,
        // while the table holds plain literals.
        EXPECT_EQ(Dyna()->GetLastError(), QString::fromLatin1(c.error)
                                              .replace(QStringLiteral("<file>"), path)
                                              .replace(QStringLiteral("<frames>"), QString::number(frames))
                                              .replace(QStringLiteral("<more>"), QString::number(frames + 1)))
            << c.what;
        EXPECT_EQ(Offsets(), before) << c.what;
    }
    // The right edge itself is accepted.
    EXPECT_EQ(Dyna()->GetResultCount(), 1);
}

TEST_F(DynamicBlackLevelTest, ExportWritesTheTablesWithCrLf)
{
    // Without units a run gives zero tables.
    ASSERT_TRUE(Dyna()->Calibrate());
    const QString path = work.Path() + QStringLiteral("/dyna_blc_offset.txt");
    ASSERT_TRUE(Dyna()->ExportResult(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each value is followed by a comma, the last one too. Lines end in CR LF except the final
    // one, which has no line end.
    EXPECT_EQ(file.readAll(), QByteArray("Offset:\r\n0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\r\nObBlc:\r\n"
                                         "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"));
    // The same QFile is opened again below, and opening it while it is still open would fail.
    file.close();

    ASSERT_TRUE(AddUnit(BlackScene("black_iso100", 100, -2.0)));
    ASSERT_TRUE(AddUnit(BlackScene("black_iso400", 400, 20.0)));
    Raws()->m_rawOptions.bits = 1;
    SetWindow(0, 0, 160, 8);
    ASSERT_TRUE(Dyna()->Calibrate());
    ASSERT_TRUE(Dyna()->ExportResult(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Interpolation comes before scaling: -2 + 22 / 3 is 5 in whole numbers, times 4 is 20, while
    // scaling first would give -8 + 88 / 3 = 21. The levels go the same way: 58 + 7 = 65, written
    // as 260. The longer old content is fully replaced.
    EXPECT_EQ(file.readAll(), QByteArray("Offset:\r\n-8,20,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\r\nObBlc:\r\n"
                                         "232,260,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"));
    file.close();

    // The export does not create a missing folder; it fails and says so through GetLastError().
    EXPECT_FALSE(Dyna()->ExportResult(work.Path() + QStringLiteral("/missing/dyna_blc_offset.txt")));
    EXPECT_EQ(Dyna()->GetLastError(), QStringLiteral("Failed to open the target file for writing."));
}

TEST_F(DynamicBlackLevelTest, ProjectElementKeepsSettingsAndUnits)
{
    DYNABLCCalibUnit *a = AddUnit(BlackScene("black_iso100", 100, 8.0));
    // 18 frames, so the number of frames to use (17) can differ from the total and from the 16 a
    // unit starts with.
    DYNABLCCalibUnit *b = AddUnit(BlackScene("black_iso400", 400, 8.0, 18));
    ASSERT_TRUE(a && b);
    b->SetFrameUseNum(17);
    // A negative ThrLow is stored as it is; its range is checked by Calibrate(), not when saving
    // or loading.
    SetWindow(1, 2, 30, 4, -5, 900);
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement *element = document.NewElement("DYNABLC");
    document.InsertEndChild(element);
    Dyna()->SaveToXml(element);
    const QString ids = QStringLiteral("%1,%2,").arg(a->GetRaw()->GetRawID()).arg(b->GetRaw()->GetRawID());
    // The unit attributes are parallel lists with a comma after each entry; position n in all of
    // them describes unit n.
    EXPECT_EQ(QString::fromUtf8(element->Attribute("RawIDs")), ids);
    EXPECT_STREQ(element->Attribute("ISO"), "100,400,");
    EXPECT_STREQ(element->Attribute("FrameUseNum"), "16,17,");
    EXPECT_STREQ(element->Attribute("FrameTotalNum"), "16,18,");
    EXPECT_STREQ(element->Attribute("ThrLow"), "-5");

    // An identifier without a RAW is skipped, the others keep their numbers.
    element->SetAttribute("RawIDs", QStringLiteral("%1,999,").arg(b->GetRaw()->GetRawID()).toUtf8().constData());
    element->SetAttribute("ISO", "800,100,");
    // Clears the settings so that the values read back below can come only from the element.
    SetWindow(0, 0, 0, 0, 0, 0);
    QSignalSpy loaded(Dyna(), &TbxDYNABLCalibManager::LoadXmlConfigFinish);
    ASSERT_TRUE(Dyna()->LoadFromXml(element));
    EXPECT_EQ(loaded.count(), 1);
    // Loading replaces the two units in the list by the one whose RAW was found.
    ASSERT_EQ(Dyna()->GetUnits().size(), 1);
    // The RAW now stands first in the list, so it takes the first entries, 800 and 16, and not
    // those it was saved with. The total of 16 shows that this number comes from the element,
    // although the file holds 18 frames.
    EXPECT_EQ(Dyna()->GetUnit(0)->GetISO(), 800);
    EXPECT_EQ(Dyna()->GetUnit(0)->GetFrameUseNum(), 16);
    EXPECT_EQ(Dyna()->GetUnit(0)->GetFrameTotalNum(), 16);
    EXPECT_EQ(Dyna()->GetOBY(), 2);
    EXPECT_EQ(Dyna()->GetThrHigh(), 900);
    EXPECT_FALSE(Dyna()->LoadFromXml(nullptr));

    // A list entry that is no number fails the load naming it; the units stay.
    element->SetAttribute("ISO", "800,x,");
    // Changed together with the bad ISO entry: if settings were taken before the lists had been
    // checked, OBY would become 7.
    element->SetAttribute("OBy", 7);
    EXPECT_FALSE(Dyna()->LoadFromXml(element));
    EXPECT_EQ(Dyna()->GetOBY(), 2) << "no setting is taken";
    // The message gives element, attribute and zero-based entry, so [1] is the second number of
    // the list.
    EXPECT_TRUE(Dyna()->GetLoadError().startsWith(QStringLiteral("DYNABLC/ISO[1]: \"x\" is not a whole number")))
        << Dyna()->GetLoadError().toStdString();
    ASSERT_EQ(Dyna()->GetUnits().size(), 1);
    EXPECT_EQ(Dyna()->GetUnit(0)->GetISO(), 800);

    // An OB window side beyond any frame, or negative, is refused naming it; nothing is taken.
    element->SetAttribute("ISO", "800,");
    for (const char *side : {"9000", "-1"}) {
        element->SetAttribute("OBWidth", side);
        EXPECT_FALSE(Dyna()->LoadFromXml(element));
        EXPECT_EQ(Dyna()->GetOBY(), 2) << "no setting is taken";
        EXPECT_TRUE(Dyna()->GetLoadError().startsWith(QStringLiteral("DYNABLC/OBWidth")))
            << Dyna()->GetLoadError().toStdString();
    }
}

TEST_F(DynamicBlackLevelTest, ImportTakesSelectedBlackRawsOfSixteenFrames)
{
    MakePage();
    DialogAnswers answers;
    Click("btnImportRaw");
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: Please select RAW data marked as BLC Field scene."}));

    const QString notBlack = QStringLiteral("Warning: The RAW data '%1' is not marked as 'Black' scene,it cannot be "
                                            "imported or the Raw cnt is not enough to 16 ");
    // Both RAWs fail one condition each: the first is not marked as black, the second has 15
    // frames, one fewer than needed. The page uses the same text for both.
    ASSERT_TRUE(AddRaw(BlackScene("flat_iso100", 100, 0.0), TbxCalibRaw::SCENE_FLAT));
    ASSERT_TRUE(AddRaw(BlackScene("short_iso100", 100, 0.0, 15)));
    Click("btnImportRaw");
    EXPECT_EQ(answers.Messages().mid(1), QStringList({notBlack.arg("flat_iso100"), notBlack.arg("short_iso100"),
                                                      "Warning: No RAW data was imported."}));

    // New RAWs are added as selected, so deselecting the old ones leaves just the next two for the
    // import.
    for (TbxCalibRaw *raw : Raws()->m_raws)
        raw->SetSelected(false);
    ASSERT_TRUE(AddRaw(BlackScene("black_iso400", 400, 0.0, 20)));
    ASSERT_TRUE(AddRaw(BlackScene("black", 100, 0.0)));
    const int shown = answers.Messages().size();
    Click("btnImportRaw");
    // A successful import shows no message; the rows of the table are the feedback.
    EXPECT_EQ(answers.Messages().size(), shown);
    ASSERT_EQ(table->rowCount(), 2);
    // The RAW without an ISO shows 100 and is sorted first.
    EXPECT_EQ(Cell(0, 1), QStringLiteral("black"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("100"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("400"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("20"));

    Click("btnImportRaw");
    // The warnings follow the RAW list, where black_iso400 was added first, and not the sorted
    // table.
    EXPECT_EQ(answers.Messages().mid(shown), QStringList({"Warning: 'black_iso400' is already imported.",
                                                          "Warning: 'black' is already imported."}));
    EXPECT_EQ(table->rowCount(), 2);
}

TEST_F(DynamicBlackLevelTest, EditsAndCellsKeepTheirLimits)
{
    MakePage();
    DialogAnswers answers;
    Edit("edWidth", QStringLiteral("5000"));
    // Without units the width is limited to 3840; after the import below the limit is the 160
    // columns of the RAW.
    EXPECT_EQ(Dyna()->GetOBWidth(), 3840);
    Edit("edHeight", QStringLiteral("-4"));
    EXPECT_EQ(Dyna()->GetOBHeight(), 0);
    EXPECT_EQ(Child<QLineEdit>(page.get(), "edHeight")->text(), QStringLiteral("0"));
    Edit("edThrLow", QStringLiteral("-7"));
    // Thresholds are taken without limits, unlike width and height; a run refuses them later if
    // they are out of range.
    EXPECT_EQ(Dyna()->GetThrLow(), -7);

    ASSERT_TRUE(AddRaw(BlackScene("black_iso200", 200, 0.0, 20)));
    Click("btnImportRaw");
    Edit("edWidth", QStringLiteral("5000"));
    EXPECT_EQ(Dyna()->GetOBWidth(), 160);

    struct Case {
        int column;
        const char *typed;
        const char *shown;
    };
    // The order counts, since "abc" has to show the value of the case before it. The ISO is kept
    // within 100 and 3276800, which is 100 x 2^15, the step of the last slot; the frames within 16
    // and the 20 of the file.
    const Case cases[] = {{2, "50", "100"}, {2, "9999999", "3276800"}, {2, "abc", "3276800"}, {2, "800", "800"},
                          {3, "5", "16"},   {3, "99", "20"},           {3, "17", "17"}};
    for (const Case &c : cases) {
        // Changing the item's text raises the table's change signal, as an edit by the user does,
        // and the page then corrects the cell.
        table->item(0, c.column)->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(Cell(0, c.column), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_EQ(Dyna()->GetUnit(0)->GetISO(), 800);
    EXPECT_EQ(Dyna()->GetUnit(0)->GetFrameUseNum(), 17);
    // A cell that is no number is named and shows the value kept.
    EXPECT_EQ(answers.Messages(),
              QStringList({"Warning: The ISO of row 1: \"abc\" is not a whole number from -2147483648 to 2147483647."}));
}

TEST_F(DynamicBlackLevelTest, DeleteIconAndRawRemovalTakeTheUnitAway)
{
    MakePage();
    DialogAnswers answers;
    TbxCalibRaw *high = AddRaw(BlackScene("black_iso800", 800, 0.0));
    ASSERT_TRUE(AddRaw(BlackScene("black_iso100", 100, 0.0)));
    ASSERT_TRUE(AddRaw(BlackScene("black_iso400", 400, 0.0)));
    Click("btnImportRaw");
    ASSERT_EQ(table->rowCount(), 3);
    // The slot is called by name, so a renamed slot shows up when the test runs and not when it is
    // compiled. Rows are sorted by ISO: 100, 400, 800.
    QMetaObject::invokeMethod(page.get(), "OnCellClicked", Q_ARG(int, 2), Q_ARG(int, 1));
    EXPECT_EQ(table->rowCount(), 3) << "other columns do nothing";
    QMetaObject::invokeMethod(page.get(), "OnCellClicked", Q_ARG(int, 0), Q_ARG(int, 0));
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("black_iso400"));
    // Goes through the manager and not the page, so the page has to follow the removal by itself.
    Dyna()->RemoveRaw(high);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(Dyna()->GetUnits().size(), 1);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("black_iso400"));
}

TEST_F(DynamicBlackLevelTest, PageCalibratesOnThePoolAndHoldsItsInputs)
{
    MakePage();
    DialogAnswers answers;
    Click("btnCalib");
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: In order to do DYNA BLC calibration, you need to import RAW "
                                               "data marked as 'Black' scene."}));
    ASSERT_TRUE(AddRaw(BlackScene("black_iso100", 100, 8.0)));
    Click("btnImportRaw");
    Edit("edWidth", QStringLiteral("160"));
    Edit("edHeight", QStringLiteral("8"));
    Edit("edThrHigh", QStringLiteral("4095"));

    // Stands in for another calibration: the busy count is shared through the RAW manager. It has
    // to be taken back, or this page could not start and the next test's SetUp would fail.
    Raws()->IncreaseBusy();
    Click("btnCalib");
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: Another calibration process is currently running. Please wait."));
    Raws()->DecreaseBusy();

    // Connected before the click, so that a run that ends quickly is still counted.
    QSignalSpy finished(Dyna(), &TbxDYNABLCalibManager::CalibFinished);
    Click("btnCalib");
    // Checked right after the click, while no events have been processed since: the page locks its
    // inputs and counts itself busy before the click returns.
    EXPECT_EQ(Raws()->GetBusyCount(), 1);
    EXPECT_FALSE(table->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnImportRaw")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnCalib")->isEnabled());
    ASSERT_TRUE(WaitUntil([&]() { return finished.count() == 1; }, 30000));
    // Delivers what is still queued after the signal, so the page has shown its message and
    // unlocked its inputs before they are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: The DYNABLC is calibrated successfully."));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    EXPECT_TRUE(table->isEnabled());
    EXPECT_TRUE(page->IsCalibrated());
    EXPECT_EQ(Dyna()->GetOffset(0), 32);
    for (const char *name : {"btnExport", "btnOffsetApply", "btnObBlcApply", "btnCalib"})
        EXPECT_TRUE(Child<QPushButton>(page.get(), name)->isEnabled()) << name;

    // A failing run: its error, the result buttons stay off.
    Edit("edThrHigh", QStringLiteral("0"));
    Click("btnCalib");
    ASSERT_TRUE(WaitUntil([&]() { return finished.count() == 2; }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Calibration failed! ThrLow 0 is not below ThrHigh 0."));
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnExport")->isEnabled());
    // The failed run keeps the manager's earlier tables, even though the page switches off the
    // buttons that use them.
    EXPECT_EQ(Dyna()->GetOffset(0), 32);

    // The export through the page.
    const QString path = work.Path() + QStringLiteral("/out.txt");
    answers.File(path);
    // Called directly because the export button is disabled after the failed run, and click() on a
    // disabled button does nothing. The tables of the first run are still there to export.
    QMetaObject::invokeMethod(page.get(), "OnBnClickedButtonDynblcExport");
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Information: Successfully exported DYNABLC calibration data file."));
    EXPECT_TRUE(QFile::exists(path));
}

// The black level group in the page "WB Attr", with the OB level table or without it.
bool LoadBlackLevelTable(const QString &folder, bool withObBlc)
{
    // Describes the same 68 bytes as the constants at the top: a 4-byte pattern, 16 signed words
    // of offsets and 16 unsigned words of levels. A member added here has to be added there too.
    FixtureTable table(QStringLiteral("KV530"));
    std::vector<FixtureTable::Member> dynamic = {{QStringLiteral("offset"), QStringLiteral("OSAL_S16"), {16}}};
    if (withObBlc)
        dynamic.push_back({QStringLiteral("calibration_black_level"), QStringLiteral("OSAL_U16"), {16}});
    else
        dynamic.push_back({QStringLiteral("reserved"), QStringLiteral("OSAL_U16"), {16}});
    table.Struct(QStringLiteral("isp_dynamic_blc_attr"), QString(), dynamic);
    table.Struct(QStringLiteral("isp_black_level_attr"), QStringLiteral("0x%1").arg(kAddress, 0, 16),
                 {{QStringLiteral("pattern"), QStringLiteral("OSAL_U32")},
                  {QStringLiteral("dynamic_attr"), QStringLiteral("isp_dynamic_blc_attr")}});
    table.Page({QStringLiteral("WB Attr"), QString(), {QStringLiteral("isp_black_level_attr")}, {}});
    return sensorkit::LoadTable(table, folder, QStringLiteral("blc_table.xml"));
}

// Adds an emulated board behind a TCP link to the page tests. A test first prepares table and
// page, then opens the link itself, so the behaviour without a connection can be checked as well.
class DynamicBlackLevelBoardTest : public DynamicBlackLevelTest
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        DynamicBlackLevelTest::SetUp();
        CommProxy::getInstance()->Reset();
    }

    void TearDown() override
    {
        // The link closes before the base class destroys the page and empties the managers; the
        // register table goes last.
        link.Close();
        DynamicBlackLevelTest::TearDown();
        TbxDebugManager::getInstance()->Reset();
    }

    // A calibrated page: offsets -2, 4 (x 4) and levels 58, 64 (x 4) at ISO 100 and 200.
    void Prepare(bool withObBlc = true)
    {
        ASSERT_TRUE(LoadBlackLevelTable(work.Path(), withObBlc));
        // An ASSERT in a helper ends just that helper. The wrapper passes the failure on, so the
        // rest of the preparation does not run without a result.
        ASSERT_NO_FATAL_FAILURE(CalibrateTwoIsos());
        // Fills the group with a byte pattern that no expected table contains, so bytes a write
        // should have left alone can be recognised.
        board.SetRegister(1, kAddress, QByteArray(kGroupBytes, char(0x11)));
    }

    // The page on the loaded table, calibrated from black frames at ISO 100 and 200.
    void CalibrateTwoIsos()
    {
        MakePage();
        ASSERT_TRUE(AddUnit(BlackScene("black_iso100", 100, -2.0)));
        ASSERT_TRUE(AddUnit(BlackScene("black_iso200", 200, 4.0)));
        Raws()->m_rawOptions.bits = 1;
        SetWindow(0, 0, 160, 8);
        ASSERT_TRUE(Dyna()->Calibrate());
    }

    // The page's two board writes (their buttons are on once the page has calibrated).
    void ApplyOffsets() { QMetaObject::invokeMethod(page.get(), "OnBnClickedButtonDynblcApply"); }
    void ApplyLevels() { QMetaObject::invokeMethod(page.get(), "OnClickedButtonDynblcObBlcApply"); }

    bool Idle()
    {
        Communicator *comm = Communicator::GetInstance();
        // Waits for the communicator to finish, so that memory and command list are no longer
        // changing when a test looks at them.
        return WaitUntil([comm]() { return comm->IsReadFinished(); });
    }

    QByteArray Memory(int offset, int length) const { return board.Register(1, kAddress).mid(offset, length); }

    EmulatorLink link;
    // A reference into link, and therefore declared after it.
    BoardEmulator &board = link.board;
};

TEST_F(DynamicBlackLevelBoardTest, BothTablesReachTheBoard)
{
    Prepare();
    ASSERT_TRUE(link.OpenNetwork());
    DialogAnswers answers;
    ApplyOffsets();
    // The apply slot returns before the exchange is over; the message box is the sign that the
    // board has answered.
    ASSERT_TRUE(WaitUntil([&]() { return !answers.Messages().isEmpty(); }));
    EXPECT_EQ(answers.Messages(), QStringList({"Information: Successfully applied BLC to the board."}));
    // Command 10 reads the group and 11 writes it back: the page replaces one table in the copy it
    // has read and sends the whole group.
    EXPECT_EQ(link.Commands(), (QList<quint32>{10, 11}));
    EXPECT_EQ(Memory(kOffsetAt, 32), Words16(Slots({-8, 16})));
    EXPECT_EQ(Memory(0, 4), QByteArray(4, char(0x11))) << "the rest of the group is written back as read";
    EXPECT_EQ(Memory(kObBlcAt, 32), QByteArray(32, char(0x11)));

    board.ClearPackets();
    ApplyLevels();
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 2; }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully applied BLC to the board."));
    EXPECT_EQ(Memory(kObBlcAt, 32), Words16(Slots({232, 256})));
    // The second write carries the offsets of the first, because it starts from a new read of the
    // group and not from an older copy.
    EXPECT_EQ(Memory(kOffsetAt, 32), Words16(Slots({-8, 16})));
}

// The bundled template's black level group takes both tables through the page's buttons.
TEST_F(DynamicBlackLevelBoardTest, BothTablesReachTheBundledTemplatesGroup)
{
    ASSERT_TRUE(TemplateTable::Load(QStringLiteral("KV530")));
    ASSERT_NO_FATAL_FAILURE(CalibrateTwoIsos());
    ASSERT_TRUE(link.OpenNetwork());
    DialogAnswers answers;
    ApplyOffsets();
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 1; }));
    ApplyLevels();
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 2; }));
    const QString applied = QStringLiteral("Information: Successfully applied BLC to the board.");
    EXPECT_EQ(answers.Messages(), (QStringList{applied, applied}));
    ASSERT_TRUE(Idle());
    TbxRegGroup *group = TemplateTable::Group(QStringLiteral("WB Attr"), QStringLiteral("isp_black_level_attr"));
    ASSERT_NE(group, nullptr);
    const QByteArray held = TemplateTable::BoardImage(board, *group);
    // Decodes the board's bytes through the group itself, so the check follows the template's own
    // layout and not the byte positions used with the fixture table.
    group->FromBuffer(reinterpret_cast<const unsigned char *>(held.constData()), size_t(held.size()), false);
    const TbxRegItem *offsets = group->QueryItem(QStringLiteral("dynamic_attr.offset"));
    const TbxRegItem *levels = group->QueryItem(QStringLiteral("dynamic_attr.calibration_black_level"));
    ASSERT_TRUE(offsets && levels);
    for (int slot = 0; slot < TbxDYNABLCalibManager::IsoSlotCount; ++slot) {
        EXPECT_EQ(offsets->GetValue(quint32(slot)), Dyna()->GetOffset(slot)) << slot;
        EXPECT_EQ(levels->GetValue(quint32(slot)), Dyna()->GetObBlc(slot)) << slot;
    }
    // A fixed number besides the comparison: two tables of zeros would also agree with each other.
    EXPECT_EQ(offsets->GetValue(0), -8);
}

TEST_F(DynamicBlackLevelBoardTest, BoardFaultsEndInAnErrorAndWriteNothing)
{
    Prepare();
    DialogAnswers answers;
    ApplyOffsets();
    // Without a connection the error comes before the slot returns, so no waiting is needed.
    EXPECT_EQ(answers.Messages(), QStringList({"Error: Communication is not ready."}));

    ASSERT_TRUE(link.OpenNetwork());
    // Shortens the wait for the board to 300 ms, so the faults in which no answer arrives end
    // quickly.
    Dyna()->SetBoardWaitMs(300);
    ExpectReadFaultsWriteNothing(link,
                                 ReadFaults("Error: Failed to read isp_black_level_attr from the board.",
                                            "Error: Wait answer from board timeout."),
                                 [&]() {
                                     // Messages accumulate over the faults, so just those added by
                                     // this attempt are returned for comparison.
                                     const int shown = answers.Messages().size();
                                     ApplyLevels();
                                     return answers.Messages().mid(shown).join('\n');
                                 });
    EXPECT_EQ(Memory(0, kGroupBytes), QByteArray(kGroupBytes, char(0x11)));

    // The board refuses the write.
    board.ClearPackets();
    // The read succeeds and the reply to command 11 alone carries an error status, which leads to
    // a different message than a failed read.
    board.SetScript(11, EmulatorReply::Status(0xE7));
    const int shown = answers.Messages().size();
    ApplyOffsets();
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > shown; }));
    EXPECT_EQ(answers.Messages().mid(shown), QStringList({"Error: Failed to apply the BLC to the board!"}));
}

TEST_F(DynamicBlackLevelBoardTest, AMissingItemOrGroupSendsNothing)
{
    Prepare(false);
    ASSERT_TRUE(link.OpenNetwork());
    DialogAnswers answers;
    ApplyLevels();
    // The item is looked up before anything is sent, so the message is there as soon as the slot
    // returns.
    EXPECT_EQ(answers.Messages(), QStringList({"Error: not find dynamic_attr.calibration_black_level"}));
    // Lets any exchange that had been started finish first; otherwise a late command could slip
    // past the check below.
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(link.Commands().isEmpty());

    // Drops the whole register table, so now the search already fails at the group and not at the
    // item.
    TbxDebugManager::getInstance()->Reset();
    ApplyOffsets();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: not find isp_black_level_attr"));
    EXPECT_TRUE(link.Commands().isEmpty());
    EXPECT_EQ(Memory(0, kGroupBytes), QByteArray(kGroupBytes, char(0x11)));
}

} // namespace
