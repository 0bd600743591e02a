/*
 * Builds what the shading page tests run on: rendered flat fields in the RAW list, recognisable
 * gain tables, and register tables that describe the board's shading groups. A scene goes from
 * Flat through AddRaw into the singleton RAW manager, whose options and black levels must match
 * the scene before a calibration uses them. The register tables are put together as text, written
 * to the test's folder and loaded from there like a real one. All of this ends up in shared
 * managers, so ResetAll has to follow each test.
 */
#include "ShadingTestKit.h"

#include "IspCalibTestSupport.h"

#include "FixtureTable.h"
#include "TableFile.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/TbxACSCalibManager.h"
#include "shading/TbxMLSCCalibManager.h"
#include "shading/TbxRLSCCalibManager.h"

#include <QDir>

namespace shadingkit {

// Every channel gets its own fall-off, black level and centre, so swapped channels show in a
// result. The centres step by 12 in x and by -8 in y around the middle: for 640 x 480 without a
// shift, channel 0 lies at 302,252 and channel 3 at 338,228.
shadingtest::FlatScene Flat(int width, int height, int bayer, double shiftX)
{
    shadingtest::FlatScene scene;
    scene.width = width;
    scene.height = height;
    scene.bayer = bayer;
    scene.noise = false;
    const double fallOffs[4] = {-0.46, -0.42, -0.44, -0.4};
    const double blacks[4] = {200, 210, 205, 190};
    for (int c = 0; c < 4; ++c) {
        scene.channel[c].fallOff = fallOffs[c];
        scene.channel[c].black = blacks[c];
        scene.channel[c].centreX = width / 2.0 + shiftX + 12 * (c - 1.5);
        scene.channel[c].centreY = height / 2.0 - 8 * (c - 1.5);
    }
    return scene;
}

TbxCalibRaw *AddRaw(const synthcap::SceneSpec &scene, const QString &folder, int sceneIndex)
{
    const QString path = WriteRaw(scene, folder);
    if (path.isEmpty())
        return nullptr;
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    // Set before the load, because the file is read with these options. They stay in force
    // afterwards, so with several RAWs the last one decides.
    manager->m_rawOptions = OptionsOf(scene.format);
    auto *raw = new TbxCalibRaw();
    raw->SetScene(sceneIndex);
    if (raw->LoadFromFile(path, manager->m_rawOptions) != TbxCalibRaw::LOAD_OK) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        // The list does not know the RAW yet, so it is deleted here. Once it has been added, this
        // function no longer deletes it.
        delete raw;
        return nullptr;
    }
    raw->SetSelected(true);
    manager->AddRaw(raw);
    return raw;
}

void UseBlackLevels(const shadingtest::FlatScene &scene)
{
    // The levels are cut to whole numbers; those that Flat sets are whole already.
    for (int c = 0; c < 4; ++c)
        TbxCalibManager::GetInstance()->SetBlackLevel(c, qint32(scene.channel[c].black));
}

// The gain channels lie 2000 apart with 1089 nodes, so without a reduction no value occurs in two
// channels; the largest is 7000 + 1088 = 8088. A smaller modulo keeps the gains below a limit:
// with 4096, node 0 of B becomes 7000 - 4096 = 2904. It must not be 0, and the BNR entries are not
// reduced.
void FillMeshPattern(mlsc_calib_table &table, int modulo)
{
    table.mesh_scale = 3;
    for (int i = 0; i < 16; ++i) {
        table.x_grid_width[i] = quint16(40 + i);
        table.y_grid_width[i] = quint16(70 + i);
    }
    quint16 *gains[4] = {table.r_gain, table.gr_gain, table.gb_gain, table.b_gain};
    quint16 *bnr[4] = {table.bnr_r_gain, table.bnr_gr_gain, table.bnr_gb_gain, table.bnr_b_gain};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 1089; ++i)
            gains[c][i] = quint16((1000 + 2000 * c + i) % modulo);
        for (int i = 0; i < 129; ++i)
            bnr[c][i] = quint16(100 + 200 * c + i);
    }
}

// The low byte comes first: 305 is 0x0131 and gives 31 01. A 32-bit value is passed as two words
// with the low one first, so {1, 0} stands for 1.
QByteArray Words16(const std::vector<quint16> &values)
{
    QByteArray bytes;
    for (quint16 value : values) {
        bytes.append(char(value & 0xFF));
        bytes.append(char(value >> 8));
    }
    return bytes;
}

namespace {

// The file name is fixed, so a second table written to the same folder replaces the first. False
// means that either the writing or the loading failed.
bool Load(const FixtureTable &table, const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("shading_table.xml"));
    if (!table.Write(path))
        return false;
    return LoadTableFile(path);
}

QString Hex(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

} // namespace

bool LoadMeshTable(const QString &folder, const QString &codeName, quint32 address, const QString &platform,
                   int gridMacro)
{
    const bool lower = platform == QStringLiteral("V8");
    // Picks one of the two spellings of a name. They differ in the names alone, so member order
    // and sizes, and with them the offsets, are the same on both platforms.
    const auto n = [lower](const char *sdk, const char *low) { return QString::fromLatin1(lower ? low : sdk); };
    FixtureTable table(codeName, platform);
    if (gridMacro > 0) {
        table.Macro(QStringLiteral("ISP_LSC_GRID_COL"), QString::number(gridMacro));
        table.Macro(QStringLiteral("ISP_LSC_GRID_ROW"), QString::number(gridMacro));
    }
    table.Struct(n("ISP_LSC_GAIN_S", "isp_lsc_gain"), QString(),
                 {{n("au16RGain", "r_gain"), QStringLiteral("OSAL_U16"), {1089}},
                  {n("au16GrGain", "gr_gain"), QStringLiteral("OSAL_U16"), {1089}},
                  {n("au16GbGain", "gb_gain"), QStringLiteral("OSAL_U16"), {1089}},
                  {n("au16BGain", "b_gain"), QStringLiteral("OSAL_U16"), {1089}}});
    table.Struct(n("ISP_BNR_LSC_GAIN_S", "isp_bnr_lsc_gain"), QString(),
                 {{n("au16RGain", "r_gain"), QStringLiteral("OSAL_U16"), {129}},
                  {n("au16GrGain", "gr_gain"), QStringLiteral("OSAL_U16"), {129}},
                  {n("au16GbGain", "gb_gain"), QStringLiteral("OSAL_U16"), {129}},
                  {n("au16BGain", "b_gain"), QStringLiteral("OSAL_U16"), {129}}});
    // This is the one struct with an address; the two above it have none and serve as types of its
    // members. The order of the members decides the offsets: 1 byte, 1 byte of padding, 2 x 16
    // words up to 66, two gain tables of 8712 bytes up to 17490, then the BNR table.
    table.Struct(n("ISP_SHADING_LUT_ATTR_S", "isp_shading_lut_attr"), Hex(address),
                 {{n("u8MeshScale", "mesh_scale"), QStringLiteral("OSAL_U8")},
                  {n("au16XGridWidth", "x_grid_width"), QStringLiteral("OSAL_U16"), {16}},
                  {n("au16YGridWidth", "y_grid_width"), QStringLiteral("OSAL_U16"), {16}},
                  {n("astLscGainLut", "lsc_gain_lut"), n("ISP_LSC_GAIN_S", "isp_lsc_gain"), {2}},
                  {n("stBNRLscGainLut", "bnr_lsc_gain_lut"), n("ISP_BNR_LSC_GAIN_S", "isp_bnr_lsc_gain")}});
    table.Page({QStringLiteral("MeshShading"), QString(), {n("ISP_SHADING_LUT_ATTR_S", "isp_shading_lut_attr")}, {}});
    return Load(table, folder);
}

bool LoadRadialTable(const QString &folder, quint32 address, int gainLuts)
{
    FixtureTable table(QStringLiteral("KV530"));
    table.Struct(QStringLiteral("ISP_RLSC_GAIN_S"), QString(),
                 {{QStringLiteral("au16RGain"), QStringLiteral("OSAL_U16"), {129}},
                  {QStringLiteral("au16GrGain"), QStringLiteral("OSAL_U16"), {129}},
                  {QStringLiteral("au16GbGain"), QStringLiteral("OSAL_U16"), {129}},
                  {QStringLiteral("au16BGain"), QStringLiteral("OSAL_U16"), {129}}});
    std::vector<FixtureTable::Member> members = {{QStringLiteral("enLightMode"), QStringLiteral("OSAL_U32")},
                                                 {QStringLiteral("u8LightType1"), QStringLiteral("OSAL_U8")},
                                                 {QStringLiteral("u8LightType2"), QStringLiteral("OSAL_U8")},
                                                 {QStringLiteral("u8RadialScale"), QStringLiteral("OSAL_U8")}};
    // The axis is the outer loop, so the x words of all four channels come before the y words.
    // Swapping the loops would interleave them and shift the offsets the tests compare.
    for (const char *axis : {"X", "Y"}) {
        for (const char *channel : {"R", "Gr", "Gb", "B"})
            members.push_back({QStringLiteral("u16Center%1%2").arg(QLatin1String(channel), QLatin1String(axis)),
                               QStringLiteral("OSAL_U16")});
    }
    for (const char *channel : {"R", "Gr", "Gb", "B"})
        members.push_back({QStringLiteral("u16OffCenter%1").arg(QLatin1String(channel)), QStringLiteral("OSAL_U16")});
    // The gain tables come last, so their number changes the group's length but no offset before
    // them.
    members.push_back({QStringLiteral("astRLscGainLut"), QStringLiteral("ISP_RLSC_GAIN_S"), {quint32(gainLuts)}});
    table.Struct(QStringLiteral("ISP_RADIAL_SHADING_LUT_ATTR_S"), Hex(address), members);
    table.Page({QStringLiteral("RadialShading"), QString(), {QStringLiteral("ISP_RADIAL_SHADING_LUT_ATTR_S")}, {}});
    return Load(table, folder);
}

// Units are removed before the RAW list they were made from is cleared. Each loop ends because a
// removal shortens the list it looks at. The board wait goes back to 0, as tests shorten it to
// provoke timeouts.
void ResetAll()
{
    TbxMLSCCalibManager *mlsc = TbxMLSCCalibManager::GetInstance();
    while (!mlsc->GetUnits().empty())
        mlsc->RemoveUnit(0);
    mlsc->SetUseBoardLut(false);
    mlsc->SetBoardWaitMs(0);
    TbxRLSCCalibManager *rlsc = TbxRLSCCalibManager::GetInstance();
    while (!rlsc->GetUnits().empty())
        rlsc->RemoveUnit(0);
    rlsc->ClearCurrentUnit();
    rlsc->SetBoardWaitMs(0);
    TbxACSCalibManager *acs = TbxACSCalibManager::GetInstance();
    // This manager takes the unit itself, where the other two take an index.
    while (!acs->GetUnits().empty())
        acs->RemoveUnit(acs->GetUnits().front());
    acs->GetResult() = isp_cmos_acs{};
    TbxCalibManager::GetInstance()->Reset();
    CommProxy::getInstance()->Reset();
    TbxDebugManager::getInstance()->Reset();
}

} // namespace shadingkit
