#include "colour/TbxAVSRAWAgent.h"

#include "shell/TbxStitchTasks.h"

#include "util/QFileEx.h"

#include <QImage>
#include <QStringList>
#include <QtConcurrent>

#include <algorithm>
#include <new>
#include <vector>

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
    const auto colourAt = [&format](int x, int y) {
        const int channel = RawBayer::ChannelAt(format.bayerIndex, x, y);
        return channel == RawBayer::CHANNEL_R ? 0 : channel == RawBayer::CHANNEL_B ? 2 : 1;
    };
    // Any pixel, from its window clipped to the frame.
    const auto clipped = [&](int x, int y) {
        const int top = std::max(y - 1, 0), bottom = std::min(y + 1, height - 1);
        const int left = std::max(x - 1, 0), right = std::min(x + 1, width - 1);
        uint32_t sums[3] = {}, counts[3] = {};
        for (int v = top; v <= bottom; ++v) {
            const uint16_t *row = samples + size_t(v) * size_t(width);
            for (int u = left; u <= right; ++u) {
                const int colour = colourAt(u, v);
                sums[colour] += row[u];
                ++counts[colour];
            }
        }
        uint8_t *pixel = bgr + (size_t(y) * size_t(width) + size_t(x)) * kPreviewChannels;
        pixel[0] = PreviewValue(sums[2], counts[2], maximum);
        pixel[1] = PreviewValue(sums[1], counts[1], maximum);
        pixel[2] = PreviewValue(sums[0], counts[0], maximum);
    };
    // An inner window holds, for each of the four cell parities, the centre, two horizontal, two
    // vertical and four diagonal neighbours. Per parity: the colour of each group and, per colour,
    // 1 / (count * maximum), so that floor((sum * 255 + 0.5) / (count * maximum)) in double is the
    // integer quotient (the quotient lies at least 1 / (2 * count * maximum) from the next integer).
    struct Parity {
        int colour[4];
        uint32_t in[3][4]; // 1 where the group is of the colour
        double reciprocal[3];
    };
    Parity parities[2][2];
    for (int py = 0; py < 2; ++py)
        for (int px = 0; px < 2; ++px) {
            Parity &p = parities[py][px];
            p.colour[0] = colourAt(px, py);
            p.colour[1] = colourAt(px + 1, py);
            p.colour[2] = colourAt(px, py + 1);
            p.colour[3] = colourAt(px + 1, py + 1);
            uint32_t counts[3] = {};
            const uint32_t groupSize[4] = {1, 2, 2, 4};
            for (int g = 0; g < 4; ++g)
                counts[p.colour[g]] += groupSize[g];
            for (int c = 0; c < 3; ++c)
                for (int g = 0; g < 4; ++g)
                    p.in[c][g] = p.colour[g] == c ? 1u : 0u;
            for (int c = 0; c < 3; ++c)
                p.reciprocal[c] = counts[c] ? 1.0 / (double(counts[c]) * double(maximum)) : 0.0;
        }
    const auto inner = [&](int y) {
        const uint16_t *up = samples + size_t(y - 1) * size_t(width);
        const uint16_t *row = up + width;
        const uint16_t *down = row + width;
        uint8_t *pixel = bgr + (size_t(y) * size_t(width) + 1) * kPreviewChannels;
        for (int x = 1; x < width - 1; ++x, pixel += kPreviewChannels) {
            const Parity &p = parities[y & 1][x & 1];
            const uint32_t groups[4] = {row[x], uint32_t(row[x - 1]) + row[x + 1], uint32_t(up[x]) + down[x],
                                        uint32_t(up[x - 1]) + up[x + 1] + down[x - 1] + down[x + 1]};
            for (int c = 0; c < 3; ++c) {
                const uint32_t sum = p.in[c][0] * groups[0] + p.in[c][1] * groups[1] + p.in[c][2] * groups[2] +
                                     p.in[c][3] * groups[3];
                const double q = (double(sum) * 255.0 + 0.5) * p.reciprocal[c];
                pixel[2 - c] = uint8_t(std::min(q, 255.0));
            }
        }
    };
    // Bands of rows on the global pool; the frame's border goes through the clipped windows.
    constexpr int kBandRows = 16;
    std::vector<int> bands;
    for (int y = 0; y < height; y += kBandRows)
        bands.push_back(y);
    QtConcurrent::blockingMap(bands, [&](int first) {
        for (int y = first; y < std::min(first + kBandRows, height); ++y) {
            if (y == 0 || y == height - 1 || width < 3) {
                for (int x = 0; x < width; ++x)
                    clipped(x, y);
                continue;
            }
            clipped(0, y);
            inner(y);
            clipped(width - 1, y);
        }
    });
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
