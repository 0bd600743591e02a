#include "colour/TbxAVSRAWAgent.h"

#include "shell/TbxStitchTasks.h"

#include "util/QFileEx.h"
#include "util/TbxBlockingMap.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeFrames.h"

#include "tb_simd.h"

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

// An inner window holds, for each of the four cell parities, the centre, two horizontal, two
// vertical and four diagonal neighbours. Per parity: 1 where a group is of a colour and, per
// colour, 1 / (count * maximum), so that floor((sum * 255 + 0.5) / (count * maximum)) in double is
// the integer quotient (the quotient lies at least 1 / (2 * count * maximum) from the next integer).
struct WindowParity {
    uint32_t in[3][4];
    double reciprocal[3];
};

// The pixels 1 .. width - 2 of an inner row from the rows above and below; parity[x & 1] describes
// the window of column x; bgr points at pixel 1.
using InnerRowKernel = void (*)(const uint16_t *up, const uint16_t *row, const uint16_t *down, uint8_t *bgr,
                                int width, const WindowParity *parity);

// Pixels first .. last - 1 of an inner row, one at a time.
void InnerPixels(const uint16_t *up, const uint16_t *row, const uint16_t *down, uint8_t *pixel, int first, int last,
                 const WindowParity *parity)
{
    for (int x = first; x < last; ++x, pixel += kPreviewChannels) {
        const WindowParity &p = parity[x & 1];
        const uint32_t groups[4] = {row[x], uint32_t(row[x - 1]) + row[x + 1], uint32_t(up[x]) + down[x],
                                    uint32_t(up[x - 1]) + up[x + 1] + down[x - 1] + down[x + 1]};
        for (int c = 0; c < 3; ++c) {
            const uint32_t sum =
                p.in[c][0] * groups[0] + p.in[c][1] * groups[1] + p.in[c][2] * groups[2] + p.in[c][3] * groups[3];
            const double q = (double(sum) * 255.0 + 0.5) * p.reciprocal[c];
            pixel[2 - c] = uint8_t(std::min(q, 255.0));
        }
    }
}

void InnerRowScalar(const uint16_t *up, const uint16_t *row, const uint16_t *down, uint8_t *bgr, int width,
                    const WindowParity *parity)
{
    InnerPixels(up, row, down, bgr, 1, width - 1, parity);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,fma"))) inline __m256i EightSamples(const uint16_t *from)
{
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from)));
}

// A colour's quotients for lanes from an odd column: below 256, sum * scale + offset is within
// 1e-13 of (sum * 255 + 0.5) / (count * maximum), far inside the quotient's distance from the next
// integer, so that it truncates to the same integer as InnerPixels' value.
struct QuotientLanes {
    __m256d scale;
    __m256d offset;
};

__attribute__((target("avx2,fma"))) inline QuotientLanes QuotientLanesOf(const WindowParity *parity, int colour)
{
    const __m256d reciprocal = _mm256_setr_pd(parity[1].reciprocal[colour], parity[0].reciprocal[colour],
                                              parity[1].reciprocal[colour], parity[0].reciprocal[colour]);
    return QuotientLanes{_mm256_mul_pd(reciprocal, _mm256_set1_pd(255.0)),
                         _mm256_mul_pd(reciprocal, _mm256_set1_pd(0.5))};
}

__attribute__((target("avx2,fma"))) inline __m128i FourQuotients(__m128i sum, const QuotientLanes &lanes)
{
    return _mm256_cvttpd_epi32(_mm256_fmadd_pd(_mm256_cvtepi32_pd(sum), lanes.scale, lanes.offset));
}

// Eight quotients of one colour, as 16-bit lanes; the saturating packs clamp them at 255 later.
__attribute__((target("avx2,fma"))) inline __m128i EightQuotients(__m256i sum, const QuotientLanes &lanes)
{
    return _mm_packs_epi32(FourQuotients(_mm256_castsi256_si128(sum), lanes),
                           FourQuotients(_mm256_extracti128_si256(sum, 1), lanes));
}

// Along an inner row the centres alternate between one colour K (red or blue) and green. A K
// centre's window holds K once, green in both pairs and the other colour L on the diagonals; a
// green centre's window holds green at the centre and diagonals, K in the horizontal and L in the
// vertical pair. The layout of a row: K, and the column parity of its centres; false when the
// parities do not follow it.
struct RowLayout {
    int colourK;
    int parityK;
};

bool LayoutOf(const WindowParity *parity, RowLayout &layout)
{
    const auto groupsAre = [](const uint32_t in[4], uint32_t centre, uint32_t pairH, uint32_t pairV,
                              uint32_t diagonal) {
        return in[0] == centre && in[1] == pairH && in[2] == pairV && in[3] == diagonal;
    };
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 3; k += 2) {
            const int l = 2 - k;
            const WindowParity &atK = parity[p], &atGreen = parity[1 - p];
            if (groupsAre(atK.in[k], 1, 0, 0, 0) && groupsAre(atK.in[1], 0, 1, 1, 0) &&
                groupsAre(atK.in[l], 0, 0, 0, 1) && groupsAre(atGreen.in[1], 1, 0, 0, 1) &&
                groupsAre(atGreen.in[k], 0, 1, 0, 0) && groupsAre(atGreen.in[l], 0, 0, 1, 0)) {
                layout = RowLayout{k, p};
                return true;
            }
        }
    return false;
}

// Eight pixels a step: the column sums of the rows above and below give the vertical and diagonal
// groups, each colour takes its groups by column parity (even lanes are odd columns), the
// quotients are taken four at a time in double, and the bytes interleaved.
__attribute__((target("avx2,fma"))) void InnerRowAvx2(const uint16_t *up, const uint16_t *row, const uint16_t *down,
                                                  uint8_t *bgr, int width, const WindowParity *parity)
{
    RowLayout layout;
    if (!LayoutOf(parity, layout)) {
        InnerRowScalar(up, row, down, bgr, width, parity);
        return;
    }
    const int k = layout.colourK, l = 2 - k;
    const QuotientLanes lanesK = QuotientLanesOf(parity, k), lanesGreen = QuotientLanesOf(parity, 1),
                        lanesL = QuotientLanesOf(parity, l);
    // All ones in the lanes of green centres: lane i is column x + i, x odd.
    const int atOdd = layout.parityK == 1 ? 0 : -1, atEven = ~atOdd;
    const __m256i greenCentres = _mm256_setr_epi32(atOdd, atEven, atOdd, atEven, atOdd, atEven, atOdd, atEven);
    // Blue and green bytes of pixels 0..7 at 0..7 and 8..15, red at 0..7: pixels 0..5 (and blue of 5),
    // then the rest of pixels 5..7.
    const __m128i blueGreenHead = _mm_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
    const __m128i redHead = _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
    const __m128i blueGreenTail = _mm_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i redTail = _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    const bool redIsK = k == 0;
    int x = 1;
    uint8_t *pixel = bgr;
    for (; x + 9 <= width; x += 8, pixel += 8 * kPreviewChannels) {
        const __m256i centre = EightSamples(row + x);
        const __m256i pairH = _mm256_add_epi32(EightSamples(row + x - 1), EightSamples(row + x + 1));
        const __m256i pairV = _mm256_add_epi32(EightSamples(up + x), EightSamples(down + x));
        const __m256i diagonal =
            _mm256_add_epi32(_mm256_add_epi32(EightSamples(up + x - 1), EightSamples(down + x - 1)),
                             _mm256_add_epi32(EightSamples(up + x + 1), EightSamples(down + x + 1)));
        const __m256i sumK = _mm256_blendv_epi8(centre, pairH, greenCentres);
        const __m256i sumGreen =
            _mm256_blendv_epi8(_mm256_add_epi32(pairH, pairV), _mm256_add_epi32(centre, diagonal), greenCentres);
        const __m256i sumL = _mm256_blendv_epi8(diagonal, pairV, greenCentres);
        const __m128i quotientK = EightQuotients(sumK, lanesK);
        const __m128i quotientL = EightQuotients(sumL, lanesL);
        const __m128i blueGreen =
            _mm_packus_epi16(redIsK ? quotientL : quotientK, EightQuotients(sumGreen, lanesGreen));
        const __m128i redQuotient = redIsK ? quotientK : quotientL;
        const __m128i red = _mm_packus_epi16(redQuotient, redQuotient);
        const __m128i head = _mm_or_si128(_mm_shuffle_epi8(blueGreen, blueGreenHead), _mm_shuffle_epi8(red, redHead));
        const __m128i tail = _mm_or_si128(_mm_shuffle_epi8(blueGreen, blueGreenTail), _mm_shuffle_epi8(red, redTail));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(pixel), head);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(pixel + 16), tail);
    }
    InnerPixels(up, row, down, pixel, x, width - 1, parity);
}
#endif

/* The AVX2 (with FMA) row where the processor has it and TUNEBENCH_SIMD allows it. */
InnerRowKernel PickInnerRow()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Avx2}) == tb_simd::Path::Avx2;
    if (avx2)
        return InnerRowAvx2;
#endif
    return InnerRowScalar;
}

} // namespace

struct TbxAVSRAWAgent::Frame {
    OrbBuffer<uint16_t> samples;
    OrbBuffer<uint8_t> preview;
    std::shared_ptr<const QImage> image;
    QString sizeRemark; // names a remainder after the whole frames of the file
};

TbxAVSRAWAgent *TbxAVSRAWAgent::GetInstance()
{
    static TbxAVSRAWAgent instance;
    return &instance;
}

TbxAVSRAWAgent::~TbxAVSRAWAgent() = default;

void TbxAVSRAWAgent::Reset()
{
    m_left = Side();
    m_right = Side();
    m_pendingPath.clear();
    m_pendingFormat = RawFrameFormat();
    m_lastError.clear();
}

bool TbxAVSRAWAgent::FormatFromFileName(const QString &path, RawFrameFormat &format)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QStringList parts = name.split(QLatin1Char('_'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 4)
        return false;
    const int cross = parts[1].indexOf(QLatin1Char('x'));
    if (cross <= 0 || cross == parts[1].size() - 1)
        return false;
    // A size that is no number makes the name no description.
    int width = 0;
    int height = 0;
    QString unused;
    if (!TbxFiniteNumber::ReadIntIn(parts[1].left(cross), 0, std::numeric_limits<int>::max(), {}, width, unused)
        || !TbxFiniteNumber::ReadIntIn(parts[1].mid(cross + 1), 0, std::numeric_limits<int>::max(), {}, height, unused)
        || !NamedSizeFits(width, height))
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
    auto frame = std::make_shared<Frame>();
    QString error;
    if (ReadRawFile(path, format, *frame, error)) {
        RenderPreview(frame->samples.data, format, frame->preview.data);
        if (!BuildImage(*frame, format, frame->image))
            error = QStringLiteral("Failed to allocate memory for image rendering.");
    }
    // The side changes on the agent's thread only, where the pages read and paint it.
    QMetaObject::invokeMethod(
        this, [this, bLeft, path, format, frame, error] { FinishLoad(bLeft, path, format, *frame, error); },
        Qt::QueuedConnection);
}

bool TbxAVSRAWAgent::ReadRawFile(const QString &path, const RawFrameFormat &format, Frame &frame, QString &error)
{
    QFileEx file;
    if (!file.Open(path, QIODevice::ReadOnly)) {
        error = QStringLiteral("Failed to load the RAW image file \"%1\".").arg(path);
        return false;
    }
    // In 64 bits: a product of two 32-bit sides wraps in 32, to a buffer smaller than the rows
    // read and rendered by the sides. The buffers count in 32 bits.
    const quint64 wide = quint64(std::max(format.width, 0)) * quint64(std::max(format.height, 0));
    if (wide * kPreviewChannels > std::numeric_limits<quint32>::max()) {
        error = QStringLiteral("The RAW frame of %1 x %2 pixels is too large to be read.").arg(format.width).arg(format.height);
        return false;
    }
    const uint32_t pixels = uint32_t(wide);
    const uint32_t frameBytes = pixels * kSampleBytes;
    const qint64 fileBytes = file.Seek(0, 2);
    if (qint64(frameBytes) > fileBytes) {
        error = QStringLiteral("The size of the intput file \"%1\" is too small for even a single frame.").arg(path);
        return false;
    }
    frame.sizeRemark = TbxWholeFrames::Remark(path, quint64(fileBytes), frameBytes,
                                           QStringLiteral("%1 x %2, 2-byte samples").arg(format.width).arg(format.height));
    const bool known = RawBayer::BitDepth(format.depthIndex) > 0 && format.bayerIndex >= 0 &&
                       format.bayerIndex < RawBayer::kBayerCount;
    if (pixels == 0 || !known || !frame.samples.Alloc(pixels)) {
        error = QStringLiteral("Failed to allocate memory for reading file.");
        return false;
    }
    file.SeekToBegin();
    if (file.Read(frame.samples.data, frameBytes) != qint64(frameBytes)) {
        error = QStringLiteral("Failed to read data from file \"%1\".").arg(path);
        return false;
    }
    // The samples are little-endian on disk and in memory on this platform.
    if (!frame.preview.Alloc(pixels * kPreviewChannels)) {
        error = QStringLiteral("Failed to allocate memory for image rendering.");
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
    WindowParity parities[2][2];
    for (int py = 0; py < 2; ++py)
        for (int px = 0; px < 2; ++px) {
            WindowParity &p = parities[py][px];
            const int colour[4] = {colourAt(px, py), colourAt(px + 1, py), colourAt(px, py + 1), colourAt(px + 1, py + 1)};
            uint32_t counts[3] = {};
            const uint32_t groupSize[4] = {1, 2, 2, 4};
            for (int g = 0; g < 4; ++g)
                counts[colour[g]] += groupSize[g];
            for (int c = 0; c < 3; ++c)
                for (int g = 0; g < 4; ++g)
                    p.in[c][g] = colour[g] == c ? 1u : 0u;
            for (int c = 0; c < 3; ++c)
                p.reciprocal[c] = counts[c] ? 1.0 / (double(counts[c]) * double(maximum)) : 0.0;
        }
    const InnerRowKernel innerRow = PickInnerRow();
    const auto rows = [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            if (y == 0 || y == height - 1 || width < 3) {
                for (int x = 0; x < width; ++x)
                    clipped(x, y);
                continue;
            }
            clipped(0, y);
            const uint16_t *row = samples + size_t(y) * size_t(width);
            innerRow(row - width, row, row + width, bgr + (size_t(y) * size_t(width) + 1) * kPreviewChannels, width,
                     parities[y & 1]);
            clipped(width - 1, y);
        }
    };
    // Bands of rows on the global pool; a small frame stays on the calling thread.
    constexpr int kBandRows = 16;
    constexpr int64_t kParallelPixels = int64_t(1) << 18;
    if (int64_t(width) * height < kParallelPixels) {
        rows(0, height);
        return;
    }
    std::vector<int> bands;
    for (int y = 0; y < height; y += kBandRows)
        bands.push_back(y);
    TbxBlockingMap(bands, [&](int first) { rows(first, std::min(first + kBandRows, height)); });
}

bool TbxAVSRAWAgent::BuildImage(const Frame &frame, const RawFrameFormat &format, std::shared_ptr<const QImage> &image)
{
    auto built = std::make_shared<QImage>(format.width, format.height, QImage::Format_RGB888);
    if (built->isNull())
        return false;
    const uint8_t *source = frame.preview.data;
    for (int y = 0; y < format.height; ++y) {
        uchar *line = built->scanLine(y);
        for (int x = 0; x < format.width; ++x, source += kPreviewChannels) {
            line[3 * x] = source[2];
            line[3 * x + 1] = source[1];
            line[3 * x + 2] = source[0];
        }
    }
    image = std::move(built);
    return true;
}

void TbxAVSRAWAgent::FinishLoad(bool bLeft, const QString &path, const RawFrameFormat &format, Frame &frame,
                                const QString &error)
{
    if (!error.isEmpty()) {
        m_lastError = error;
        emit RawLoadEnd(bLeft, false);
        return;
    }
    Side &side = SideOf(bLeft);
    side.samples = std::move(frame.samples);
    side.loaded = true;
    side.path = path;
    side.format = format;
    side.image = std::move(frame.image);
    m_sizeRemark = frame.sizeRemark;
    emit RawLoadEnd(bLeft, true);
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
