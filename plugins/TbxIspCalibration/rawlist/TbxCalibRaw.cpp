#include "rawlist/TbxCalibRaw.h"

#include "rawlist/TbxCalibManager.h"

#include "OrbFrameworkDefs.h"
#include "OrbPathManager.h"

#include "alg_lib.h"
#include "isp_minsys_fw.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

namespace {

// Temporary files of RAWs made in memory: "clib_temp_<unique>.raw" in the temp folder.
const char kTempFileTemplate[] = "clib_temp_XXXXXX.raw";

// The frames of one colour preview, freed together.
struct PreviewFrames
{
    algRAW_FRAME_S raw{};
    algVIDEO_FRAME_S gammaOut{};
    algVIDEO_FRAME_S demosaicOut{};
    FILE *file = nullptr;
    bool haveRaw = false;
    bool haveGamma = false;
    bool haveDemosaic = false;

    ~PreviewFrames()
    {
        if (haveRaw)
            ALG_LIB_FreeRawMem(&raw);
        if (haveGamma)
            ALG_LIB_FreeYuvMem(&gammaOut);
        if (haveDemosaic)
            ALG_LIB_FreeYuvMem(&demosaicOut);
        if (file)
            std::fclose(file);
    }
};

// Makes target hold width x height pixels of 32 bits.
bool FitTarget(TbxCalibRGBBuffer &target, int width, int height)
{
    return target.Fits(width, height) || target.Create(width, height, 32);
}

} // namespace

TbxCalibRaw::TbxCalibRaw(QObject *parent)
    : QObject(parent)
{
}

TbxCalibRaw::~TbxCalibRaw()
{
    RemoveTemporaryFile();
}

void TbxCalibRaw::SetTemperature(qint32 kelvin)
{
    m_temperature = std::clamp(kelvin, MinTemperature, MaxTemperature);
}

int TbxCalibRaw::LoadFromFile(const QString &path, const RAW_OPTIONS_S &options)
{
    if (!TbxCalibRawFormat::OptionsError(options).isEmpty())
        return LOAD_BAD_OPTIONS;
    QFile file(path);
    if (path.isEmpty() || TbxBoundedRead::Open(file, TbxBoundedRead::ANY_SIZE) != TbxBoundedRead::READ)
        return LOAD_UNREADABLE;
    const qint64 frameBytes = TbxCalibRawFormat::FrameBytes(options);
    const qint64 fileSize = file.size();
    if (fileSize < frameBytes)
        return LOAD_TOO_SMALL;
    if (fileSize % frameBytes != 0)
        return LOAD_PARTIAL_FRAME;
    const int depth = TbxCalibRawFormat::BitDepth(options.bits);
    if (!m_buffer.Create(static_cast<int>(options.width), static_cast<int>(options.height), depth))
        return LOAD_NO_MEMORY;
    if (file.read(reinterpret_cast<char *>(m_buffer.GetData()), frameBytes) != frameBytes)
        return LOAD_UNREADABLE;
    m_frameCount = static_cast<qint32>(std::min<qint64>(fileSize / frameBytes, INT32_MAX));

    const bool unlit = m_scene == SCENE_BLACK || m_scene == SCENE_FLAT;
    const TbxCalibManager *manager = TbxCalibManager::GetInstance();
    for (int channel = 0; channel < 4; ++channel)
        m_buffer.blackLevels[channel] = unlit ? 0u : static_cast<quint32>(manager->GetBlackLevel(channel));
    m_buffer.bayer = options.bayer;
    m_buffer.irPattern = options.irPattern;
    m_options = options;
    m_name = QFileInfo(path).completeBaseName();
    return LOAD_OK;
}

int TbxCalibRaw::CreateBuffer(const RAW_OPTIONS_S &options)
{
    const int depth = TbxCalibRawFormat::BitDepth(options.bits);
    if (depth == 0 || options.width > TbxCalibRawFormat::MaxFrameSide
        || options.height > TbxCalibRawFormat::MaxFrameSide
        || !m_buffer.Create(static_cast<int>(options.width), static_cast<int>(options.height), depth))
        return LOAD_NO_MEMORY;
    std::fill(m_buffer.blackLevels, m_buffer.blackLevels + 4, 0u);
    m_buffer.bayer = options.bayer;
    m_buffer.irPattern = options.irPattern;
    m_options = options;
    return LOAD_OK;
}

bool TbxCalibRaw::MakeGreyPreview()
{
    return MakeGreyPreview(TbxCalibManager::GetInstance()->m_preview);
}

bool TbxCalibRaw::MakeGreyPreview(TbxCalibRGBBuffer &target) const
{
    const int depth = TbxCalibRawFormat::BitDepth(m_options.bits);
    const int width = m_buffer.GetWidth();
    const int height = m_buffer.GetHeight();
    if (depth == 0 || !m_buffer.GetData() || !FitTarget(target, width, height))
        return false;
    const int shift = depth > 8 ? depth - 8 : 0;
    qint64 index = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++index) {
            const quint8 grey = static_cast<quint8>(m_buffer.GetPixel(x, y) >> shift);
            target.SetRgbAt(index, grey, grey, grey);
        }
    }
    return true;
}

bool TbxCalibRaw::MakeBayerPreview()
{
    return MakeBayerPreview(TbxCalibManager::GetInstance()->m_preview);
}

bool TbxCalibRaw::MakeBayerPreview(TbxCalibRGBBuffer &target) const
{
    const int depth = TbxCalibRawFormat::BitDepth(m_options.bits);
    const quint32 maxCode = depth > 0 ? (1u << depth) - 1u : 0u;
    const int width = m_buffer.GetWidth();
    const int height = m_buffer.GetHeight();
    if (maxCode == 0 || !m_buffer.GetData() || !FitTarget(target, width, height))
        return false;
    qint64 index = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++index) {
            quint32 sums[3] = {0, 0, 0}; // R, G, B
            quint32 counts[3] = {0, 0, 0};
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                    const int channel = m_buffer.GetChannel(nx, ny);
                    if (channel < 0)
                        return false;
                    const int colour = channel == 0 ? 0 : (channel == 3 ? 2 : 1);
                    sums[colour] += m_buffer.GetPixel(nx, ny);
                    ++counts[colour];
                }
            }
            // The mean scaled to 8 bits, rounded to the nearest level: truncating would make
            // every dithered mean half a level too dark.
            quint8 bytes[3];
            for (int c = 0; c < 3; ++c) {
                const quint64 scale = quint64(counts[c]) * maxCode;
                bytes[c] = counts[c] == 0 ? 0
                                          : static_cast<quint8>(std::min<quint64>(
                                                (2 * quint64(sums[c]) * 255u + scale) / (2 * scale), 255u));
            }
            target.SetRgbAt(index, bytes[0], bytes[1], bytes[2]);
        }
    }
    return true;
}

bool TbxCalibRaw::MakeColorPreview(TbxCalibRGBBuffer &target)
{
    const RAW_OPTIONS_S options = TbxCalibManager::GetInstance()->m_rawOptions;
    const quint32 width = options.width;
    const quint32 height = options.height;
    const int depth = TbxCalibRawFormat::BitDepth(options.bits);

    PreviewFrames frames;
    frames.haveRaw = depth != 0 && width <= TbxCalibRawFormat::MaxFrameSide && height <= TbxCalibRawFormat::MaxFrameSide
                     && ALG_LIB_InitRawMemEx(&frames.raw, width, height, RAW_RGrGbB, 16) == 0;
    if (!frames.haveRaw) {
        m_lastError = QStringLiteral("ALG_LIB_InitRawMemEx failed");
        return false;
    }
    frames.raw.u32RawArr = static_cast<uint32_t>(options.bayer);
    frames.haveGamma = ALG_LIB_InitYuvMem16bit(&frames.gammaOut, width, height, PIXEL_FORMAT_YUV_PLANAR_444) == 0;
    if (!frames.haveGamma) {
        m_lastError = QStringLiteral("Out ALG_LIB_InitYuvMem16bit failed");
        return false;
    }
    frames.haveDemosaic
        = ALG_LIB_InitYuvMem16bit(&frames.demosaicOut, width, height, PIXEL_FORMAT_YUV_PLANAR_444) == 0;
    if (!frames.haveDemosaic) {
        m_lastError = QStringLiteral("DmOut ALG_LIB_InitYuvMem16bit failed");
        return false;
    }

    if (m_path.isEmpty())
        CreateTempFile(m_path);
    if (ALG_LIB_FOPEN(&frames.file, QFile::encodeName(m_path).constData(), "rb") != 0 || !frames.file) {
        frames.file = nullptr;
        m_lastError = QStringLiteral("ALG_LIB_FOPEN failed");
        return false;
    }

    frames.raw.u32BitWidth = static_cast<uint32_t>(depth);
    MINSYS_INPUT_S input{};
    input.u16Width = static_cast<uint16_t>(width);
    input.u16Height = static_cast<uint16_t>(height);
    input.u32BitDepthIn = static_cast<uint32_t>(depth);
    input.u32BitDepthOut = 12;
    input.u32BitDepthPrc = 12;
    input.u32BLCEnable = 1;
    input.u32RawArr = static_cast<uint32_t>(options.bayer);
    input.u32RawFormat = 1;
    input.u32GammaEn = 1;
    input.u32GammaMode = 1;

    if (ALG_LIB_ReadOneRawFrameEx(&frames.raw, static_cast<uint32_t>(depth), frames.file) != 0) {
        m_lastError = QStringLiteral("ALG_LIB_ReadOneRawFrameEx failed");
        return false;
    }
    MINSYS_RGB_S demosaiced{static_cast<uint16_t *>(ALG_LIB_GetAddr(&frames.demosaicOut, 0)),
                            static_cast<uint16_t *>(ALG_LIB_GetAddr(&frames.demosaicOut, 1)),
                            static_cast<uint16_t *>(ALG_LIB_GetAddr(&frames.demosaicOut, 2))};
    if (Isp_Demosaic_Func(&frames.raw, &demosaiced, &input) != 0) {
        m_lastError = QStringLiteral("Isp_Demosaic_Func failed");
        return false;
    }
    if (Isp_Gamma_Func(&demosaiced, &frames.gammaOut, &input) != 0) {
        m_lastError = QStringLiteral("Isp_Gamma_Func failed");
        return false;
    }

    if (!FitTarget(target, static_cast<int>(width), static_cast<int>(height))) {
        m_lastError = QStringLiteral("Failed to create the preview buffer");
        return false;
    }
    const uint16_t *red = static_cast<const uint16_t *>(ALG_LIB_GetAddr(&frames.gammaOut, 0));
    const uint16_t *green = static_cast<const uint16_t *>(ALG_LIB_GetAddr(&frames.gammaOut, 1));
    const uint16_t *blue = static_cast<const uint16_t *>(ALG_LIB_GetAddr(&frames.gammaOut, 2));
    quint8 *pixels = target.GetData();
    const qint64 count = static_cast<qint64>(width) * height;
    for (qint64 j = 0; j < count; ++j) {
        quint8 *pixel = pixels + j * 4;
        pixel[0] = static_cast<quint8>(blue[j] >> 4);
        pixel[1] = static_cast<quint8>(green[j] >> 4);
        pixel[2] = static_cast<quint8>(red[j] >> 4);
    }
    return true;
}

bool TbxCalibRaw::CreateTempFile(QString &path)
{
    if (!m_path.isEmpty())
        return true;
    const QString folder = OrbPathManager::getInstance()->getPath(ORB_FOLDER_TEMP);
    QTemporaryFile file(folder + QLatin1String(kTempFileTemplate));
    file.setAutoRemove(false);
    if (!file.open()) {
        m_lastError = QStringLiteral("CreateTempFile file.open failed");
        return false;
    }
    const qint64 size = m_buffer.GetSize();
    const bool written = size == 0
                         || (file.write(reinterpret_cast<const char *>(m_buffer.GetData()), size) == size
                             && file.flush());
    const QString writtenPath = file.fileName();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(writtenPath);
        m_lastError = QStringLiteral("CreateTempFile file.write failed");
        return false;
    }
    RemoveTemporaryFile();
    m_temporaryFile = writtenPath;
    path = writtenPath;
    return true;
}

bool TbxCalibRaw::IsRoiOverlapped(bool only24) const
{
    const int count = only24 ? CALIB_ROI_PATCH_COUNT_24 : CALIB_ROI_PATCH_COUNT;
    for (int i = 0; i < count; ++i) {
        const QRect &a = m_roi.rect[i];
        for (int j = i + 1; j < count; ++j) {
            const QRect &b = m_roi.rect[j];
            const qint64 spanX = static_cast<qint64>(std::max(a.right(), b.right())) - std::min(a.left(), b.left());
            const qint64 spanY = static_cast<qint64>(std::max(a.bottom(), b.bottom())) - std::min(a.top(), b.top());
            const qint64 widths = static_cast<qint64>(a.right()) - a.left() + b.right() - b.left();
            const qint64 heights = static_cast<qint64>(a.bottom()) - a.top() + b.bottom() - b.top();
            if (spanX < widths && spanY < heights)
                return true;
        }
    }
    return false;
}

void TbxCalibRaw::RemoveTemporaryFile()
{
    if (m_temporaryFile.isEmpty())
        return;
    QFile::remove(m_temporaryFile);
    if (m_path == m_temporaryFile)
        m_path.clear();
    m_temporaryFile.clear();
}
