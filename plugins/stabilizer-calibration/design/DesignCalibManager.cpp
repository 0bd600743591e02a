#include "design/DesignCalibManager.h"

#include "common/DisCalibDataText.h"
#include "common/DisPlatformNames.h"

#include "camera_calib_steps.h"

#include "comm/CommRequest.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegPage.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr quint32 kMinCbDim = 3;
constexpr quint32 kMaxCbDim = 1024;
constexpr quint32 kMaskOfType[] = {0, 1, 3, 7};

QString MessageOf(const char *text, size_t size)
{
    return QString::fromUtf8(text, int(strnlen(text, size)));
}

} // namespace

DesignCalibManager *DesignCalibManager::GetInstance()
{
    static DesignCalibManager instance;
    return &instance;
}

DesignCalibManager::DesignCalibManager()
{
    m_options.stCbDim.u32Width = 9;
    m_options.stCbDim.u32Height = 6;
    m_options.distortion_model = kMaskOfType[3];
}

DesignCalibManager::~DesignCalibManager()
{
    WaitForCalibration();
}

void DesignCalibManager::SetCbDimWidth(quint32 width)
{
    m_options.stCbDim.u32Width = std::clamp(width, kMinCbDim, kMaxCbDim);
}

void DesignCalibManager::SetCbDimHeight(quint32 height)
{
    m_options.stCbDim.u32Height = std::clamp(height, kMinCbDim, kMaxCbDim);
}

void DesignCalibManager::SetDistRatio(float ratio)
{
    m_distRatio = ratio > 1.0f ? 1.0f : (ratio < 0.0f ? 0.0f : ratio);
}

void DesignCalibManager::SetDistCoeffType(int type)
{
    m_distCoeffType = type;
    if (type >= 0 && type <= 3)
        m_options.distortion_model = kMaskOfType[type];
}

bool DesignCalibManager::SetImageFolder(const QString &folder)
{
    const QByteArray local = QFile::encodeName(folder);
    if (local.size() >= int(sizeof(m_options.image_dir))) {
        m_lastMessage = PathTooLongText();
        return false;
    }
    std::memset(m_options.image_dir, 0, sizeof(m_options.image_dir));
    std::memcpy(m_options.image_dir, local.constData(), size_t(local.size()));
    return true;
}

bool DesignCalibManager::LoadImageFolder(const QString &folder)
{
    m_images.clear();
    m_currentIndex = 0;
    if (!QFileInfo(folder).isDir())
        return false;
    // The photographs the calibration will read, so that the list shows exactly those.
    std::vector<std::string> files;
    if (get_files_name(QFile::encodeName(folder).toStdString(), ".jpg", files) == 0) {
        for (const std::string &file : files)
            m_images.append(QFile::decodeName(QByteArray::fromStdString(file)));
    }
    if (m_images.isEmpty()) {
        m_lastMessage = QStringLiteral("Not under this path '.jpg' file.");
        return false;
    }
    return LoadCurrentImage();
}

bool DesignCalibManager::LoadCurrentImage()
{
    m_currentImage = QImage(m_images.at(m_currentIndex));
    if (m_currentImage.isNull()) {
        m_lastMessage = QStringLiteral("Load image Failed!");
        return false;
    }
    return true;
}

bool DesignCalibManager::PrevImage()
{
    if (m_images.isEmpty()) {
        m_lastMessage = QStringLiteral("Please load image first.");
        return false;
    }
    if (m_currentIndex == 0) {
        m_lastMessage = QStringLiteral("This is the first picture.");
        return false;
    }
    --m_currentIndex;
    return LoadCurrentImage();
}

bool DesignCalibManager::NextImage()
{
    if (m_images.isEmpty()) {
        m_lastMessage = QStringLiteral("Please load image first.");
        return false;
    }
    if (m_currentIndex >= m_images.size() - 1) {
        m_lastMessage = QStringLiteral("This is the last picture.");
        return false;
    }
    ++m_currentIndex;
    return LoadCurrentImage();
}

bool DesignCalibManager::IsImageLoaded()
{
    if (!m_currentImage.isNull() && !m_images.isEmpty())
        return true;
    m_lastMessage = QStringLiteral("Load Image first");
    return false;
}

void DesignCalibManager::StartCalibration()
{
    WaitForCalibration();
    m_run = QtConcurrent::run([this] {
        const int result = RunCalibration();
        emit DesignCalibFinish(result, MessageOf(m_intrinsic.message, sizeof(m_intrinsic.message)));
    });
}

int DesignCalibManager::RunCalibration()
{
    return camera_calib_get_intrinsic_params(&m_options, &m_guess, &m_intrinsic, &m_measurement);
}

bool DesignCalibManager::IsRunning() const
{
    return m_run.isRunning();
}

void DesignCalibManager::WaitForCalibration()
{
    m_run.waitForFinished();
}

int DesignCalibManager::ChipTypeOf(const QString &codeName)
{
    static const struct {
        const char *name;
        int type;
    } kChips[] = {{"KV520", 0}, {"CHIP2", 0},  {"CHIP6", 1},  {"KV510", 1},  {"CHIP9A", 1}, {"CHIP3", 2},
                  {"CHIP4", 2}, {"CHIP5", 2},  {"KV530", 2},  {"CHIP14", 2}};
    for (const auto &chip : kChips) {
        if (codeName == QLatin1String(chip.name))
            return chip.type;
    }
    return kNoChipType;
}

bool DesignCalibManager::ConvertDisParam()
{
    const int type = ChipTypeOf(TbxDebugManager::getInstance()->GetDeviceCodeName());
    if (type == kNoChipType)
        return false;
    m_chipType = type;
    if (camera_calib_convert_dis_para(type, &m_intrinsic, m_distRatio, &m_dis) != 0) {
        m_lastMessage = MessageOf(m_dis.message, sizeof(m_dis.message));
        return false;
    }
    return true;
}

TbxRegGroup *DesignCalibManager::FindDesignGroup() const
{
    TbxDebugManager *table = TbxDebugManager::getInstance();
    if (TbxRegPage *page = table->QueryPage(QStringLiteral("DIS Calibration")))
        return table->QueryGroup(page->QueryParameter(QStringLiteral("Design")));
    return table->QueryGroup(DisPlatformNames::PageId(m_platform), DisPlatformNames::GroupId(m_platform));
}

bool DesignCalibManager::ApplyToBoard(CommRequest *request)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_lastMessage = QStringLiteral("Communication is not ready.");
        return false;
    }
    TbxRegGroup *group = FindDesignGroup();
    if (!group) {
        m_lastMessage = QStringLiteral("can not find dis design group");
        return false;
    }
    // Zero-filled and at least as long as the group, so the group never reads past it.
    QByteArray buffer(std::max<int>(kBoardBufferSize, int(group->GetByteSize())), '\0');
    char *at = buffer.data();
    if (DisPlatformNames::Index(m_platform) == 0) {
        std::memcpy(at, &m_enable, sizeof(m_enable));
        at += sizeof(m_enable);
    }
    std::memcpy(at, &m_dis, sizeof(m_dis));
    group->FromBuffer(reinterpret_cast<const unsigned char *>(buffer.constData()), size_t(buffer.size()), false);
    group->WriteGroup(request);
    return true;
}

bool DesignCalibManager::ExportCalibData(const QString &path)
{
    return DisCalibDataText::Save(path,
                                  DisCalibDataText::CalibrationText(DisCalibDataText::Kind::Design, m_intrinsic,
                                                                    m_measurement, m_dis, m_enable, m_platform),
                                  &m_lastMessage);
}

QString DesignCalibManager::PathTooLongText()
{
    return QStringLiteral("The path is too long (at most 259 bytes).");
}
