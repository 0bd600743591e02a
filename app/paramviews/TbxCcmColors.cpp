/*
 * Converts colours between sRGB, linear RGB, hue with saturation and lightness, and positions on a
 * disc picture, and produces that picture. HsPictureColor is the single formula behind both the
 * pixels and NodeFromPoint, so a picked colour agrees with the one shown. HsPicture keeps each
 * computed picture under a lock shared by all callers, and CreateHsvBitmap turns the kept rows
 * into a bitmap file.
 */
#include "paramviews/TbxCcmColors.h"

#include "toolkit/CIEColor.h"
#include "toolkit/GammaUtils.h"
#include "toolkit/HsvUtils.h"
#include "toolkit/TbxImage.h"
#include "util/PathManager.h"
#include "util/TbxAtomicWriter.h"

#include "tb_parallel.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

using TUNEBENCH::hsv;
using TUNEBENCH::rgb;

namespace {

const double BOUNDARIES[TbxCcmColors::ZONES] = {15, 45, 75, 165, 210, 255, 300, 345};
const rgb DEFAULT_COLORS[TbxCcmColors::ZONES] = {
    {255, 55, 0}, {220, 151, 0}, {227, 219, 0}, {106, 255, 86},
    {0, 196, 221}, {31, 65, 255}, {196, 0, 255}, {220, 0, 168},
};
constexpr double PICTURE_LIGHTNESS = 0.5;
// At this side a row takes 49152 bytes and the picture 805306368, which still fits the int
// products used for the sizes.
constexpr int MAX_PICTURE_SIDE = 16384;

rgb LinearOf(const rgb &srgb)
{
    // The transfer curve works on 0..1, the records on 0..255, so 255 enters as 1.
    return {TUNEBENCH::Srgb2rgb(srgb.r / 255), TUNEBENCH::Srgb2rgb(srgb.g / 255), TUNEBENCH::Srgb2rgb(srgb.b / 255)};
}

rgb SrgbOf(const rgb &linear)
{
    return {TUNEBENCH::Rgb2srgb(linear.r) * 255, TUNEBENCH::Rgb2srgb(linear.g) * 255,
            TUNEBENCH::Rgb2srgb(linear.b) * 255};
}

// Fills hsv, pos and viewPos from the node's linear colour.
void Place(TbxCcmNode &node, int radius, double scale)
{
    TUNEBENCH::Rgb2hsv(node.linear, &node.hsv);
    TUNEBENCH::GetCoorFromHs(node.hsv.h, node.hsv.s, radius, node.pos, TbxCcmColors::SATURATION_SCALE);
    // Here the scale is widget pixels per picture pixel: at 0.5, picture pixel 200 is drawn at
    // 100.
    node.viewPos = {node.pos.x * scale, node.pos.y * scale};
}

char Byte(double channel, TbxCcmColors::Rounding rounding)
{
    if (rounding == TbxCcmColors::ROUND)
        return char(TbxImage::Double2RGB(channel) & 0xFF);
    // 254.9 becomes 254. Infinite and NaN channels become 0 first, because converting them to int
    // is undefined.
    return char(std::clamp(std::isfinite(channel) ? int(channel) : 0, 0, 255));
}

int RowBytes(int side)
{
    // Rounds up to a multiple of four: side 5 needs 15 bytes and gets 16, side 4 needs 12 and
    // keeps 12.
    return (3 * side + 3) / 4 * 4;
}

} // namespace

QByteArray TbxCcmColors::ComputeHsPicture(int side, Rounding rounding)
{
    side = std::clamp(side, 0, MAX_PICTURE_SIDE);
    const int rowBytes = RowBytes(side);
    QByteArray bytes(rowBytes * side, '\0');
    // Taken once before the work is split, so the threads share a plain pointer and write to
    // separate rows without touching the QByteArray. The padding bytes keep the zero they were
    // created with.
    char *data = bytes.data();
    const auto rows = [=](int first, int end) {
        for (int y = first; y < end; ++y) {
            char *row = data + qsizetype(rowBytes) * y;
            for (int x = 0; x < side; ++x) {
                rgb srgb{0, 0, 0};
                hsv colour{0, 0, 0};
                TbxCcmColors::HsPictureColor(x, y, side / 2, srgb, colour);
                row[3 * x] = Byte(srgb.b, rounding);
                row[3 * x + 1] = Byte(srgb.g, rounding);
                row[3 * x + 2] = Byte(srgb.r, rounding);
            }
        }
    };
    // Every pixel stands alone: bands of rows on the calculation libraries' pool.
    if (side >= 256)
        tb_parallel::ParallelFor(side, std::max(side / (tb_parallel::SharedThreads() * 4), 1), rows);
    else
        rows(0, side);
    return bytes;
}

double TbxCcmColors::Boundary(int k)
{
    return k >= 0 && k < ZONES ? BOUNDARIES[k] : 0.0;
}

int TbxCcmColors::HueToZone(const hsv &colour)
{
    // The lower limit is excluded and the upper included: 45 is zone 1 and 45.1 zone 2. Zone 0
    // wraps around north of the circle's start, so 350 and 15 both fall through to it.
    for (int k = 1; k < ZONES; ++k) {
        if (colour.h > BOUNDARIES[k - 1] && colour.h <= BOUNDARIES[k])
            return k;
    }
    return 0;
}

bool TbxCcmColors::IsHsvInRange(const hsv &colour)
{
    return colour.s > 0.2 && colour.v > 0.16 && colour.v < 0.98;
}

rgb TbxCcmColors::DefaultColor(int zone)
{
    // A zone out of range gets the colour of zone 0.
    return DEFAULT_COLORS[zone >= 0 && zone < ZONES ? zone : 0];
}

TbxCcmNode TbxCcmColors::NodeFromSrgb(const rgb &srgb, int radius, double scale)
{
    TbxCcmNode node;
    node.srgb = srgb;
    node.linear = LinearOf(srgb);
    Place(node, radius, scale);
    return node;
}

TbxCcmNode TbxCcmColors::NodeFromRgb(const rgb &linear, int radius, double scale)
{
    TbxCcmNode node;
    node.linear = linear;
    node.srgb = SrgbOf(linear);
    Place(node, radius, scale);
    return node;
}

// Goes from position to colour, the reverse of the other two builders: hue, saturation and the
// fixed lightness come straight from the picture formula, not from Rgb2hsv. At scale 0.5 the
// widget point 100 is picture pixel 200; a scale of 0 or less counts as 1.
TbxCcmNode TbxCcmColors::NodeFromPoint(int x, int y, int radius, double scale)
{
    TbxCcmNode node;
    node.viewPos = {double(x), double(y)};
    const double s = scale > 0 ? scale : 1.0;
    node.pos = {x / s, y / s};
    HsPictureColor(int(node.pos.x), int(node.pos.y), radius, node.srgb, node.hsv);
    node.linear = LinearOf(node.srgb);
    return node;
}

void TbxCcmColors::HsPictureColor(int column, int row, int radius, rgb &srgb, hsv &colour)
{
    colour.h = TUNEBENCH::GetHueFromXy(row, column, radius);
    // The cap makes everything beyond 1 / 1.17 of the radius, corners included, fully saturated. A
    // radius of 0 gives saturation 0 without calling the conversion.
    colour.s = radius > 0 ? std::min(TUNEBENCH::GetSatFromXy(row, column, radius, SATURATION_SCALE), 1.0) : 0.0;
    colour.v = PICTURE_LIGHTNESS;
    rgb linear{0, 0, 0};
    TUNEBENCH::LablHslhs2rgb(colour, &linear);
    srgb = SrgbOf(linear);
}

const QByteArray &TbxCcmColors::HsPicture(int side, Rounding rounding)
{
    static std::mutex lock;
    static std::map<std::pair<int, int>, QByteArray> pictures;
    // Held during the computation too, so a second caller for the same picture waits instead of
    // computing it again.
    const std::lock_guard<std::mutex> guard(lock);
    const std::pair<int, int> key(std::clamp(side, 0, MAX_PICTURE_SIDE), int(rounding));
    auto found = pictures.find(key);
    if (found == pictures.end())
        found = pictures.emplace(key, ComputeHsPicture(key.first, rounding)).first;
    // The reference stays valid after the lock is released, since a std::map does not move its
    // entries and none is erased here.
    return found->second;
}

QString TbxCcmColors::CreateHsvBitmap(const QString &name, int side, Rounding rounding)
{
    return CreateHsvBitmap(PathManager::GetInstance()->GetTmpPath(), name, side, rounding);
}

QString TbxCcmColors::CreateHsvBitmap(const QString &folder, const QString &name, int side, Rounding rounding)
{
    // Refuses a side that HsPicture would clamp, because the header and row size below must match
    // the picture.
    if (side <= 0 || side > MAX_PICTURE_SIDE)
        return QString();
    const QString path = folder + name;
    const QByteArray &picture = HsPicture(side, rounding);
    const int rowBytes = RowBytes(side);
    QByteArray bitmap = TUNEBENCH::BitmapHeader(side, side);
    bitmap.reserve(bitmap.size() + rowBytes * side);
    // Bitmaps are stored bottom-up.
    for (int y = side - 1; y >= 0; --y)
        bitmap.append(picture.constData() + qsizetype(rowBytes) * y, rowBytes);
    // Replaced as a whole, so that a reader never sees the picture half written.
    return TbxAtomicWriter::Write(path, bitmap) ? path : QString();
}
