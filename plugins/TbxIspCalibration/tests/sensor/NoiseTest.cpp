// The noise calibration manager: ISOs from names, the pairing of bright and dark RAWs, the
// frame rules, a pool run over a rendered flat-field series against its known noise, the
// header texts written and read back, the project element and the board's maximum analogue
// gain against the emulated board over TCP.

#include "IspCalibTestSupport.h"
#include "SensorTestKit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/NRCalibManager.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "FixtureTable.h"
#include "NoiseTestSupport.h"
#include "TestLog.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The manager is one instance for the whole process, so units, settings and results outlive a test
// unless the fixture's TearDown clears them.
NRCalibManager *Nr()
{
    return NRCalibManager::GetInstance();
}

// This list is process-wide too. It holds the RAWs that the noise units point at, so it has to be
// reset after the units are gone.
TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// Opening with WriteOnly truncates, so a test can write one path again and again and each time get
// just the new bytes. A short write returns false, while an empty array succeeds with 0 == 0 and
// leaves an empty file. The file is closed on return, so the reader under test sees everything.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives each test a temporary folder and hands the two shared managers back empty. Tests build
// units through Unit() or FileRaw() and compare pairings as text through Rows().
class NoiseTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(work.IsValid()); }

    // The order matters. A pool run may still be using units, so it is waited for first, then
    // queued events are delivered while their objects still exist. Units are cleared before the
    // RAW list because they hold pointers into it. The settings go back to 0 so that a gain or
    // time limit from one test can't shape the next.
    void TearDown() override
    {
        EXPECT_TRUE(Nr()->WaitIdle(60000));
        QCoreApplication::processEvents();
        Nr()->ClearAll();
        Nr()->SetAgainMax(0);
        Nr()->SetDcgLevel(0);
        Nr()->SetBoardWaitMs(0);
        Raws()->Reset();
    }

    // A RAW of the list with a file of frames of 120 x 120 12-bit samples.
    TbxCalibRaw *FileRaw(const QString &name, int frames) { return sensorkit::AddFramesRaw(name, frames, work.Path()); }

    // Returns a unit of the given kind and ISO on its own RAW, or null if the RAW or the unit
    // could not be made, so callers wrap it in ASSERT_TRUE. Two frames is the fewest the manager
    // accepts.
    NRCalibUnit *Unit(qint32 kind, qint32 iso)
    {
        // The names run u1, u2 and so on, which keeps the files apart and holds no ISO for the
        // import to pick up, so the ISO set below is the one in force.
        TbxCalibRaw *raw = FileRaw(QStringLiteral("u%1").arg(++counter), 2);
        NRCalibUnit *unit = raw ? Nr()->AddRaw(raw, kind) : nullptr;
        if (unit)
            unit->SetISO(iso);
        return unit;
    }

    // The rows as "bright/dark" ISOs, "-" for an empty cell.
    QStringList Rows() const
    {
        QStringList rows;
        for (const NRCalibPair &pair : Nr()->GetPairs()) {
            // A pair may lack either side, so the null check comes before the ISO is read. Bright
            // 149 with no dark gives "149/-".
            const auto iso = [](const NRCalibUnit *u) { return u ? QString::number(u->GetISO()) : QStringLiteral("-"); };
            rows << iso(pair.bright) + QLatin1Char('/') + iso(pair.dark);
        }
        return rows;
    }

    WorkFolder work;
    // Every test gets a new fixture object, so numbering starts again at u1 in a fresh folder.
    // Within one test it keeps counting, even across ClearAll, because the RAWs stay in the list.
    int counter = 0;
};

// Checks what an import derives from a RAW, which values the unit's setters limit, and which RAWs
// are refused.
TEST_F(NoiseTest, IsoComesFromTheLowerCaseNameAndFramesKeepTheirRange)
{
    struct Case {
        const char *name;
        qint32 iso;
    };
    // The digits must directly follow a lower-case "iso", which may stand anywhere in the name.
    // "ISO800" and "isoX_dark" therefore import normally but with ISO 0.
    for (const Case c : {Case{"lab_iso800_bright", 800}, Case{"iso1600", 1600}, Case{"ISO800", 0}, Case{"isoX_dark", 0},
                         Case{"plain", 0}}) {
        TbxCalibRaw *raw = FileRaw(QString::fromLatin1(c.name), 4);
        ASSERT_TRUE(raw);
        NRCalibUnit *unit = Nr()->AddRaw(raw, NRCalibUnit::Bright);
        ASSERT_TRUE(unit) << c.name;
        EXPECT_EQ(unit->GetISO(), c.iso) << c.name;
        EXPECT_EQ(unit->GetFrameNum(), 4);
    }
    // Units keep their import order, so this is lab_iso800_bright with its 4 frames, the name the
    // refusal below has to quote. Out-of-range values are limited rather than rejected: 99 frames
    // become 4, 1 becomes 2, and ISO 2000000 becomes 1600000.
    NRCalibUnit *unit = Nr()->GetFlatUnits().first();
    unit->SetFrameNum(99);
    EXPECT_EQ(unit->GetFrameNum(), 4);
    unit->SetFrameNum(1);
    EXPECT_EQ(unit->GetFrameNum(), 2);
    unit->SetISO(2000000);
    EXPECT_EQ(unit->GetISO(), 1600000);

    // A RAW can belong to one unit only, whatever its kind: it was imported as bright, and asking
    // for black is still refused with null and an error text.
    EXPECT_EQ(Nr()->AddRaw(unit->GetRaw(), NRCalibUnit::Black), nullptr);
    EXPECT_EQ(Nr()->GetLastError(), QStringLiteral("'lab_iso800_bright' is already imported."));
    TbxCalibRaw *single = FileRaw(QStringLiteral("single"), 1);
    EXPECT_EQ(Nr()->AddRaw(single, NRCalibUnit::Dark), nullptr);
    EXPECT_EQ(Nr()->GetLastError(), QStringLiteral("'single' has too few frames."));
}

// Checks that pairing needs both ISOs in the same bucket and then prefers the smallest distance,
// and that rows come out in ascending ISO with unpaired units kept on rows of their own.
TEST_F(NoiseTest, BrightAndDarkPairByIso)
{
    struct Case {
        const char *what;
        std::vector<std::pair<qint32, qint32>> units; // kind, ISO
        QStringList rows;
    };
    // Bucket edges outweigh closeness. 149 and 150 differ by 1 but lie on two sides of an edge and
    // stay apart, while 150 and 199 differ by 49 and pair. Likewise 190 and 200 do not pair, but
    // 200 and 210 do. When two darks fit bright 100, 101 wins and 120 is left over.
    const Case cases[] = {
        {"equal and near", {{0, 100}, {0, 200}, {1, 100}, {1, 210}}, {"100/100", "200/210"}},
        {"other buckets", {{0, 200}, {1, 190}, {0, 149}, {1, 150}}, {"149/-", "-/150", "-/190", "200/-"}},
        {"same bucket", {{0, 150}, {1, 199}}, {"150/199"}},
        {"the nearest wins", {{0, 100}, {1, 120}, {1, 101}}, {"100/101", "-/120"}},
    };
    for (const Case &c : cases) {
        Nr()->ClearAll();
        for (const auto &[kind, iso] : c.units)
            ASSERT_TRUE(Unit(kind, iso));
        Nr()->BuildPairs();
        EXPECT_EQ(Rows(), c.rows) << c.what;
    }
}

// Checks both limits on the number of rows. Only rows with a bright RAW count: bright 100 and dark
// 400 make two rows but just one usable set.
TEST_F(NoiseTest, ARunNeedsTwoBrightRowsAndAtMostSixteen)
{
    ASSERT_TRUE(Unit(NRCalibUnit::Bright, 100));
    ASSERT_TRUE(Unit(NRCalibUnit::Dark, 400));
    Nr()->BuildPairs();
    QSignalSpy finished(Nr(), &NRCalibManager::CalibFinished);
    // The task is called directly instead of through StartCalibrate, so the finished signal can be
    // counted at once without waiting for the pool.
    Nr()->CalibrateTask();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
    EXPECT_EQ(Nr()->GetLastError(), QStringLiteral("Must have 2sets at least!"));

    // Seventeen bright rows would write past the configuration's sixteen records.
    Nr()->ClearAll();
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(Unit(NRCalibUnit::Bright, 100 * (i + 1)));
    Nr()->BuildPairs();
    Nr()->CalibrateTask();
    // The spy still holds the first run's signal, so the last entry is the one that belongs to
    // this run.
    EXPECT_EQ(finished.last().at(0).toInt(), 0);
    EXPECT_EQ(Nr()->GetLastError(), QStringLiteral("At most 16 ISO sets can be calibrated; 17 rows have a bright RAW."));
    EXPECT_FALSE(Nr()->IsCalibrated());
}

// Runs the whole path from import through pairing and the pool to the fitted curve, then compares
// the curve with the noise that was rendered into the frames.
TEST_F(NoiseTest, APoolRunRecoversTheRenderedNoise)
{
    synthcap::NoiseModel noise;
    noise.low = {0.002, 0.2, 1e-5, 0.01, 20.0};
    // Both coefficient sets are equal, so one noise law holds over the whole ISO range of the
    // series.
    noise.high = noise.low;
    const std::vector<int> isos = {100, 200, 400, 800, 1600};
    const noisetest::FlatSeries series(noise, isos);
    ASSERT_TRUE(series.ok()) << series.error();
    const auto cfg = series.Config();
    // The arrays are indexed with the unit kind below, so AddFlatSeries must be given them in the
    // order bright, dark, black.
    QList<TbxCalibRaw *> raws[3];
    ASSERT_TRUE(sensorkit::AddFlatSeries(series, raws[0], raws[1], raws[2]));
    for (size_t i = 0; i < isos.size(); ++i) {
        for (qint32 kind : {NRCalibUnit::Bright, NRCalibUnit::Dark, NRCalibUnit::Black}) {
            NRCalibUnit *unit = Nr()->AddRaw(raws[kind][int(i)], kind);
            ASSERT_TRUE(unit);
            unit->SetISO(isos[i]);
        }
    }
    // The gain limit comes from the configuration of the rendered series, so that the fit works
    // with the same limit as the truth it is compared with.
    Nr()->SetAgainMax(cfg->again_max);
    Nr()->BuildPairs();
    // Fifteen units give five rows: a black RAW makes no row of its own but goes with the row of
    // its ISO.
    ASSERT_EQ(Nr()->GetPairs().size(), 5);

    // A user's file of the name an older run removed stays.
    const QString userFile = QDir::current().filePath(QStringLiteral("NR_temp.raw"));
    ASSERT_TRUE(WriteFile(userFile, QByteArray("mine")));
    QSignalSpy begun(Nr(), &NRCalibManager::BeginProgressDialog);
    QSignalSpy finished(Nr(), &NRCalibManager::CalibFinished);
    ASSERT_TRUE(Nr()->StartCalibrate());
    // The spies are read right after this call, so the result must have been reported by the time
    // WaitIdle returns true.
    ASSERT_TRUE(Nr()->WaitIdle(60000));
    EXPECT_TRUE(QFile::exists(userFile));
    QFile::remove(userFile);
    ASSERT_EQ(finished.count(), 1);
    ASSERT_EQ(finished.at(0).at(0).toInt(), 1) << Nr()->GetLastError().toStdString();
    EXPECT_EQ(begun.count(), 1);
    EXPECT_TRUE(Nr()->IsCalibrated());
    EXPECT_EQ(Nr()->GetIsoSetCount(), 5);
    // Index 2 is ISO 400, which shows that the black RAW reached the right record. The
    // configuration holds the path in the local 8-bit encoding, so it is decoded and then encoded
    // as a file name before the bytes are compared.
    EXPECT_EQ(QFile::encodeName(QString::fromLocal8Bit(Nr()->GetConfig().iso_info[2].black_path)),
              QByteArray(cfg->iso_info[2].black_path));
    const NRCalibCurve &curve = Nr()->GetCurve();
    // The curve may hold more points than ISOs were measured. The first five must be the measured
    // ones, and the order check further down covers the whole count.
    ASSERT_GE(curve.count, 5);
    for (size_t j = 0; j < isos.size(); ++j) {
        const noisetest::IsoTruth &truth = series.truth()[j];
        SCOPED_TRACE(truth.iso);
        EXPECT_EQ(curve.iso[j], truth.iso);
        // The tolerances are relative to the truth: k may be off by 2 percent, so a k8 of 0.5
        // accepts 0.49 to 0.51, and b by 10 percent. Both truths must be positive, since a
        // negative tolerance never passes.
        EXPECT_NEAR(curve.k[j], truth.k8, 0.02 * truth.k8);
        EXPECT_NEAR(curve.b[j], truth.b8, 0.10 * truth.b8);
    }
    for (int j = 1; j < curve.count; ++j)
        EXPECT_LE(curve.iso[j - 1], curve.iso[j]);
    EXPECT_FALSE(curve.plotPoints.empty());
    EXPECT_GT(Nr()->GetNoiseProfile().upper_iso, 0);
}

// A bright RAW emptied after its import fails the run with the library's message naming it.
TEST_F(NoiseTest, ARunNamesTheRawThatCannotBeRead)
{
    synthcap::NoiseModel noise;
    noise.low = {0.002, 0.2, 1e-5, 0.01, 20.0};
    noise.high = noise.low;
    const std::vector<int> isos = {100, 200, 400};
    const noisetest::FlatSeries series(noise, isos, 3);
    ASSERT_TRUE(series.ok()) << series.error();
    const auto cfg = series.Config();
    QList<TbxCalibRaw *> raws[3];
    ASSERT_TRUE(sensorkit::AddFlatSeries(series, raws[0], raws[1], raws[2]));
    QString emptied;
    for (size_t i = 0; i < isos.size(); ++i) {
        // No black RAWs are imported here, and the run still starts: bright and dark units are
        // enough for it.
        for (qint32 kind : {NRCalibUnit::Bright, NRCalibUnit::Dark}) {
            NRCalibUnit *unit = Nr()->AddRaw(raws[kind][int(i)], kind);
            ASSERT_TRUE(unit);
            unit->SetISO(isos[i]);
            // Index 1 is ISO 200, the ISO that the error text must name.
            if (i == 1 && kind == NRCalibUnit::Bright)
                emptied = unit->GetRawPath();
        }
    }
    Nr()->SetAgainMax(cfg->again_max);
    Nr()->BuildPairs();
    ASSERT_FALSE(emptied.isEmpty());
    // The file is emptied only after import and pairing, because an import checks the frame count
    // and would refuse it. The unit keeps its old frame count, so the problem first shows when the
    // run reads the file.
    QFile file(emptied);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();

    QSignalSpy finished(Nr(), &NRCalibManager::CalibFinished);
    // Starting still succeeds. The failure arrives only as a 0 in CalibFinished, with the text in
    // GetLastError.
    ASSERT_TRUE(Nr()->StartCalibrate());
    ASSERT_TRUE(Nr()->WaitIdle(60000));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(Nr()->IsCalibrated());
    const QString error = Nr()->GetLastError();
    EXPECT_TRUE(error.startsWith(QStringLiteral("NrCalib error(2) !\n"))) << error.toStdString();
    // The library reports the path in the bytes it was given, so the expected path takes the same
    // way through the file name encoding and back from local 8-bit.
    EXPECT_TRUE(error.contains(QStringLiteral("ISO=200: the bright RAW %1 cannot be opened or holds fewer than 3 frames!!")
                                   .arg(QString::fromLocal8Bit(QFile::encodeName(emptied)))))
        << error.toStdString();
    // The hint about the dark RAW belongs to another cause and would send the user to the wrong
    // file.
    EXPECT_FALSE(error.contains(QStringLiteral("dark RAW may be too bright"))) << error.toStdString();
}

// Compares both header texts byte for byte, including CRLF line ends and the space after each
// row's comma, so any change to the layout shows up here.
TEST_F(NoiseTest, HeadersHaveTheirLayout)
{
    NRCalibCurve curve;
    curve.count = 2;
    curve.iso[0] = 100;
    curve.k[0] = 0.512f;
    curve.b[0] = 3.25f;
    curve.iso[1] = 800;
    curve.k[1] = 2.0f;
    curve.b[1] = -1.5f;
    EXPECT_EQ(NRCalibManager::KCurveHeaderText(curve),
              QByteArray("#ifndef __ALG_NR_K_CURVE_INFO_XXX_H__\r\n"
                         "#define __ALG_NR_K_CURVE_INFO_XXX_H__\r\n"
                         "\r\n"
                         "#define NR_CALIB_CARVE_NUM_XXX 2\r\n"
                         "\r\n"
                         "float coef_calib[NR_CALIB_CARVE_NUM_XXX][3] = \r\n"
                         "{\r\n"
                         "    {100.000000f, 0.512000f, 3.250000f}, \r\n"
                         "    {800.000000f, 2.000000f, -1.500000f}, \r\n"
                         "};\r\n"
                         "\r\n"
                         "#endif // __ALG_NR_K_CURVE_INFO_XXX_H__\r\n"));

    // The elements not listed start at zero. A zero is written as a bare 0 and other values with
    // ten decimals; the line breaks after the sixth value, and the last value keeps its comma,
    // which leaves an empty last part for a reader to accept.
    double coef[NR_COEF_NUM] = {0, 1200.0, -0.5};
    coef[15] = 0.25;
    EXPECT_EQ(NRCalibManager::CalibHeaderText(coef),
              QByteArray("#ifndef __ALG_NR_CALIB_INFO_XXX_H__\r\n"
                         "#define __ALG_NR_CALIB_INFO_XXX_H__\r\n"
                         "\r\n"
                         "#define MAX_CALIBRATE_NOISE_LUT_LEN 16\r\n"
                         "\r\n"
                         "static isp_cmos_noise_calibration coef_calib g_coms_noise_calibration = {\r\n"
                         "\t{0, 1200.0000000000, -0.5000000000, 0, 0, 0, \r\n"
                         "\t0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2500000000, }\r\n"
                         "};\r\n"
                         "\r\n"
                         "#endif // __ALG_NR_CALIB_INFO_XXX_H__\r\n"));
}

// A K-curve header of the count and rows (ISO, k, b as written).
QByteArray KCurveFile(const char *count, const std::vector<const char *> &rows)
{
    QByteArray text = "#ifndef X\n#define NR_CALIB_CARVE_NUM_XXX ";
    text += count;
    text += "\n\nfloat coef_calib[NR_CALIB_CARVE_NUM_XXX][3] = \n{\n";
    for (const char *row : rows)
        text += QByteArray("    {") + row + "}, \n";
    text += "};\n\n#endif\n";
    return text;
}

// Checks the reader's sorting, its limit of sixteen rows and its refusals. The steps build on each
// other, since the refusals compare with what the last good file left behind.
TEST_F(NoiseTest, KCurveHeadersAreReadInIsoOrder)
{
    const QString path = work.Path() + QStringLiteral("/k.h");
    Nr()->SetAgainMax(16384);
    // Unsorted rows: the curve and the conversion input both come in ISO order.
    ASSERT_TRUE(WriteFile(path, KCurveFile("3", {"800.000000f, 2.0f, 8.0f", "100.000000f, 0.5f, 1.0f",
                                                  "400.000000f, 1.0f, 4.0f"})));
    QSignalSpy changed(Nr(), &NRCalibManager::ChangeCurves);
    ASSERT_TRUE(Nr()->ReadKCurveHeader(path)) << Nr()->GetLastError().toStdString();
    EXPECT_EQ(changed.count(), 1);
    const NRCalibCurve &curve = Nr()->GetCurve();
    const nr_calibration_convin &in = Nr()->GetConvertInput();
    ASSERT_EQ(curve.count, 3);
    ASSERT_EQ(in.iso_num, 3);
    const int isos[] = {100, 400, 800};
    const double ks[] = {0.5, 1.0, 2.0};
    const double bs[] = {1.0, 4.0, 8.0};
    // The curve stores k and b as float and the conversion input stores them as double, hence the
    // two kinds of comparison. The chosen values are exact in both types.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(curve.iso[i], isos[i]);
        EXPECT_FLOAT_EQ(curve.k[i], float(ks[i]));
        EXPECT_FLOAT_EQ(curve.b[i], float(bs[i]));
        EXPECT_EQ(in.iso_value[i], isos[i]);
        EXPECT_DOUBLE_EQ(in.kb[i].kb[0].k, ks[i]);
        EXPECT_DOUBLE_EQ(in.kb[i].kb[0].b, bs[i]);
    }
    EXPECT_EQ(in.again_max, 16384);

    // A count of 20 reads 16 rows.
    std::vector<QByteArray> rows;
    // The rows get ISO 100, 200 up to 2000. Only the first sixteen are kept, so the last ISO is
    // 100 * 16 = 1600.
    for (int i = 0; i < 20; ++i)
        rows.push_back(QByteArray::number(100 * (i + 1)) + ".0f, 1.0f, 2.0f");
    // These are bare pointers into the byte arrays of rows, which must therefore stay alive and
    // unchanged until the file text has been built.
    std::vector<const char *> texts;
    for (const QByteArray &row : rows)
        texts.push_back(row.constData());
    ASSERT_TRUE(WriteFile(path, KCurveFile("20", texts)));
    // Emptying the log first lets the check below demand exactly one message.
    DrainLog();
    ASSERT_TRUE(Nr()->ReadKCurveHeader(path));
    EXPECT_EQ(Nr()->GetCurve().count, 16);
    EXPECT_EQ(Nr()->GetCurve().iso[15], 1600);
    EXPECT_EQ(DrainLog(), QStringList(path + QStringLiteral(", line 2, NR_CALIB_CARVE_NUM_XXX: 20 is limited to 16.\n")));

    struct Case {
        const char *what;
        QByteArray text;
        const char *error;
    };
    const Case cases[] = {
        {"count 0", KCurveFile("0", {}), "<file>, line 2, NR_CALIB_CARVE_NUM_XXX: iso num can not be 0."},
        {"no count", QByteArray("float coef_calib"),
         "Failed to read file, file's format error. It declares no NR_CALIB_CARVE_NUM_XXX count of rows. (<file>)"},
        {"a row without a point", KCurveFile("2", {"100f, 0.5f, 1.0f", "200.0f, 1.0f, 2.0f"}),
         "<file>, line 2, NR_CALIB_CARVE_NUM_XXX: 2 rows declared, the table holds 1."},
        {"more rows than the count", KCurveFile("1", {"100.0f, 0.5f, 1.0f", "200.0f, 1.0f, 2.0f"}),
         "<file>, line 2, NR_CALIB_CARVE_NUM_XXX: 1 rows declared, the table holds 2."},
        {"an ISO below 1", KCurveFile("1", {"0.5f, 0.5f, 1.0f"}),
         "Failed to read file, file's format error. <file>, line 6, coef_calib[0][0]: \"0.5\" is not a number from 1 to 2147483520."},
        // The row pattern lets these through; they are no numbers of their cells.
        {"a point alone", KCurveFile("2", {"100.0f, 0.5f, 1.0f", "200.0f, -.f, 2.0f"}),
         "Failed to read file, file's format error. <file>, line 7, coef_calib[1][1]: \"-.\" is not a finite number."},
        {"a digit string beyond the float range",
         KCurveFile("1", {"1.0f, 0.5f, 1000000000000000000000000000000000000000000000.0f"}),
         "Failed to read file, file's format error. <file>, line 6, coef_calib[0][2]: \"1000000000000000000000000000000000000000...\" is not a finite number."},
        {"an ISO beyond the int range", KCurveFile("1", {"3000000000.0f, 0.5f, 1.0f"}),
         "Failed to read file, file's format error. <file>, line 6, coef_calib[0][0]: \"3000000000.0\" is not a number from 1 to 2147483520."},
    };
    // A refused file leaves the curve and the conversion input as they were.
    for (const Case &c : cases) {
        // Each case starts from the sixteen rows read above. A reader that stored values while
        // still parsing would change the count or the last ISO.
        ASSERT_TRUE(WriteFile(path, c.text));
        EXPECT_FALSE(Nr()->ReadKCurveHeader(path)) << c.what;
        EXPECT_EQ(Nr()->GetCurve().count, 16) << c.what;
        EXPECT_EQ(Nr()->GetConvertInput().iso_num, 16) << c.what;
        EXPECT_EQ(Nr()->GetConvertInput().iso_value[15], 1600) << c.what;
        EXPECT_EQ(Nr()->GetLastError().toStdString(), QString::fromLatin1(c.error).replace(QStringLiteral("<file>"), path).toStdString()) << c.what;
    }
    EXPECT_FALSE(Nr()->ReadKCurveHeader(work.Path() + QStringLiteral("/none.h")));
    EXPECT_EQ(Nr()->GetLastError(), QStringLiteral("Failed to open the target file for reading."));
}

// Follows a curve through conversion, the written header and the reading back, then checks that a
// refused header also drops the loaded state.
TEST_F(NoiseTest, ACurveConvertsIntoACalibrationHeaderReadBackAsSixteenValues)
{
    const QString kPath = work.Path() + QStringLiteral("/k.h");
    const QString header = work.Path() + QStringLiteral("/calib.h");
    // A failed conversion writes nothing.
    EXPECT_FALSE(Nr()->WriteCalibHeaderFromCurve(header));
    EXPECT_TRUE(Nr()->GetLastError().startsWith(QStringLiteral("NrCalib error(")));
    EXPECT_FALSE(QFile::exists(header));

    ASSERT_TRUE(WriteFile(kPath, KCurveFile("4", {"100.0f, 0.2f, 0.1f", "200.0f, 0.4f, 0.3f", "400.0f, 0.8f, 0.9f",
                                                   "800.0f, 1.6f, 3.0f"})));
    Nr()->SetAgainMax(8192);
    ASSERT_TRUE(Nr()->ReadKCurveHeader(kPath));
    ASSERT_TRUE(Nr()->WriteCalibHeaderFromCurve(header)) << Nr()->GetLastError().toStdString();
    ASSERT_TRUE(Nr()->ReadNrDataFile(header));
    EXPECT_TRUE(Nr()->IsNrDataLoaded());
    // The header holds ten decimals, so the expected values take the same rounding before they
    // become float. A coefficient of 1.26e-10, for instance, is read back as 0.0000000001.
    std::vector<float> expected;
    for (double c : Nr()->GetConvertOutput().coef_calib)
        expected.push_back(float(QByteArray::number(c, 'f', 10).toDouble()));
    // The sixteen coefficients and this zero make up the 17 values handed to parse_noise_profile.
    expected.push_back(0.0f);
    ASSERT_EQ(expected.size(), 17u);
    const noise_profile profile = parse_noise_profile(expected);
    EXPECT_EQ(Nr()->GetNoiseProfile().upper_iso, profile.upper_iso);
    EXPECT_EQ(Nr()->GetNoiseProfile().dcg_iso, profile.dcg_iso);
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(Nr()->GetNoiseProfile().coef[i], profile.coef[i]) << i;

    struct Case {
        const char *what;
        QByteArray text;
        const char *error;
    };
    const Case cases[] = {
        {"empty", QByteArray(), "The input NR file is empty! (<file>)"},
        {"short", QByteArray("static x\n\t{1, 2, 3}\n"),
         "The input NR Data string don't have enough data or format is error! (<file>)"},
        {"no static line", QByteArray("nothing\n"),
         "The input NR Data string don't have enough data or format is error! (<file>)"},
    };
    // The good header read above had set the loaded flag, so the first case shows that a failed
    // read clears it instead of keeping the old state.
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteFile(header, c.text));
        EXPECT_FALSE(Nr()->ReadNrDataFile(header)) << c.what;
        EXPECT_EQ(Nr()->GetLastError(), QString::fromLatin1(c.error).replace(QStringLiteral("<file>"), header)) << c.what;
        EXPECT_FALSE(Nr()->IsNrDataLoaded());
    }
    // A part that is no number (not the empty one after the last comma) is named.
    for (const char *bad : {"abc", "", "nan", "inf", "1e999", "12abc", "0x", "1;5"}) {
        // The bad part is the third value, which is why the message says "value 3". The comma
        // after 12 leaves an empty last part that is allowed, whereas an empty part in the middle
        // is an error. "1e999" has the form of a number but overflows a double.
        ASSERT_TRUE(WriteFile(header, QByteArray("static x\n\t{1, 2, ") + bad + ", 4, 5, 6, 7, 8, 9, 10, 11, 12,}\n"));
        EXPECT_FALSE(Nr()->ReadNrDataFile(header)) << bad;
        EXPECT_EQ(Nr()->GetLastError(),
                  QStringLiteral("The input NR Data string don't have enough data or format is error! %1, value 3: \"%2\" is not a finite number.")
                      .arg(header, QLatin1String(bad)));
        EXPECT_FALSE(Nr()->IsNrDataLoaded());
    }
}

// Checks saving and loading of the project element: what is written, where loading stops, which
// values are limited, and that a refused load changes nothing.
TEST_F(NoiseTest, ProjectKeepsUnitsUntilAMissingRaw)
{
    NRCalibUnit *bright = Unit(NRCalibUnit::Bright, 100);
    NRCalibUnit *dark = Unit(NRCalibUnit::Dark, 110);
    NRCalibUnit *black = Unit(NRCalibUnit::Black, 100);
    ASSERT_TRUE(bright && dark && black);
    Nr()->SetPatchSizeX(40);
    Nr()->SetSelected(false);
    // The document owns every element made from it, so it has to outlive all the loads below.
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement *element = document.NewElement("NR");
    document.InsertEndChild(element);
    Nr()->SaveToXml(element);
    EXPECT_STREQ(element->Attribute("Selected"), "0");
    const tinyxml2::XMLElement *child = element->FirstChildElement("CalibUnit");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->IntAttribute("rawid"), bright->GetRaw()->GetRawID());
    EXPECT_STREQ(child->Attribute("IsDark"), "false");
    // Units are saved as bright, dark, black, so two steps from the first child reach the black
    // one.
    child = child->NextSiblingElement()->NextSiblingElement();
    EXPECT_STREQ(child->Attribute("IsBlack"), "true");

    // A unit whose RAW is gone ends the reading.
    const int darkId = dark->GetRaw()->GetRawID();
    tinyxml2::XMLElement *missing = document.NewElement("CalibUnit");
    missing->SetAttribute("rawid", 999);
    missing->SetAttribute("IsDark", "TRUE");
    missing->SetAttribute("iso", 100);
    missing->SetAttribute("frame", 2);
    element->InsertFirstChild(missing);
    // Inserted in front of the missing one, this gives the order dark RAW, missing RAW, then the
    // three saved units. Just this unit may survive the load: skipping the missing RAW and reading
    // on would bring the others back. It also shows that the element name "Unit" and the spelling
    // "True" are accepted.
    tinyxml2::XMLElement *first = document.NewElement("Unit");
    first->SetAttribute("rawid", darkId);
    first->SetAttribute("IsDark", "True");
    first->SetAttribute("iso", 300);
    first->SetAttribute("frame", 1);
    element->InsertFirstChild(first);
    element->SetAttribute("SizeX", 5);
    QSignalSpy loaded(Nr(), &NRCalibManager::LoadXmlConfigFinish);
    DrainLog();
    // A missing RAW does not make the load fail. The three units held before are replaced by the
    // one that was read, its frame count raised from 1 to 2 and the patch size from 5 to 10.
    ASSERT_TRUE(Nr()->LoadFromXml(element));
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("The project's NR SizeX 5 is limited to 10.\n")));
    EXPECT_EQ(loaded.count(), 1);
    ASSERT_EQ(Nr()->GetFlatUnits().size(), 1);
    EXPECT_TRUE(Nr()->GetBlackUnits().isEmpty());
    EXPECT_EQ(Nr()->GetFlatUnits().first()->GetType(), NRCalibUnit::Dark);
    EXPECT_EQ(Nr()->GetFlatUnits().first()->GetISO(), 300);
    EXPECT_EQ(Nr()->GetFlatUnits().first()->GetFrameNum(), 2);
    EXPECT_EQ(Nr()->GetPatchSizeX(), 10);
    EXPECT_FALSE(Nr()->LoadFromXml(nullptr));


    // A RAW leaving the list takes its unit.
    QSignalSpy removed(Nr(), &NRCalibManager::RemoveUnitSignal);
    Nr()->RemoveRaw(Raws()->GetRawByID(darkId));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(Nr()->GetFlatUnits().isEmpty());

    // A unit number that is none fails the load naming it; so does a setting, which keeps its value.
    first->SetAttribute("iso", "high");
    // The list is later compared by pointer, so a failed load must keep this very object and not
    // build an equal one.
    NRCalibUnit *held = Unit(NRCalibUnit::Black, 120);
    ASSERT_TRUE(held);
    EXPECT_FALSE(Nr()->LoadFromXml(element));
    EXPECT_EQ(Nr()->GetBlackUnits(), QList<NRCalibUnit *>{held}) << "the units held stay";
    EXPECT_EQ(Nr()->GetPatchSizeX(), 10);
    EXPECT_TRUE(Nr()->GetLoadError().startsWith(QStringLiteral("Unit/iso: \"high\" is not a whole number")))
        << Nr()->GetLoadError().toStdString();
    element->SetAttribute("SizeX", "5.5");
    EXPECT_FALSE(Nr()->LoadFromXml(element));
    EXPECT_EQ(Nr()->GetPatchSizeX(), 10);

    // A coarse-adjust flag other than 0 or 1 is refused, naming it, and nothing is taken.
    first->SetAttribute("iso", 300);
    // With the ISO valid again, the flag is what the load has to name. A new patch size stands
    // beside it, so a load that took settings one by one would show as a change from 10.
    element->SetAttribute("SizeX", 60);
    element->SetAttribute("Selected", 2);
    EXPECT_FALSE(Nr()->LoadFromXml(element));
    EXPECT_TRUE(Nr()->GetLoadError().startsWith(QStringLiteral("NR/Selected"))) << Nr()->GetLoadError().toStdString();
    EXPECT_EQ(Nr()->GetPatchSizeX(), 10);
    EXPECT_EQ(Nr()->GetBlackUnits(), QList<NRCalibUnit *>{held});
}

// Adds an emulated board and its connection to the noise fixture, for queries that read a
// register.
class NoiseBoardTest : public NoiseTest
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        NoiseTest::SetUp();
        CommProxy::getInstance()->Reset();
    }

    // The connection is closed first so that the board is out of play while the base class waits
    // and clears. The debug manager is reset last, leaving nothing of this test's register state
    // to the next one.
    void TearDown() override
    {
        link.Close();
        NoiseTest::TearDown();
        TbxDebugManager::getInstance()->Reset();
    }

    EmulatorLink link;
    // Refers into link, so it must be declared after it: members are initialised in order of
    // declaration.
    BoardEmulator &board = link.board;
};

// Walks through the query's failures in the order they are met: no exposure table, no connection,
// then a board that does not answer. The successful reads lie in between.
TEST_F(NoiseBoardTest, TheMaximumAnalogueGainComesFromTheBoard)
{
    constexpr quint32 kAddress = 0x4000;
    quint32 value = 0;
    EXPECT_FALSE(Nr()->QueryAgainMax(true, value));
    EXPECT_EQ(Nr()->GetLastError(), QStringLiteral("can not find ."));

    ASSERT_TRUE(sensorkit::LoadExposureTable(work.Path(), kAddress));
    EXPECT_FALSE(Nr()->QueryAgainMax(true, value));
    EXPECT_EQ(Nr()->GetLastError(), QStringLiteral("Communication is not ready."));

    // The block is three 32-bit words and the gain is the second, low byte first. 15360 is 0x3C00,
    // so byte 4 gets 0x00 and byte 5 gets 0x3C.
    QByteArray memory(12, char(0));
    memory[4] = char(15360 & 0xFF);
    memory[5] = char(15360 >> 8);
    board.SetRegister(1, kAddress, memory);
    ASSERT_TRUE(link.OpenNetwork());
    ASSERT_TRUE(Nr()->QueryAgainMax(true, value)) << Nr()->GetLastError().toStdString();
    EXPECT_EQ(value, 15360u);
    // The whole query costs one command, and the two failed attempts before it have sent none.
    EXPECT_EQ(link.Commands(), QList<quint32>{10});
    // Without reading, the value the register model holds.
    board.SetRegister(1, kAddress, QByteArray(12, char(0)));
    // The board now holds zeros, so getting 15360 proves that the value came from the model and
    // that the board was not asked.
    ASSERT_TRUE(Nr()->QueryAgainMax(false, value));
    EXPECT_EQ(value, 15360u);

    // The board stays silent: the read ends at its time limit.
    Nr()->SetBoardWaitMs(300);
    // The emulator takes the request but keeps its answer back, so the query can only end by the
    // 300 ms limit set above, which also keeps the test short.
    board.SetHoldReplies(true);
    EXPECT_FALSE(Nr()->QueryAgainMax(true, value));
    EXPECT_EQ(Nr()->GetLastError(), QStringLiteral("Wait answer from board timeout."));
    // Holding is switched off before the kept reply is let go, so nothing is left waiting in the
    // emulator when TearDown closes the connection.
    board.SetHoldReplies(false);
    link.server.ReleaseHeld();
}

} // namespace
