// The bundled KV530 template against the emulated board over TCP: each calibration page's
// board write finds its structures in the template and lands in the board's memory at the
// template's addresses, the colour matrix from a rendered chart calibrated on its page. The
// black level and chromatic aberration writes, whose inputs come from runs on rendered frames,
// are shown with their own pages' tests.

#include "ccm/CcmTestKit.h"
#include "shading/ShadingTestKit.h"
#include "wbca/AwbBoardResult.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMCalibWidget.h"
#include "ccm/CCMColorAnalysisDlg.h"
#include "clut/CLUTCalibManager.h"
#include "colour/XriteSelDlg.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/IRCalibManager.h"
#include "sensor/NRCalibManager.h"
#include "shading/TbxMLSCCalibDlg.h"
#include "shading/TbxMLSCCalibManager.h"
#include "shading/TbxRLSCCalibDlg.h"
#include "shading/TbxRLSCCalibManager.h"
#include "wbca/AWBCalibManager.h"

#include "IspCalibTestSupport.h"
#include "ui_CCMCalibWidget.h"

#include "ChartTruth.h"
#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TemplateTable.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "toolkit/CCMCalibrate.h"
#include "util/PathManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <memory>

namespace {

// Linear sRGB to sensor RGB: rows are the sensor channels.
const synthcap::Mat3 kSensor = {0.70, 0.22, 0.06, 0.08, 0.85, 0.12, 0.03, 0.18, 0.72};

// Decodes a 16-bit word whose top bit is the sign and whose low 15 bits are the magnitude, which
// is not two's complement: 0x0040 gives 64 and 0x8040 gives -64, while 0x8000 gives plain 0. The
// argument is a double because BoardValue returns one; it has to lie within 0 to 65535, the range
// in which the conversion to quint16 is defined.
qint32 FromSignMagnitude(double word)
{
    const quint16 w = quint16(word);
    return (w & 0x8000) ? -qint32(w & 0x7FFF) : qint32(w);
}

// Fixture that gives each test a freshly loaded KV530 template and an open network link to the
// emulated board. A test fills a manager, lets it apply its result, waits in Landed for the bytes
// and then reads single items with BoardValue.
class TemplateApplyTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the emulator and the application paths are
    // ready before a SetUp opens the link or loads the template.
    static void SetUpTestSuite()
    {
        EmulatorLink::Prepare();
        PathManager::GetInstance()->InitPaths();
    }

    // A failed ASSERT here makes gtest skip the test body, but TearDown still runs, so the
    // teardown has to cope with a link that was not opened and a template that was not loaded.
    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        CommProxy::getInstance()->Reset();
        ASSERT_TRUE(TemplateTable::Load(QStringLiteral("KV530")));
        // The platform number belongs to the loaded template and can be read only after Load.
        // Tests pass it on to the managers they use, which are singletons with a platform setting
        // of their own.
        platform = TbxDebugManager::getInstance()->GetDevicePlatform();
        ASSERT_EQ(platform, 1) << "the template names its registers the V8 way";
        ASSERT_TRUE(link.OpenNetwork());
    }

    // The link is closed before the register definitions are dropped, the reverse of the order in
    // SetUp. The next test loads the template anew, so values written into its groups do not carry
    // over.
    void TearDown() override
    {
        link.Close();
        TbxDebugManager::getInstance()->Reset();
    }

    // Until the board holds the group as the model has it (the manager filled the model and
    // queued the write); the board's bytes.
    QByteArray Landed(const QString &page, const QString &structure)
    {
        // An unknown page or structure gives an empty array rather than a crash. BoardValue looks
        // the group up again by the same names and then returns -1, so the expectations that
        // follow fail with a readable value.
        TbxRegGroup *group = TemplateTable::Group(page, structure);
        if (!group)
            return QByteArray();
        // The model's bytes are copied once, before the wait, and serve as the expected image. The
        // manager must therefore have filled the model already when Landed is called, which holds
        // after a successful ApplyToBoard because the write is queued from the model.
        const QByteArray model = TemplateTable::ModelImage(*group);
        EXPECT_TRUE(WaitUntil([&]() { return TemplateTable::BoardImage(board, *group) == model; }))
            << structure.toStdString() << " did not reach the board";
        Communicator *comm = Communicator::GetInstance();
        // The bytes can be in the board's memory before the communicator has finished its
        // exchange. Waiting for it to go idle keeps a following apply or the teardown from
        // overlapping with this one.
        EXPECT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }));
        return TemplateTable::BoardImage(board, *group);
    }

    // The value of an item as the board holds it: the board's image read back into the model.
    static double BoardValue(const QByteArray &image, const QString &page, const QString &structure,
                             const QString &item, int element = 0)
    {
        TbxRegGroup *group = TemplateTable::Group(page, structure);
        if (!group)
            return -1;
        // Decoding goes through the template's own item layout, so the test needs no offsets. The
        // side effect is that the model now holds the values of this image, so take the image from
        // Landed first and do not expect older model values afterwards.
        group->FromBuffer(reinterpret_cast<const unsigned char *>(image.constData()), size_t(image.size()), false);
        TbxRegItem *found = group->QueryItem(item);
        EXPECT_NE(found, nullptr) << item.toStdString();
        // -1 stands for a missing group or item. None of the literal values expected in these
        // tests is -1, so a lookup that fails cannot pass as a match.
        return found ? found->GetValue(quint32(element)) : -1;
    }

    // A flat field of that name in the RAW list.
    TbxCalibRaw *FlatRaw(const char *name)
    {
        // The name of the spec is replaced so that two tests' flat fields can be told apart. The
        // capture goes into the temporary folder of the fixture, which is removed with the
        // fixture.
        synthcap::SceneSpec spec = shadingkit::Flat(320, 240).Spec();
        spec.name = name;
        return shadingkit::AddRaw(spec, folder.path());
    }

    WorkFolder work;
    QTemporaryDir folder;
    EmulatorLink link;
    // A reference into link, so link has to stay declared above it: members are initialised in the
    // order of their declaration.
    BoardEmulator &board = link.board;
    // Stays -1 until SetUp has read the number from the loaded template.
    int platform = -1;
};

// Walks the page the way a user does: open a rendered chart, calibrate, record the result, tick
// the record, apply. The matrix is checked twice, first as the calibration's floating point result
// against the known sensor, then as the fixed point words found on the board.
TEST_F(TemplateApplyTest, ARenderedChartsMatrixReachesTheBoardThroughApplySelectedCcm)
{
    // Checked first because the rest of the test depends on the calibration function; if it is not
    // available, its own error text is reported instead of a later mismatch.
    ASSERT_TRUE(CCMCalibrate::GetInstance()->CheckCCMFunc()) << CCMCalibrate::GetInstance()->GetErrorInfo().toStdString();
    synthcap::Capture capture;
    ASSERT_TRUE(ccmkit::AddChartRaw(work.Path(), kSensor, capture));
    TbxCalibManager *raws = TbxCalibManager::GetInstance();

    auto page = std::make_unique<CCMCalibWidget>();
    Ui::CCMCalibWidget &ui = *page->Form();
    DialogAnswers answers;
    // Confirms the chart placement dialog with the placement it proposes. The callback leaves
    // dialogs of other classes alone.
    answers.dialog = [](QDialog *dialog) {
        if (auto *placement = qobject_cast<XriteSelDlg *>(dialog))
            placement->OnOK();
    };
    ui.btnOpen->click();
    ui.cbErrorMatrix->setCurrentIndex(1);
    ui.btnCalib->click();
    // Compares the entire message list, so a warning or a question on the way to the result also
    // fails the test.
    ASSERT_EQ(answers.Messages(), QStringList({"Information: The CCM is calibrated successfully."}));
    ASSERT_TRUE(WaitUntil([raws]() { return raws->GetBusyCount() == 0; }));
    // The analysis dialog samples in the background after the calibration. Both waits have to be
    // over before the result is read and the page is used further.
    ASSERT_TRUE(WaitUntil([&page]() { return !page->AnalysisDialog()->IsSampling(); }));

    const CCMCalibParam &p = CCMCalibManager::GetInstance()->GetCalibData().GetParam();
    Eigen::Matrix3d sensor;
    for (int k = 0; k < 9; ++k)
        sensor(k / 3, k % 3) = kSensor[size_t(k)];
    // The expected matrix undoes the sensor after white balance. White (1, 1, 1) gives the row
    // sums 0.98, 1.05 and 0.93; white balance divides the channels by them, so the inverse is the
    // inverted sensor matrix times a diagonal of those sums. Each row of the result adds up to 1,
    // which keeps white white.
    const Eigen::Matrix3d expected = sensor.inverse() * (sensor * Eigen::Vector3d::Ones()).asDiagonal();
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(p.calcCcm[k], expected(k / 3, k % 3), 0.02) << k;

    ui.btnRecordCurCalib->click();
    QTableWidget *table = ui.tableCCMRecord;
    ASSERT_EQ(table->rowCount(), 1);
    table->item(0, 0)->setCheckState(Qt::Checked);
    // Setting the check state from code does not emit itemClicked, which Qt sends for mouse
    // clicks, so the signal is raised by hand to let the page notice the ticked record.
    emit table->itemClicked(table->item(0, 0));
    // The answer to the apply button arrives later. Counting the messages before the click lets
    // the wait below recognise a new one instead of the earlier success message.
    const int shown = answers.Messages().size();
    ui.btnApplySelCCM->click();
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > shown; }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully applied CCM to the board."));

    const QString ccm = QStringLiteral("isp_color_matrix_attr");
    const QByteArray image = Landed(QStringLiteral("CCM"), ccm);
    EXPECT_EQ(BoardValue(image, QStringLiteral("CCM"), ccm, QStringLiteral("auto_attr.ccm_tab[0].color_temp")), 6500);
    for (int k = 0; k < 9; ++k) {
        const double word = BoardValue(image, QStringLiteral("CCM"), ccm, QStringLiteral("auto_attr.ccm_tab[0].ccm"), k);
        // The board holds sign and magnitude words while ccmFixed holds signed numbers, hence the
        // decoding before the comparison.
        EXPECT_EQ(FromSignMagnitude(word), p.ccmFixed[k]) << k;
        // 256 stands for 1.0, so 0x0100 is 1.0 and 0x8040 is -0.25. The tolerance is wider than
        // the 0.02 used above because one fixed point step adds up to about 0.004.
        EXPECT_NEAR(FromSignMagnitude(word) / 256.0, expected(k / 3, k % 3), 0.025) << k;
    }
    // The page goes before the calibration data is reset. ui and table refer to parts of the page
    // and must not be used from here on.
    page.reset();
    ccmkit::ResetCcm();
}

// Fills the 17 x 17 x 17 table by hand, applies it and checks two structures on the board: the
// attributes with the gains, and the packed table, whose words are compared with the manager's
// text export.
TEST_F(TemplateApplyTest, TheColourLutAndItsGainsReachTheBoard)
{
    CLUTCalibManager *clut = CLUTCalibManager::GetInstance();
    clut_calibrate_17v1 &lut = clut->GetLut17();
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k) {
                // Different weights for the three axes and colours make a swapped axis or colour
                // show up. Red runs from -511 at (0, 0, 0) to 240 - 511 = -271 at (16, 16, 16);
                // the largest sum among the three colours is 272, so the remainder does not wrap
                // and the entries stay negative.
                lut.red_lut[i][j][k] = qint16((i * 7 + j * 3 + k * 5) % 1023 - 511);
                lut.green_lut[i][j][k] = qint16((i * 5 + j * 11 + k) % 1023 - 511);
                lut.blue_lut[i][j][k] = qint16((i + j * 13 + k * 3) % 1023 - 511);
            }
    // Three different gains, so that red and blue changing places would show in the two values
    // read back below.
    lut.red_gain = 512;
    lut.green_gain = 500;
    lut.blue_gain = 490;
    // The platform decides how the manager addresses the board and must be set before the apply.
    // It is put back to 0 at the end because the manager outlives this test.
    clut->SetDevicePlatform(platform);
    ASSERT_TRUE(clut->ApplyToBoard(nullptr)) << clut->GetLastError().toStdString();

    const QString page = QStringLiteral("CLUT");
    const QByteArray attr = Landed(page, QStringLiteral("isp_clut_attr"));
    EXPECT_EQ(BoardValue(attr, page, QStringLiteral("isp_clut_attr"), QStringLiteral("en")), 1);
    EXPECT_EQ(BoardValue(attr, page, QStringLiteral("isp_clut_attr"), QStringLiteral("gain_r")), 512);
    EXPECT_EQ(BoardValue(attr, page, QStringLiteral("isp_clut_attr"), QStringLiteral("gain_b")), 490);
    const QByteArray table = Landed(page, QStringLiteral("isp_clut_lut"));

    // The table holds the whole text the chip's layout writes, word for word.
    const QString text = work.FilePath(QStringLiteral("lut.txt"));
    ASSERT_TRUE(clut->ExportClutText(text));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList words;
    // Splitting at commas leaves line breaks inside the pieces and an empty piece after a closing
    // comma. simplified() strips the first and the emptiness check drops the second, so "1,\n2,\n"
    // yields the two words 1 and 2.
    for (const QString &part : QString::fromLatin1(file.readAll()).split(QLatin1Char(','))) {
        const QString word = part.simplified();
        if (!word.isEmpty())
            words << word;
    }
    TbxRegItem *item = TemplateTable::Group(page, QStringLiteral("isp_clut_lut"))->QueryItem(QStringLiteral("lut"));
    ASSERT_NE(item, nullptr);
    // The counts must agree before single words are looked up, as the indices below are derived
    // from the size of the text.
    ASSERT_EQ(quint32(words.size()), item->GetElementCount());
    // Samples the first two words, the middle one and the last one: a shifted start, a wrong
    // element size or a cut-off end changes at least one of these.
    for (int w : {0, 1, int(words.size()) / 2, int(words.size()) - 1})
        EXPECT_EQ(BoardValue(table, page, QStringLiteral("isp_clut_lut"), QStringLiteral("lut"), w), words[w].toDouble())
            << w;
    clut->SetDevicePlatform(0);
}

// Two separate applies write into the same structure: first the static gains and the curve, then
// the chroma limits. The image is therefore fetched again after the second apply.
TEST_F(TemplateApplyTest, WhiteBalanceGainsCurveAndLimitsReachTheBoard)
{
    AWBCalibManager *awb = AWBCalibManager::GetInstance();
    awb->m_devicePlatform = platform;
    // Puts a known result into the manager instead of running a calibration; the numbers expected
    // below come from it.
    awbresult::Fill(*awb);
    const QString page = QStringLiteral("WB Attr");
    const QString group = QStringLiteral("isp_awb_attr");
    ASSERT_TRUE(awb->ApplyCurveToBoard(nullptr)) << awb->m_lastError.toStdString();
    QByteArray image = Landed(page, group);
    EXPECT_EQ(BoardValue(image, page, group, QStringLiteral("static_wb"), 0), 384);
    EXPECT_EQ(BoardValue(image, page, group, QStringLiteral("static_wb"), 3), 416);
    // -40000 does not fit into 16 signed bits, so this value also shows that the curve parameters
    // keep their full width and their sign.
    EXPECT_EQ(BoardValue(image, page, group, QStringLiteral("curve_para"), 5), -40000);

    ASSERT_TRUE(awb->ApplyCrCbToBoard(nullptr)) << awb->m_lastError.toStdString();
    image = Landed(page, group);
    // At the same index the two limits differ by 3000, so a mix-up of the tables would be seen.
    EXPECT_EQ(BoardValue(image, page, group, QStringLiteral("cb_cr_track.cr_max"), 15), 15);
    EXPECT_EQ(BoardValue(image, page, group, QStringLiteral("cb_cr_track.cb_min"), 15), 3015);
    awb->m_devicePlatform = 0;
}

TEST_F(TemplateApplyTest, TheRgbIrMatrixReachesTheBoard)
{
    IRCalibManager *ir = IRCalibManager::GetInstance();
    ir->SetDevicePlatform(platform);
    // The pattern comes from the RAW options, not from the calibration result, and is expected
    // unchanged in the board's configuration.
    TbxCalibManager::GetInstance()->m_rawOptions.irPattern = 5;
    IRCalibUnit::Result result;
    // Rises by 100 from -600 at index 0, which gives each coefficient its own value and covers
    // negative numbers.
    for (int i = 0; i < IRCalibUnit::MatrixSize; ++i)
        result.matrix[i] = 100 * i - 600;
    result.calibrated = true;
    ASSERT_TRUE(ir->ApplyToBoard(nullptr, &result)) << ir->GetLastError().toStdString();
    const QString page = QStringLiteral("RGBIR");
    const QString group = QStringLiteral("isp_rgbir_attr");
    const QByteArray image = Landed(page, group);
    EXPECT_EQ(BoardValue(image, page, group, QStringLiteral("rgbir_cfg.in_rgbir_pattern")), 5);
    EXPECT_EQ(BoardValue(image, page, group, QStringLiteral("ir_cvtmat_mode")), 2);
    for (int i = 0; i < IRCalibUnit::MatrixSize; ++i)
        EXPECT_EQ(BoardValue(image, page, group, QStringLiteral("cvt_matrix"), i), 100 * i - 600) << i;
    ir->SetDevicePlatform(0);
}

// Applies one calibrated mesh unit and checks that both gain tables of the structure receive its
// gains, along with the grid and the table for noise reduction.
TEST_F(TemplateApplyTest, BothMeshGainTablesAndTheBnrTableReachTheBoard)
{
    auto page = std::make_unique<TbxMLSCCalibDlg>();
    ASSERT_TRUE(page->Init());
    TbxMLSCCalibManager *mesh = TbxMLSCCalibManager::GetInstance();
    // The unit's table exists only after CreateBuffer, so the buffer has to be created before the
    // pattern is filled in.
    MLSCCalibUnit *unit = mesh->AddUnit(FlatRaw("lens"));
    ASSERT_TRUE(unit && unit->CreateBuffer());
    // The template's gains take 10 bits.
    shadingkit::FillMeshPattern(unit->GetTable(), 1024);
    mesh->FillConfig();
    // FillConfig sets up the manager's configuration; the unit gets a copy of it before it is
    // marked as calibrated and applied.
    unit->GetConfig() = mesh->GetConfig();
    unit->SetCalibrated(true);
    ASSERT_TRUE(mesh->ApplyToBoard(0, nullptr)) << mesh->GetLastError().toStdString();

    const QString id = QStringLiteral("MeshShading");
    const QString group = QStringLiteral("isp_shading_lut_attr");
    const QByteArray image = Landed(id, group);
    EXPECT_EQ(BoardValue(image, id, group, QStringLiteral("mesh_scale")), 3);
    EXPECT_EQ(BoardValue(image, id, group, QStringLiteral("x_grid_width"), 15), 55);
    EXPECT_EQ(BoardValue(image, id, group, QStringLiteral("y_grid_width"), 0), 70);
    for (int table : {0, 1}) {
        const QString lut = QStringLiteral("lsc_gain_lut[%1].").arg(table);
        // The pattern wraps at 1024: red element 1088 is 2088 % 1024 = 40, and blue element 7 is
        // 7007 % 1024 = 863. The same numbers are expected in both tables.
        EXPECT_EQ(BoardValue(image, id, group, lut + QStringLiteral("r_gain"), 1088), (1000 + 1088) % 1024) << table;
        EXPECT_EQ(BoardValue(image, id, group, lut + QStringLiteral("b_gain"), 7), (7000 + 7) % 1024) << table;
    }
    EXPECT_EQ(BoardValue(image, id, group, QStringLiteral("bnr_lsc_gain_lut.gb_gain"), 128), 628);
    page.reset();
    shadingkit::ResetAll();
}

// Gives the radial unit recognisable values and looks for them in the common fields and in the
// entry of the gain table that belongs to the unit's group.
TEST_F(TemplateApplyTest, TheRadialShadingUnitReachesItsGroupEntry)
{
    auto page = std::make_unique<TbxRLSCCalibDlg>();
    ASSERT_TRUE(page->Init());
    TbxRLSCCalibManager *radial = TbxRLSCCalibManager::GetInstance();
    RLSCCalibUnit *unit = radial->AddUnit(FlatRaw("radial"));
    ASSERT_TRUE(unit && unit->CreateBuffer());
    rlsc_calib_table &t = unit->GetTable();
    t.radial_scale = 5;
    t.center_x = 105;
    t.center_y = 205;
    t.off_center = 305;
    for (int c = 0; c < 4; ++c) {
        // Channels start 200 apart and have 129 gains, so their ranges do not overlap and a gain
        // tells which channel it came from.
        for (int i = 0; i < 129; ++i)
            t.gain[c][i] = quint16(5000 + c * 200 + i);
    }
    unit->SetCalibrated(true);
    ASSERT_TRUE(radial->ApplyToBoard(0, nullptr)) << radial->GetLastError().toStdString();

    const QString id = QStringLiteral("RadialShading");
    const QString group = QStringLiteral("ISP_RADIAL_SHADING_LUT_ATTR_S");
    const QByteArray image = Landed(id, group);
    EXPECT_EQ(BoardValue(image, id, group, QStringLiteral("u8RadialScale")), 5);
    EXPECT_EQ(BoardValue(image, id, group, QStringLiteral("u16CenterBY")), 205);
    EXPECT_EQ(BoardValue(image, id, group, QStringLiteral("u16OffCenterGb")), 305);
    const int entry = unit->GetGroup();
    // 5728 is 5000 + 3 * 200 + 128, the last gain of channel 3. The entry is asked from the unit,
    // as the place in the table follows its group.
    EXPECT_EQ(BoardValue(image, id, group, QStringLiteral("astRLscGainLut[%1].au16BGain").arg(entry), 128), 5728);
    page.reset();
    shadingkit::ResetAll();
}

// Works in the other direction from the tests above: the value is placed in the board's memory and
// the manager has to fetch it.
TEST_F(TemplateApplyTest, TheNoiseCalibrationReadsTheBoardsAnalogueGainLimit)
{
    TbxRegGroup *ae = TemplateTable::Group(QStringLiteral("Exposure Attr"), QStringLiteral("isp_ae_attr"));
    ASSERT_NE(ae, nullptr);
    TbxRegItem *limit = ae->QueryItem(QStringLiteral("a_gain_range.u32Max"));
    ASSERT_NE(limit, nullptr);
    QByteArray image(int(ae->GetByteSize()), '\0');
    const quint32 gain = 0x3F000;
    // Stores the number with its lowest byte first: 0x3F000 becomes 00 F0 03 00 at the item's
    // offset. The rest of the structure stays zero.
    for (int b = 0; b < 4; ++b)
        image[int(limit->GetByteOffset()) + b] = char((gain >> (8 * b)) & 0xFF);
    board.SetRegister(1, ae->GetWriteAddr(), image);
    quint32 value = 0;
    ASSERT_TRUE(NRCalibManager::GetInstance()->QueryAgainMax(true, value))
        << NRCalibManager::GetInstance()->GetLastError().toStdString();
    EXPECT_EQ(value, gain);
}

} // namespace
