#include "SensorTestKit.h"

#include "IspCalibTestSupport.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "FixtureTable.h"

#include "model/TbxDebugManager.h"

#include <QDir>

#include <gtest/gtest.h>

namespace sensorkit {

namespace {

TbxCalibRaw *Listed(TbxCalibRaw *raw)
{
    TbxCalibManager *raws = TbxCalibManager::GetInstance();
    raw->SetSelected(true);
    raw->SetRawID(raws->m_raws.size() + 1);
    raws->AddRaw(raw);
    return raw;
}

} // namespace

TbxCalibRaw *AddRenderedRaw(const synthcap::SceneSpec &scene, const QString &folder, int sceneIndex,
                            synthcap::Capture *capture)
{
    const QString path = WriteRaw(scene, folder, capture);
    if (path.isEmpty())
        return nullptr;
    RAW_OPTIONS_S options = OptionsOf(scene.format);
    if (scene.format.mosaic == synthcap::Mosaic::RgbIr)
        options.irPattern = scene.format.irPattern;
    TbxCalibManager::GetInstance()->m_rawOptions = options;
    auto *raw = new TbxCalibRaw();
    raw->SetScene(sceneIndex);
    if (raw->LoadFromFile(path, options) != TbxCalibRaw::LOAD_OK) {
        delete raw;
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return nullptr;
    }
    raw->SetRawPath(path);
    return Listed(raw);
}

TbxCalibRaw *AddNamedRaw(const QString &name, int sceneIndex)
{
    auto *raw = new TbxCalibRaw();
    raw->SetName(name);
    raw->SetScene(sceneIndex);
    return Listed(raw);
}

bool LoadTable(const FixtureTable &table, const QString &folder, const QString &fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    if (!table.Write(path))
        return false;
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    manager->Reset();
    return manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX);
}

} // namespace sensorkit
