#include "colour/TbxAVSRAWAgent.h"

#include "shell/TbxStitchTasks.h"

#include "util/QFileEx.h"

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <new>

namespace {

constexpr int kMaxNamedWidth = 7680;
constexpr int kMaxNamedHeight = 7320;
constexpr int kSampleBytes = 2;
constexpr int kPreviewChannels = 3;

const char *const kBayerNames[RawBayer::kBayerCount] = {"RGGB", "GRBG", "GBRG", "BGGR"};
const char *const kDepthNames[RawBayer::kDepthCount] = {"10bits", "12bits", "16bits"};

int IndexOf(const QString &text, const char *const *names, int count)
{
    for (int i = 0; i < count; ++i) {
        if (text == QLatin1String(names[i]))
            return i;
    }
    return -1;
}

bool NamedSizeFits(int width, int height)
{
    return width >= 1 && width <= kMaxNamedWidth && height >= 1 && height <= kMaxNamedHeight && width % 2 == 0 &&
           height % 2 == 0;
}

// One colour of the preview: the average on the 0..255 scale, clamped.
uint8_t PreviewValue(uint32_t sum, uint32_t count, uint32_t maximum)
{
    if (count == 0)
        return 0;
    const uint32_t value = sum * 255u / count / maximum;
    return uint8_t(std::min<uint32_t>(value, 255u));
}

} // namespace

struct TbxAVSRAWAgent::Frame {
    OrbBuffer<uint16_t> samples;
    OrbBuffer<uint8_t> preview;
};

TbxAVSRAWAgent *TbxAVSRAWAgent::GetInstance()
{
    static TbxAVSRAWAgent instance;
    return &instance;
}

TbxAVSRAWAgent::~TbxAVSRAWAgent() = default;

bool TbxAVSRAWAgent::FormatFromFileName(const QString &path, RawFrameFormat &format)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QStringList parts = name.split(QLatin1Char('_'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 4)
        return false;
    const int cross = parts[1].indexOf(QLatin1Char('x'));
    if (cross <= 0 || cross == parts[1].size() - 1)
        return false;
    const int width = parts[1].left(cross).toInt();
    const int height = parts[1].mid(cross + 1).toInt();
    if (!NamedSizeFits(width, height))
        return false;
    const int depth = IndexOf(parts[2], kDepthNames, RawBayer::kDepthCount);
    if (depth < 0)
        return false;
    QString pattern = parts[3];
    const int remark = pattern.indexOf(QLatin1Char('('));
    if (remark >= 0)
        pattern.truncate(remark);
    const int bayer = IndexOf(pattern, kBayerNames, RawBayer::kBayerCount);
    if (bayer < 0)
        return false;
    format = RawFrameFormat{width, height, depth, bayer};
    return true;
}

bool TbxAVSRAWAgent::LoadRawFile(bool bLeft, const QString &path)
{
    RawFrameFormat format;
    if (!FormatFromFileName(path, format))
        return false;
    StartLoad(bLeft, path, format);
    return true;
}

void TbxAVSRAWAgent::StartLoad(bool bLeft, const QString &path, RawFrameFormat format)
{
    m_pendingPath = path;
    m_pendingFormat = format;
    // The worker gets its own copies: a later load cannot change what this one reads.
    TbxStitchTasks::GetInstance()->Run([this, bLeft, path, format] { LoadWorker(bLeft, path, format); });
}

void TbxAVSRAWAgent::LoadWorker(bool bLeft, const QString &path, const RawFrameFormat &format)
{
    emit RawLoadStart();
    Frame frame;
    std::unique_ptr<QImage> image;
    if (!ReadRawFile(path, format, frame)) {
        emit RawLoadEnd(bLeft, false);
        return;
    }
    RenderPreview(frame.samples.data, format, frame.preview.data);
    if (!BuildImage(frame, format, image)) {
        m_lastError = QStringLiteral("Failed to allocate memory for image rendering.");
        emit RawLoadEnd(bLeft, false);
        return;
    }
    Commit(bLeft, path, format, frame, std::move(image));
    emit RawLoadEnd(bLeft, true);
}

bool TbxAVSRAWAgent::ReadRawFile(const QString &path, const RawFrameFormat &format, Frame &frame)
{
    QFileEx file;
    if (!file.Open(path, QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("Failed to load the RAW image file \"%1\".").arg(path);
        return false;
    }
    const uint32_t pixels = uint32_t(std::max(format.width, 0)) * uint32_t(std::max(format.height, 0));
    const uint32_t frameBytes = pixels * kSampleBytes;
    if (qint64(frameBytes) > file.Seek(0, 2)) {
        m_lastError = QStringLiteral("The size of the intput file \"%1\" is too small for even a single frame.").arg(path);
        return false;
    }
    const bool known = RawBayer::BitDepth(format.depthIndex) > 0 && format.bayerIndex >= 0 &&
                       format.bayerIndex < RawBayer::kBayerCount;
    if (pixels == 0 || !known || !frame.samples.Alloc(pixels)) {
        m_lastError = QStringLiteral("Failed to allocate memory for reading file.");
        return false;
    }
    file.SeekToBegin();
    if (file.Read(frame.samples.data, frameBytes) != qint64(frameBytes)) {
        m_lastError = QStringLiteral("Failed to read data from file \"%1\".").arg(path);
        return false;
    }
    // The samples are little-endian on disk and in memory on this platform.
    if (!frame.preview.Alloc(pixels * kPreviewChannels)) {
        m_lastError = QStringLiteral("Failed to allocate memory for image rendering.");
        return false;
    }
    file.Close();
    return true;
}

void TbxAVSRAWAgent::RenderPreview(const uint16_t *samples, const RawFrameFormat &format, uint8_t *bgr)
{
    const int width = format.width, height = format.height;
    const uint32_t maximum = (1u << RawBayer::BitDepth(format.depthIndex)) - 1u;
    for (int y = 0; y < height; ++y) {
        const int top = std::max(y - 1, 0), bottom = std::min(y + 1, height - 1);
        for (int x = 0; x < width; ++x) {
            const int left = std::max(x - 1, 0), right = std::min(x + 1, width - 1);
            uint32_t sums[3] = {}, counts[3] = {};
            for (int v = top; v <= bottom; ++v) {
                const uint16_t *row = samples + size_t(v) * size_t(width);
                for (int u = left; u <= right; ++u) {
                    const int channel = RawBayer::ChannelAt(format.bayerIndex, u, v);
                    const int colour = channel == RawBayer::CHANNEL_R ? 0 : channel == RawBayer::CHANNEL_B ? 2 : 1;
                    sums[colour] += row[u];
                    ++counts[colour];
                }
            }
            uint8_t *pixel = bgr + (size_t(y) * size_t(width) + size_t(x)) * kPreviewChannels;
            pixel[0] = PreviewValue(sums[2], counts[2], maximum);
            pixel[1] = PreviewValue(sums[1], counts[1], maximum);
            pixel[2] = PreviewValue(sums[0], counts[0], maximum);
        }
    }
}

bool TbxAVSRAWAgent::BuildImage(const Frame &frame, const RawFrameFormat &format, std::unique_ptr<QImage> &image)
{
    image.reset(new (std::nothrow) QImage(format.width, format.height, QImage::Format_RGB888));
    if (!image || image->isNull())
        return false;
    const uint8_t *source = frame.preview.data;
    for (int y = 0; y < format.height; ++y) {
        uchar *line = image->scanLine(y);
        for (int x = 0; x < format.width; ++x, source += kPreviewChannels) {
            line[3 * x] = source[2];
            line[3 * x + 1] = source[1];
            line[3 * x + 2] = source[0];
        }
    }
    return true;
}

void TbxAVSRAWAgent::Commit(bool bLeft, const QString &path, const RawFrameFormat &format, Frame &frame,
                            std::unique_ptr<QImage> image)
{
    Side &side = SideOf(bLeft);
    side.samples = std::move(frame.samples);
    side.loaded = true;
    side.path = path;
    side.format = format;
    side.image = std::move(image);
}

bool TbxAVSRAWAgent::GetPixel(bool bLeft, QPoint p, uint32_t &value, int32_t &channel,
                              const RawFrameFormat &format) const
{
    if (p.x() < 0 || p.x() >= format.width || p.y() < 0 || p.y() >= format.height || format.bayerIndex < 0 ||
        format.bayerIndex >= RawBayer::kBayerCount || format.depthIndex < 0)
        return false;
    const Side &side = SideOf(bLeft);
    const size_t index = size_t(p.y()) * size_t(format.width) + size_t(p.x());
    if (index >= side.samples.count)
        return false;
    value = side.samples.data[index];
    channel = RawBayer::ChannelAt(format.bayerIndex, p.x(), p.y());
    return true;
}
