#include "sensor/IRCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRawOptions.h"

IRCalibManager::IRCalibManager()
    : QObject(nullptr)
    , m_convert(CurrentRawSettings())
{
    m_name = TbxCalibModuleOrders::RGBIR;
}

IRCalibManager::~IRCalibManager() = default;

IRCalibManager::ConvertSettings IRCalibManager::CurrentRawSettings()
{
    ConvertSettings settings;
    const TbxCalibManager *raws = TbxCalibManager::GetInstance();
    if (!raws)
        return settings;
    const RAW_OPTIONS_S &options = raws->m_rawOptions;
    settings.width = options.width;
    settings.height = options.height;
    settings.irPattern = options.irPattern;
    settings.bitDepth = TbxCalibRawFormat::BitDepth(options.bits);
    for (int channel = 0; channel < 4; ++channel)
        settings.blackLevels[channel] = raws->GetBlackLevel(channel);
    return settings;
}
