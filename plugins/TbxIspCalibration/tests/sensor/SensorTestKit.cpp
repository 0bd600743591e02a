/*
 * Puts test captures into the RAW list of the TbxCalibManager singleton and loads register tables
 * built in code. Rendered scenes, flat-field files and constant frames end up as files that
 * AddRawFile reads. It sets the manager's shared RAW options, loads the file and passes the RAW on
 * to be selected, numbered and listed. A RAW that needs only a name skips the file and the
 * options. Since the options belong to the manager, the last file added decides what later code
 * sees there.
 */
#include "SensorTestKit.h"

#include "IspCalibTestSupport.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "FixtureTable.h"
#include "TableFile.h"
#include "NoiseTestSupport.h"

#include "model/TbxDebugManager.h"

#include <QDir>
#include <QFile>

#include <tuple>

#include <gtest/gtest.h>

namespace sensorkit {

namespace {

TbxCalibRaw *Listed(TbxCalibRaw *raw)
{
    TbxCalibManager *raws = TbxCalibManager::GetInstance();
    raw->SetSelected(true);
    // The size is read before the RAW is added, so an empty list gives ID 1 and a list of two
    // gives ID 3. The IDs stay distinct as long as RAWs are only added.
    raw->SetRawID(raws->m_raws.size() + 1);
    raws->AddRaw(raw);
    return raw;
}

} // namespace

TbxCalibRaw *AddRawFile(const QString &path, const RAW_OPTIONS_S &options, int sceneIndex)
{
    // The options stay in the manager even when the load below fails.
    TbxCalibManager::GetInstance()->m_rawOptions = options;
    auto *raw = new TbxCalibRaw();
    raw->SetScene(sceneIndex);
    if (raw->LoadFromFile(path, options) != TbxCalibRaw::LOAD_OK) {
        // The RAW has not reached the list yet, so it is still owned here.
        delete raw;
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return nullptr;
    }
    raw->SetRawPath(path);
    return Listed(raw);
}

TbxCalibRaw *AddRenderedRaw(const synthcap::SceneSpec &scene, const QString &folder, int sceneIndex,
                            synthcap::Capture *capture)
{
    const QString path = WriteRaw(scene, folder, capture);
    if (path.isEmpty())
        return nullptr;
    RAW_OPTIONS_S options = OptionsOf(scene.format);
    if (scene.format.mosaic == synthcap::Mosaic::RgbIr)
        options.irPattern = scene.format.irPattern;
    return AddRawFile(path, options, sceneIndex);
}

TbxCalibRaw *AddNamedRaw(const QString &name, int sceneIndex)
{
    auto *raw = new TbxCalibRaw();
    raw->SetName(name);
    raw->SetScene(sceneIndex);
    return Listed(raw);
}

TbxCalibRaw *AddFramesRaw(const QString &name, int frames, const QString &folder, int sceneIndex)
{
    constexpr int kSide = 120;
    const QString path = QDir(folder).filePath(name + QStringLiteral(".raw"));
    QFile file(path);
    // One sample is the byte pair 01 00, low byte first. The explicit length of 2 keeps the zero
    // byte, and 120 x 120 samples make a frame of 28800 bytes.
    const QByteArray frame = QByteArray::fromRawData("\x01\x00", 2).repeated(kSide * kSide);
    if (!file.open(QIODevice::WriteOnly) || file.write(frame.repeated(frames)) != frame.size() * frames) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return nullptr;
    }
    // Closing flushes the data before AddRawFile opens the same path again.
    file.close();
    RAW_OPTIONS_S options;
    options.set = true;
    options.width = kSide;
    options.height = kSide;
    return AddRawFile(path, options, sceneIndex);
}

bool AddFlatSeries(const noisetest::FlatSeries &series, QList<TbxCalibRaw *> &bright, QList<TbxCalibRaw *> &dark,
                   QList<TbxCalibRaw *> &black)
{
    const auto cfg = series.Config();
    RAW_OPTIONS_S options;
    options.set = true;
    options.width = noisetest::FlatSeries::kWidth;
    options.height = noisetest::FlatSeries::kHeight;
    options.bits = 1;
    for (int i = 0; i < cfg->iso_num; ++i) {
        const nr_iso_info &info = cfg->iso_info[i];
        const std::tuple<const char *, int, QList<TbxCalibRaw *> *> files[] = {
            {info.bright_path, TbxCalibRaw::SCENE_CHART24, &bright},
            {info.dark_path, TbxCalibRaw::SCENE_CHART24, &dark},
            {info.black_path, TbxCalibRaw::SCENE_BLACK, &black}};
        // One RAW goes to each list per ISO step, so index i means the same ISO in all three. A
        // failed read returns at once and leaves the RAWs added so far in the lists.
        for (const auto &[path, scene, list] : files) {
            TbxCalibRaw *raw = AddRawFile(QString::fromLocal8Bit(path), options, scene);
            if (!raw)
                return false;
            CALIB_ROI_S &roi = raw->GetRoi();
            for (int b = 0; b < CALIB_ROI_PATCH_COUNT_24; ++b) {
                const nr_block_rect &r = cfg->block_rect[b];
                // A QRect built from two points contains both of them: x 10 with w 20 gives a
                // right edge of 30.
                roi.rect[b] = QRect(QPoint(r.x, r.y), QPoint(r.x + r.w, r.y + r.h));
            }
            roi.set = true;
            list->append(raw);
        }
    }
    return true;
}

bool LoadTable(const FixtureTable &table, const QString &folder, const QString &fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    if (!table.Write(path))
        return false;
    return LoadTableFile(path);
}

bool LoadExposureTable(const QString &folder, quint32 address)
{
    FixtureTable table(QStringLiteral("KV530"));
    table.Struct(QStringLiteral("ISP_AE_RANGE_S"), QString(),
                 {{QStringLiteral("u32Max"), QStringLiteral("OSAL_U32")}, {QStringLiteral("u32Min"), QStringLiteral("OSAL_U32")}});
    // The nested range follows the four bytes of u32Speed, and its first member is the maximum,
    // which puts that maximum at offset 4. The address is written in hex, so 8192 becomes 0x2000.
    table.Struct(QStringLiteral("ISP_AE_ATTR_S"), QStringLiteral("0x%1").arg(address, 0, 16),
                 {{QStringLiteral("u32Speed"), QStringLiteral("OSAL_U32")},
                  {QStringLiteral("stAGainRange"), QStringLiteral("ISP_AE_RANGE_S")}});
    table.Page({QStringLiteral("Exposure Attr"), QString(), {QStringLiteral("ISP_AE_ATTR_S")}, {}});
    return LoadTable(table, folder, QStringLiteral("ae_table.xml"));
}

} // namespace sensorkit
