/*
 * Evaluates and inverts gamma curves, blends the DRC curves from built-in tables, and converts
 * matrices and bitmap sizes to their stored forms. Two curve layouts are in use: 1025 evenly
 * spaced doubles for GammaProcess and ClutCalGamma, and 65 integer nodes for GetGammaValue and
 * DrcUpdateCspLut. GetGammaValue finds its nodes through kSegments, where the spacing widens as
 * the input grows. DoubleToU16 writes the sign-magnitude format that U16ToDouble reads. The state
 * shared here is constant tables only.
 */
#include "toolkit/GammaUtils.h"

#include "util/TbxWholeNumber.h"

#include <cmath>
#include <cstring>

namespace {

// Second DRC curve at strength 0. The kA and kB tables below are the first and second curves at
// strengths 1, 5 and 15; DrcUpdateCspLut blends the strengths between them.
const quint16 kR0[65] = {0, 16, 32, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640, 704, 768, 832, 896, 960, 1024, 1088, 1152, 1216, 1280, 1344, 1408, 1472, 1536, 1600, 1664, 1728, 1792, 1856, 1920, 1984, 2048, 2112, 2176, 2240, 2304, 2368, 2432, 2496, 2560, 2624, 2688, 2752, 2816, 2880, 2944, 3008, 3072, 3200, 3328, 3456, 3584, 3712, 3840, 3968, 4095};
const quint16 kA1[65] = {10752, 10752, 11673, 12253, 12672, 13030, 13333, 13586, 13808, 13914, 14008, 14106, 14195, 14287, 14359, 14447, 14517, 14592, 14660, 14734, 14799, 14865, 14924, 14985, 15040, 15101, 15156, 15213, 15264, 15313, 15366, 15412, 15462, 15509, 15555, 15604, 15645, 15689, 15732, 15773, 15814, 15856, 15892, 15932, 15970, 16010, 16047, 16081, 16118, 16154, 16189, 16223, 16256, 16273, 16288, 16306, 16322, 16330, 16338, 16347, 16355, 16362, 16371, 16378, 16383};
const quint16 kB1[65] = {0, 29, 54, 78, 101, 123, 145, 166, 187, 228, 268, 308, 347, 423, 498, 571, 643, 714, 784, 854, 923, 991, 1059, 1126, 1192, 1258, 1324, 1389, 1454, 1519, 1583, 1647, 1710, 1774, 1837, 1900, 1962, 2024, 2086, 2148, 2210, 2271, 2332, 2393, 2454, 2515, 2575, 2635, 2695, 2755, 2815, 2874, 2934, 2993, 3052, 3111, 3170, 3287, 3404, 3521, 3636, 3752, 3867, 3981, 4095};
const quint16 kA5[65] = {3822, 3822, 4561, 5271, 5936, 6538, 7096, 7631, 8128, 8372, 8601, 8827, 9052, 9274, 9495, 9705, 9909, 10117, 10318, 10514, 10706, 10902, 11084, 11272, 11456, 11636, 11815, 11995, 12167, 12336, 12510, 12675, 12842, 13003, 13165, 13327, 13490, 13645, 13801, 13958, 14108, 14259, 14410, 14556, 14710, 14850, 14999, 15142, 15286, 15425, 15565, 15707, 15843, 15915, 15981, 16050, 16119, 16153, 16187, 16220, 16253, 16286, 16319, 16356, 16383};
const quint16 kB5[65] = {0, 72, 136, 189, 236, 279, 320, 358, 394, 462, 525, 584, 641, 748, 847, 940, 1029, 1115, 1197, 1276, 1352, 1427, 1499, 1570, 1639, 1706, 1772, 1837, 1901, 1964, 2025, 2086, 2145, 2204, 2262, 2319, 2376, 2431, 2487, 2541, 2595, 2648, 2701, 2753, 2805, 2856, 2906, 2957, 3006, 3056, 3105, 3153, 3201, 3249, 3296, 3343, 3390, 3482, 3573, 3663, 3751, 3839, 3925, 4011, 4095};
const quint16 kA15[65] = {3640, 3640, 3640, 3640, 3651, 3747, 3925, 4155, 4428, 4571, 4728, 4890, 5056, 5224, 5405, 5584, 5774, 5966, 6159, 6363, 6568, 6779, 6990, 7207, 7430, 7656, 7883, 8118, 8355, 8593, 8838, 9084, 9337, 9590, 9849, 10112, 10379, 10649, 10922, 11198, 11477, 11758, 12042, 12334, 12629, 12925, 13223, 13526, 13833, 14138, 14450, 14769, 15086, 15249, 15410, 15568, 15731, 15816, 15900, 15976, 16058, 16141, 16230, 16311, 16383};
const quint16 kB15[65] = {0, 72, 144, 216, 288, 359, 432, 503, 570, 689, 793, 887, 972, 1125, 1259, 1379, 1489, 1590, 1685, 1773, 1856, 1936, 2011, 2083, 2152, 2218, 2282, 2343, 2403, 2461, 2517, 2571, 2624, 2675, 2725, 2774, 2822, 2869, 2914, 2959, 3003, 3046, 3088, 3129, 3170, 3210, 3249, 3287, 3325, 3362, 3399, 3435, 3471, 3506, 3541, 3575, 3608, 3674, 3739, 3802, 3863, 3923, 3981, 4039, 4095};

// A stretch of the input with evenly spaced nodes: it starts at input base, on node firstNode,
// with nodes 2^shift apart.
struct GammaSegment {
    int base;
    int firstNode;
    int shift;
};

// Each segment must end on the node where the next begins: the one at 1024 has (2048 - 1024) / 256
// = 4 steps, so the next starts at node 12 + 4 = 16. The bases are multiples of their own spacing,
// which GetGammaValue relies on when it masks the input.
const GammaSegment kSegments[8] = {{0, 0, 6},      {256, 4, 6},    {512, 8, 7},    {1024, 12, 8},
                                   {2048, 16, 8},  {4096, 24, 8},  {8192, 40, 8},  {12288, 56, 9}};

// A boundary belongs to the lower segment. This does not change the node: 256 gives 0 + 256 / 64 =
// 4 in segment 0, and node 4 is also where segment 1 starts.
int SegmentOf(int x)
{
    if (x <= 256)
        return 0;
    if (x <= 512)
        return 1;
    if (x <= 1024)
        return 2;
    if (x <= 2048)
        return 3;
    if (x <= 4096)
        return 4;
    if (x <= 8192)
        return 5;
    if (x <= 12288)
        return 6;
    return 7;
}

double Clamp01(double v)
{
    if (v < 0.0)
        return 0.0;
    if (v > 1.0)
        return 1.0;
    return v;
}

// Target levels min(4 i / 4095, 1), rounded to six decimals.
struct TargetLevels {
    double t[TUNEBENCH::GAMMA_CURVE_SIZE];
    TargetLevels()
    {
        for (int i = 0; i < TUNEBENCH::GAMMA_CURVE_SIZE; ++i) {
            double v = 4.0 * i / 4095.0;
            if (v > 1.0)
                v = 1.0;
            t[i] = std::round(v * 1e6) / 1e6;
        }
    }
};

const TargetLevels kTargets;

quint32 BitmapRowBytes(quint32 width)
{
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in
    // 16.
    return ((3u * width + 3u) / 4u) * 4u;
}

void PutU16(unsigned char *p, quint16 v)
{
    // Written byte by byte, lowest first, so the result does not depend on the byte order of the
    // host.
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void PutU32(unsigned char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

} // namespace

namespace TUNEBENCH {

double GammaProcess(double x, const double *curve)
{
    if (curve == nullptr)
        return 0.0;
    const double pos = x * 1024.0;
    // (int)pos outside 0..1024, or not representable at all.
    if (!(pos > -1.0 && pos < 1025.0))
        return 0.0;
    const int i = static_cast<int>(pos);
    // Keeps j inside the curve. For pos from 1024 up to 1025 both i and j are 1024, so the result
    // is the last entry. A pos between -1 and 0 truncates to i = 0 and extends the first segment
    // downwards.
    const int j = (i < 1023 ? i : 1023) + 1;
    return curve[i] + (pos - i) * (curve[j] - curve[i]);
}

void ClutCalGamma(const double *curve, double *out)
{
    if (curve == nullptr || out == nullptr)
        return;
    for (int i = 0; i < GAMMA_CURVE_SIZE; ++i) {
        const double t = kTargets.t[i];
        int k = 0;
        // The first segment that brackets the level wins, so where a curve meets a level more than
        // once the smallest input is taken.
        for (; k < GAMMA_CURVE_SIZE - 1; ++k) {
            if (curve[k] <= t && t <= curve[k + 1])
                break;
        }
        double value = 0.0;
        if (k == GAMMA_CURVE_SIZE - 1) {
            // Not bracketed: extrapolate the last segment of the curve.
            k = GAMMA_CURVE_SIZE - 2;
            const double rise = curve[k + 1] - curve[k];
            value = rise != 0.0 ? ((curve[k + 1] - t) * k + (t - curve[k]) * (k + 1)) / rise / 1024.0
                                : (t > curve[k + 1] ? 1.0 : 0.0);
        } else {
            const double rise = curve[k + 1] - curve[k];
            // A flat segment at the level: its start.
            value = rise != 0.0 ? ((curve[k + 1] - t) * k + (t - curve[k]) * (k + 1)) / rise / 1024.0
                                : k / 1024.0;
        }
        out[i] = Clamp01(value);
    }
    // The end points are fixed whatever the curve, even if it starts above 0 or stops short of 1.
    out[0] = 0.0;
    out[GAMMA_CURVE_SIZE - 1] = 1.0;
}

// Finds the node at or below x through its segment and interpolates to the next one in integers.
// With kR0 as the nodes, 1100 falls in the segment at 1024: n = 12, frac = 76, and 256 + (76 * 64
// >> 8) = 275.
quint16 GetGammaValue(quint16 x, const quint16 *nodes)
{
    if (nodes == nullptr)
        return 0;
    const GammaSegment &seg = kSegments[SegmentOf(x)];
    int n = seg.firstNode + ((x - seg.base) >> seg.shift);
    // Keeps nodes[n + 1] within the 65 entries, as input 16384 would otherwise land on node 64.
    if (n > 63)
        n = 63;
    if (x > 16384)
        return nodes[n];
    // The low bits are the distance from node n because the segment bases are multiples of the
    // node spacing.
    const quint32 frac = x & ((1u << seg.shift) - 1u);
    const quint16 diff = static_cast<quint16>(nodes[n + 1] - nodes[n]);
    return static_cast<quint16>(nodes[n] + ((frac * diff) >> seg.shift));
}

void DrcUpdateCspLut(quint8 strength, quint16 (&first)[GAMMA_NODE_NUM], quint16 (&second)[GAMMA_NODE_NUM])
{
    const int s = strength;
    if (s > 15)
        return;
    for (int k = 0; k < GAMMA_NODE_NUM; ++k) {
        if (s == 0) {
            first[k] = 16383;
            second[k] = kR0[k];
        } else if (s <= 5) {
            // The weights add up to 4, hence the shift by 2. Strength 1 gives the kA1 table
            // unchanged and strength 5 the kA5 table; strength 3 gives (11673 * 2 + 4561 * 2) >> 2
            // = 8117 at node 2.
            first[k] = static_cast<quint16>((kA1[k] * (5 - s) + kA5[k] * (s - 1)) >> 2);
            second[k] = static_cast<quint16>((kB1[k] * (5 - s) + kB5[k] * (s - 1)) >> 2);
        } else {
            // Here the weights add up to 10, and strength 15 gives kA15 unchanged. At strength 5
            // this formula would also give kA5, so the two ranges join without a jump.
            first[k] = static_cast<quint16>((kA5[k] * (15 - s) + kA15[k] * (s - 5)) / 10);
            second[k] = static_cast<quint16>((kB5[k] * (15 - s) + kB15[k] * (s - 5)) / 10);
        }
    }
}

double U16ToDouble(quint16 v)
{
    // The top bit is the sign and the rest the magnitude, not two's complement: 0x8180 is -384 /
    // 256 = -1.5.
    if (v & 0x8000)
        return -static_cast<double>(v & 0x7FFF) / 256.0;
    return v / 256.0;
}

void DoubleToU16(const double *matrix, qint16 *out, int n)
{
    if (matrix == nullptr || out == nullptr || n <= 0)
        return;
    const int count = n * n;
    for (int i = 0; i < count; ++i)
        // 15 bits of magnitude: a value past them (or a NaN, which gives 0) cannot be stored.
        out[i] = static_cast<qint16>(TbxWholeNumber::TruncIn(std::floor(256.0 * matrix[i] + 0.5), -32767, 32767));
    // Rounding can move a row sum off 256, which is 1.0 in this format; the first column absorbs
    // the difference. Three entries of 0.3333 round to 85 each, sum to 255, and the first becomes
    // 86. This has to happen before the sign conversion below, because the sum needs ordinary
    // signed values.
    for (int row = 0; row < n; ++row) {
        qint16 sum = 0;
        for (int col = 0; col < n; ++col)
            sum = static_cast<qint16>(sum + out[row * n + col]);
        out[row * n] = static_cast<qint16>(out[row * n] + (256 - sum));
    }
    for (int i = 0; i < count; ++i) {
        // Turns a negative value into magnitude plus sign bit: -384 becomes 0x8180.
        if (out[i] < 0)
            out[i] = static_cast<qint16>((-out[i]) | 0x8000);
    }
}

// Divides the transposed cofactors by the determinant, so the matrix must be invertible. inv must
// not overlap m, because m is still read after the first results are written.
void CscMatrixInv(const double *m, int mCount, double *inv, int invCount)
{
    if (m == nullptr || inv == nullptr || mCount <= 8 || invCount <= 8)
        return;
    const double c00 = m[4] * m[8] - m[5] * m[7];
    const double c01 = m[5] * m[6] - m[3] * m[8];
    const double c02 = m[3] * m[7] - m[4] * m[6];
    const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    inv[0] = c00 / det;
    inv[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    inv[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    inv[3] = c01 / det;
    inv[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    inv[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    inv[6] = c02 / det;
    inv[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    inv[8] = (m[0] * m[4] - m[1] * m[3]) / det;
}

QByteArray BitmapHeader(int width, int height)
{
    // For 5 x 2 pixels the rows take 16 bytes, so the image has 32 bytes and the file 54 + 32 =
    // 86.
    const quint32 imageSize = static_cast<quint32>(height) * BitmapRowBytes(static_cast<quint32>(width));
    unsigned char fileHeader[14] = {};
    fileHeader[0] = 'B';
    fileHeader[1] = 'M';
    PutU32(fileHeader + 2, BITMAP_HEADER_SIZE + imageSize);
    PutU32(fileHeader + 10, BITMAP_HEADER_SIZE);
    // Fields not written below stay 0, among them the compression field, which marks the pixels as
    // uncompressed.
    unsigned char info[40] = {};
    PutU32(info + 0, 40);
    PutU32(info + 4, static_cast<quint32>(width));
    PutU32(info + 8, static_cast<quint32>(height));
    PutU16(info + 12, 1);
    PutU16(info + 14, 24);
    PutU32(info + 20, imageSize);
    // Horizontal and vertical resolution in pixels per metre.
    PutU32(info + 24, 3780);
    PutU32(info + 28, 3780);
    return QByteArray(reinterpret_cast<const char *>(fileHeader), sizeof(fileHeader)) +
           QByteArray(reinterpret_cast<const char *>(info), sizeof(info));
}

// Writes at the current position and leaves the file open, so the caller can append the pixel rows
// and still has to close it.
void BitmapheadWriteData(int width, int height, FILE *file)
{
    if (file == nullptr)
        return;
    const QByteArray header = BitmapHeader(width, height);
    std::fwrite(header.constData(), 1, size_t(header.size()), file);
}

} // namespace TUNEBENCH
