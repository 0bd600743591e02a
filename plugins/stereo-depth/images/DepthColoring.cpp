/*
 * Colours depth unit frames and converts their raw samples. ColorizeDepthFrame lets RealValues
 * clear invalid samples and undo the fixed point, scales the result to a table index and writes
 * blue, green, red pixels. Separately, ReadDepthConversion fetches the register values that
 * DisparityToDepth uses to turn disparities into depths. UnpackConfidence does no bounds check of
 * its own and relies on the caller comparing its byte count with ConfidenceBytes first.
 */
#include "images/DepthColoring.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace TbxStereoDepth {

namespace {

// The Turbo colour map in 8-bit red, green, blue.
constexpr quint8 TURBO[256][3] = {
    {48, 18, 59}, {50, 21, 67}, {51, 24, 74}, {52, 27, 81}, {53, 30, 88}, {54, 33, 95},
    {55, 36, 102}, {56, 39, 109}, {57, 42, 115}, {58, 45, 121}, {59, 47, 128}, {60, 50, 134},
    {61, 53, 139}, {62, 56, 145}, {63, 59, 151}, {63, 62, 156}, {64, 64, 162}, {65, 67, 167},
    {65, 70, 172}, {66, 73, 177}, {66, 75, 181}, {67, 78, 186}, {68, 81, 191}, {68, 84, 195},
    {68, 86, 199}, {69, 89, 203}, {69, 92, 207}, {69, 94, 211}, {70, 97, 214}, {70, 100, 218},
    {70, 102, 221}, {70, 105, 224}, {70, 107, 227}, {71, 110, 230}, {71, 113, 233}, {71, 115, 235},
    {71, 118, 238}, {71, 120, 240}, {71, 123, 242}, {70, 125, 244}, {70, 128, 246}, {70, 130, 248},
    {70, 133, 250}, {70, 135, 251}, {69, 138, 252}, {69, 140, 253}, {68, 143, 254}, {67, 145, 254},
    {66, 148, 255}, {65, 150, 255}, {64, 153, 255}, {62, 155, 254}, {61, 158, 254}, {59, 160, 253},
    {58, 163, 252}, {56, 165, 251}, {55, 168, 250}, {53, 171, 248}, {51, 173, 247}, {49, 175, 245},
    {47, 178, 244}, {46, 180, 242}, {44, 183, 240}, {42, 185, 238}, {40, 188, 235}, {39, 190, 233},
    {37, 192, 231}, {35, 195, 228}, {34, 197, 226}, {32, 199, 223}, {31, 201, 221}, {30, 203, 218},
    {28, 205, 216}, {27, 208, 213}, {26, 210, 210}, {26, 212, 208}, {25, 213, 205}, {24, 215, 202},
    {24, 217, 200}, {24, 219, 197}, {24, 221, 194}, {24, 222, 192}, {24, 224, 189}, {25, 226, 187},
    {25, 227, 185}, {26, 228, 182}, {28, 230, 180}, {29, 231, 178}, {31, 233, 175}, {32, 234, 172},
    {34, 235, 170}, {37, 236, 167}, {39, 238, 164}, {42, 239, 161}, {44, 240, 158}, {47, 241, 155},
    {50, 242, 152}, {53, 243, 148}, {56, 244, 145}, {60, 245, 142}, {63, 246, 138}, {67, 247, 135},
    {70, 248, 132}, {74, 248, 128}, {78, 249, 125}, {82, 250, 122}, {85, 250, 118}, {89, 251, 115},
    {93, 252, 111}, {97, 252, 108}, {101, 253, 105}, {105, 253, 102}, {109, 254, 98}, {113, 254, 95},
    {117, 254, 92}, {121, 254, 89}, {125, 255, 86}, {128, 255, 83}, {132, 255, 81}, {136, 255, 78},
    {139, 255, 75}, {143, 255, 73}, {146, 255, 71}, {150, 254, 68}, {153, 254, 66}, {156, 254, 64},
    {159, 253, 63}, {161, 253, 61}, {164, 252, 60}, {167, 252, 58}, {169, 251, 57}, {172, 251, 56},
    {175, 250, 55}, {177, 249, 54}, {180, 248, 54}, {183, 247, 53}, {185, 246, 53}, {188, 245, 52},
    {190, 244, 52}, {193, 243, 52}, {195, 241, 52}, {198, 240, 52}, {200, 239, 52}, {203, 237, 52},
    {205, 236, 52}, {208, 234, 52}, {210, 233, 53}, {212, 231, 53}, {215, 229, 53}, {217, 228, 54},
    {219, 226, 54}, {221, 224, 55}, {223, 223, 55}, {225, 221, 55}, {227, 219, 56}, {229, 217, 56},
    {231, 215, 57}, {233, 213, 57}, {235, 211, 57}, {236, 209, 58}, {238, 207, 58}, {239, 205, 58},
    {241, 203, 58}, {242, 201, 58}, {244, 199, 58}, {245, 197, 58}, {246, 195, 58}, {247, 193, 58},
    {248, 190, 57}, {249, 188, 57}, {250, 186, 57}, {251, 184, 56}, {251, 182, 55}, {252, 179, 54},
    {252, 177, 54}, {253, 174, 53}, {253, 172, 52}, {254, 169, 51}, {254, 167, 50}, {254, 164, 49},
    {254, 161, 48}, {254, 158, 47}, {254, 155, 45}, {254, 153, 44}, {254, 150, 43}, {254, 147, 42},
    {254, 144, 41}, {253, 141, 39}, {253, 138, 38}, {252, 135, 37}, {252, 132, 35}, {251, 129, 34},
    {251, 126, 33}, {250, 123, 31}, {249, 120, 30}, {249, 117, 29}, {248, 114, 28}, {247, 111, 26},
    {246, 108, 25}, {245, 105, 24}, {244, 102, 23}, {243, 99, 21}, {242, 96, 20}, {241, 93, 19},
    {240, 91, 18}, {239, 88, 17}, {237, 85, 16}, {236, 83, 15}, {235, 80, 14}, {234, 78, 13},
    {232, 75, 12}, {231, 73, 12}, {229, 71, 11}, {228, 69, 10}, {226, 67, 10}, {225, 65, 9},
    {223, 63, 8}, {221, 61, 8}, {220, 59, 7}, {218, 57, 7}, {216, 55, 6}, {214, 53, 6},
    {212, 51, 5}, {210, 49, 5}, {208, 47, 5}, {206, 45, 4}, {204, 43, 4}, {202, 42, 4},
    {200, 40, 3}, {197, 38, 3}, {195, 37, 3}, {193, 35, 2}, {190, 33, 2}, {188, 32, 2},
    {185, 30, 2}, {183, 29, 2}, {180, 27, 1}, {178, 26, 1}, {175, 24, 1}, {172, 23, 1},
    {169, 22, 1}, {167, 20, 1}, {164, 19, 1}, {161, 18, 1}, {158, 16, 1}, {155, 15, 1},
    {152, 14, 1}, {149, 13, 1}, {146, 11, 1}, {142, 10, 1}, {139, 9, 2}, {136, 8, 2},
    {133, 7, 2}, {129, 6, 2}, {126, 5, 2}, {122, 4, 3},
};

int TableIndex(float v)
{
    // NaN must be caught before the conversion to int, which is undefined for it. It arises as 0 /
    // 0 when a frame of zeros is scaled by its own maximum; such a frame shows entry 0 whatever
    // beta is.
    if (std::isnan(v) || v < 0.0f)
        return 0;
    if (v > 255.0f)
        return 255;
    return int(std::nearbyint(v)); // halves to the even neighbour
}

// Steps 1 to 3 of the colouring: real values with the invalid codes at 0.
cv::Mat RealValues(cv::Mat &frame, const TbxDpuDisplayParam &param, bool chip14)
{
    cv::Mat real;
    if (frame.type() == CV_16UC1) {
        // Six fractional bits give g = 64, so a raw 640 stands for 10.0. The modulus keeps the
        // exponent within 0 to 31.
        const double g = std::ldexp(1.0, param.fractionalBits % 32);
        const double scaled = double(param.dispInvalid) * (chip14 ? g : 1.0);
        // The invalid value becomes the 16-bit pattern found in the raw samples: -1 gives 65535,
        // or with chip14 and g = 64 it gives -64, which is 65472. Going through qint64 avoids
        // converting a negative double straight to an unsigned type, which is undefined.
        const quint16 code = quint16(quint32(qint64(scaled)) & 0xFFFFu);
        // Cleared before scaling: a raw 65535 would otherwise become about 1024 and could be taken
        // for the frame's maximum.
        frame.setTo(0, frame == code);
        frame.convertTo(real, CV_32F, 1.0 / g);
    } else {
        frame.convertTo(real, CV_32F, 1.0);
    }
    // Of three channels only the first is used. Other channel counts are laid side by side as
    // columns, so a two-channel frame 640 wide becomes 1280 wide.
    if (real.channels() == 3) {
        cv::Mat first;
        cv::extractChannel(real, first, 0);
        real = first;
    } else if (real.channels() != 1) {
        real = real.reshape(1, real.rows);
    }
    // This catches invalid values in frames that are not 16-bit, such as -1.0 in a float frame. In
    // a 16-bit frame it also clears samples whose real value equals dispInvalid.
    real.setTo(0, real == float(param.dispInvalid));
    return real;
}

} // namespace

ColorEntry ColorTableEntry(int k)
{
    // An index outside the table takes the nearest end entry.
    const int i = k < 0 ? 0 : (k > 255 ? 255 : k);
    return {TURBO[i][0] / 255.0, TURBO[i][1] / 255.0, TURBO[i][2] / 255.0};
}

void ColorizeDepthFrame(cv::Mat &frame, const TbxDpuDisplayParam &param, bool chip14)
{
    cv::Mat real = RealValues(frame, param, chip14);
    float m = float(param.dispMax);
    if (param.dispMax == 0) {
        double largest = 0.0;
        if (!real.empty())
            cv::minMaxLoc(real, nullptr, &largest);
        // With no fixed maximum the scale follows each frame, so the same depth can change colour
        // from one frame to the next.
        m = float(largest);
    }
    const float gain = float(param.alpha) * 255.0f;
    const float offset = float(param.beta);
    cv::Mat colored(real.rows, real.cols, CV_8UC3);
    for (int y = 0; y < real.rows; ++y) {
        const float *in = real.ptr<float>(y);
        uchar *out = colored.ptr<uchar>(y);
        for (int x = 0; x < real.cols; ++x) {
            float v = in[x] / m;
            // The clamp comes before the gain. With dispMax 100, alpha 1 and beta 0, a sample of
            // 50 gives 0.5 * 255 = 127.5 and so entry 128; with alpha 2 it already reaches 255.
            // Negative values pass through here and are limited in TableIndex after the offset is
            // added.
            if (v > 1.0f)
                v = 1.0f;
            const quint8 *entry = TURBO[TableIndex(v * gain + offset)];
            // The table holds red, green, blue while the frame is written blue first.
            out[3 * x] = entry[2];
            out[3 * x + 1] = entry[1];
            out[3 * x + 2] = entry[0];
        }
    }
    // The header is pointed at a new buffer, so bytes wrapped by the caller's frame do not receive
    // the colours.
    frame = colored;
}

DepthConversion ReadDepthConversion()
{
    DepthConversion c;
    TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("DPU"), QStringLiteral("dpu_match_grp_attr"));
    if (!group)
        return c;
    const auto value = [group](const char *name) -> qint64 {
        const TbxRegItem *item = group->QueryItem(QLatin1String(name));
        if (!item)
            return 0;
        const double v = item->GetValue(0);
        // A double that is not finite or lies beyond the qint64 range has no defined conversion,
        // so it counts as 0.
        return std::isfinite(v) && std::fabs(v) < 9.2e18 ? qint64(v) : 0;
    };
    c.fb = quint32(value("depth_param.v1.fb"));
    c.normBits = int(value("depth_param.v1.fb_norm_bits"));
    // Only the low 16 bits are kept, so a register value of -1 becomes the code 65535.
    c.invalid = quint16(value("invalid_disp"));
    return c;
}

std::vector<quint16> DisparityToDepth(const quint16 *disparity, size_t count, const DepthConversion &conversion)
{
    // The shift leaves six fractional bits in the numerator: fb = 1600000 with normBits = 10 is
    // shifted by 4 to 100000. The modulus keeps the shift below 32, as a larger one is undefined.
    const quint32 numerator = conversion.fb >> (quint32(conversion.normBits - 6) % 32u);
    std::vector<quint16> depth(count, 0);
    const float n = float(numerator);
    for (size_t i = 0; i < count; ++i) {
        const quint16 d = disparity[i];
        if (d == 0 || d == conversion.invalid)
            continue;
        // With that numerator a disparity of 640 gives 156.25, stored as 156. A quotient above
        // 65535 wraps instead of saturating: a disparity of 1 gives 100000, stored as 34464.
        depth[i] = quint16(quint64(qint64(n / float(d))) & 0xFFFFu);
    }
    return depth;
}

quint64 ConfidenceBytes(int width, int height, quint32 stride)
{
    if (width <= 0 || height <= 0)
        return 0;
    const quint64 rowStride = stride != 0 ? stride : quint64(width / 2);
    // The last row counts only up to its last sample, not to the full stride. For 640 x 480 with a
    // stride of 384 this is 479 * 384 + 320 = 184256 bytes.
    return quint64(height - 1) * rowStride + quint64(width - 1) / 2 + 1;
}

std::vector<quint16> UnpackConfidence(const uchar *bytes, int width, int height, quint32 stride)
{
    const quint64 rowStride = stride != 0 ? stride : quint64(width / 2);
    std::vector<quint16> samples(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const uchar *row = bytes + quint64(y) * rowStride;
        quint16 *out = samples.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; x += 2) {
            const uchar b = row[x / 2];
            // A byte of 0xA3 gives 3 for the even column and 10 for the odd one.
            out[x] = b & 15;
            // With an odd width the high nibble of the last byte has no column and is skipped.
            if (x + 1 < width)
                out[x + 1] = b >> 4;
        }
    }
    return samples;
}

} // namespace TbxStereoDepth
