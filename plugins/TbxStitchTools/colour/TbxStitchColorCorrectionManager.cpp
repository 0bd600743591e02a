/*
 * Matches the right camera of a stitched pair to the left one from chart patches and writes the
 * outcome to the board as register codes. StartCalibration stores the options and patches and
 * calls Run, which fits one line per Bayer channel and then has the colour matrix solved, each
 * step only when enabled. The order matters because the matrix step applies the fresh gains and
 * offsets to the right samples first. Both steps read pixels through VisitPatch, and m_gainDone
 * and m_ccmDone record which of them succeeded. ApplyToBoard turns those flags and the stored
 * results into register items, so it belongs after a calibration.
 */
#include "colour/TbxStitchColorCorrectionManager.h"

#include "colour/TbxAVSRAWAgent.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "names/TbxNameTables.h"

#include "stitch_fitline.h"

#include <cmath>

namespace {

// CalcGreyMeans loops from this patch up to kPatchCount, so kPatchCount - kFirstGreyPatch has to
// equal kGreyPatches; otherwise one channel's means would run into the next channel's block.
constexpr int kFirstGreyPatch = 18;
constexpr int kGreyPatches = 6;
// The middle greys that balance the left colours.
constexpr int kBalancePatches[] = {19, 20, 21};

const QString kGroupId = QStringLiteral("TBX_PIPE_DIFF_ATTR_S");

// Item names of the offsets, gains and matrix by device platform.
struct PlatformItems {
    const char *offsets, *gains, *matrix;
};
// The device platform number is the index into this table, so the order of the rows is part of the
// contract.
constexpr PlatformItems kPlatformItems[] = {
    {"stPipeDiffer.as32Offset", "stPipeDiffer.au32Gain", "stPipeDiffer.au16ColorMatrix"},
    {"stPipeDiffer.offset", "stPipeDiffer.gain", "stPipeDiffer.color_matrix"},
};

// Every channel other than R and B counts as green, so the green samples of a Bayer cell share one
// sum.
int ColourOf(int channel) { return channel == RawBayer::CHANNEL_R ? 0 : channel == RawBayer::CHANNEL_B ? 2 : 1; }

// Hands every sample of a patch with its channel to visit; false at the first one that cannot be read.
template <typename Visit>
bool VisitPatch(bool left, const RawFrameFormat &format, const TbxStitchColorCorrectionManager::PatchRect &rect,
                Visit visit)
{
    // The right and bottom edges are exclusive, and an empty rectangle such as Reset's {0, 0, -1,
    // -1} visits nothing yet still returns true. On false some samples have already been visited,
    // so the caller must drop its partial sums.
    const TbxAVSRAWAgent *agent = TbxAVSRAWAgent::GetInstance();
    for (int y = rect[1]; y < rect[3]; ++y) {
        for (int x = rect[0]; x < rect[2]; ++x) {
            uint32_t value = 0;
            int32_t channel = -1;
            // Visitors use the channel as an array index, so a negative one has to stop the walk
            // here.
            if (!agent->GetPixel(left, QPoint(x, y), value, channel, format) || channel < 0)
                return false;
            visit(value, channel);
        }
    }
    return true;
}

// Returns a copy, so one pass over the patches works with a single format. The agent must already
// hold a format for that side, as the pointer is dereferenced directly.
RawFrameFormat FormatOf(bool left)
{
    const TbxAVSRAWAgent *agent = TbxAVSRAWAgent::GetInstance();
    return left ? *agent->GetLeftFormat() : *agent->GetRightFormat();
}

bool FitsInt32(double value) { return value > -2147483649.0 && value < 2147483648.0; }

// An item the group does not have is skipped silently. A double carries every 32-bit code exactly,
// signed or unsigned.
void SetItem(TbxRegGroup &group, const QString &name, int index, double value)
{
    if (TbxRegItem *item = group.QueryItem(name))
        item->SetValue(value, index, false);
}

} // namespace

TbxStitchColorCorrectionManager *TbxStitchColorCorrectionManager::GetInstance()
{
    static TbxStitchColorCorrectionManager instance;
    return &instance;
}

TbxStitchColorCorrectionManager::TbxStitchColorCorrectionManager() { Reset(); }

// Gain 1 and offset 0 form the identity line, so applying the fit before any calibration changes
// nothing.
void TbxStitchColorCorrectionManager::Reset()
{
    for (PatchRect &rect : m_leftPatches)
        rect = {0, 0, -1, -1};
    m_rightPatches = m_leftPatches;
    m_fitLineEnabled = false;
    m_ccmEnabled = false;
    m_gain.fill(1.0);
    m_offset.fill(0);
    m_blackLevel = 0;
    m_registerMatrix.fill(0);
    m_matrix.fill(0.0);
    m_errorInfo.clear();
    m_gainDone = false;
    m_ccmDone = false;
}

TbxStitchColorCorrectionManager::~TbxStitchColorCorrectionManager() = default;

// The level is used only in CalcPatchColors, after the fit line; the grey means for the fit keep
// it in. A new level therefore affects the next matrix calculation, not a stored result.
void TbxStitchColorCorrectionManager::SetBlackLevel(uint32_t level) { m_blackLevel = std::min(level, kMaxBlackLevel); }

void TbxStitchColorCorrectionManager::StartCalibration(bool fitLine, bool ccm, const PatchRects &left,
                                                       const PatchRects &right)
{
    m_fitLineEnabled = fitLine;
    m_ccmEnabled = ccm;
    m_leftPatches = left;
    m_rightPatches = right;
    m_gainDone = false;
    m_ccmDone = false;
    m_errorInfo.clear();
    Run();
}

// Emits one MsgSjccStart and exactly one MsgSjccEnd on each path. A failed fit skips the matrix
// step, while a failed matrix leaves m_gainDone set, so the fit can still be applied alone.
void TbxStitchColorCorrectionManager::Run()
{
    emit MsgSjccStart();
    if (m_fitLineEnabled) {
        m_gainDone = FitLineCalibration();
        if (!m_gainDone) {
            emit MsgSjccEnd(false);
            return;
        }
    }
    if (m_ccmEnabled) {
        m_ccmDone = CCMCalibration(m_fitLineEnabled);
        emit MsgSjccEnd(m_ccmDone);
        return;
    }
    emit MsgSjccEnd(true);
}

// Stores the means channel by channel, six in a row, because the line fit takes a pointer to one
// channel's run. Channel 2 of patch 20 lands at 2 * 6 + 20 - 18 = 14. A channel without samples
// gets 0.
bool TbxStitchColorCorrectionManager::CalcGreyMeans(bool left, GreyMeans &means) const
{
    const RawFrameFormat format = FormatOf(left);
    const PatchRects &patches = left ? m_leftPatches : m_rightPatches;
    for (int p = kFirstGreyPatch; p < kPatchCount; ++p) {
        // 64-bit sums: 16-bit samples over a large patch overflow 32 bits.
        uint64_t sums[kChannelCount] = {};
        uint64_t counts[kChannelCount] = {};
        if (!VisitPatch(left, format, patches[size_t(p)], [&](uint32_t value, int32_t channel) {
                sums[channel] += value;
                ++counts[channel];
            }))
            return false;
        for (int c = 0; c < kChannelCount; ++c)
            means[size_t(c * kGreyPatches + p - kFirstGreyPatch)] = counts[c] ? double(sums[c]) / double(counts[c]) : 0.0;
    }
    return true;
}

bool TbxStitchColorCorrectionManager::CalcLeftGreyMeans(GreyMeans &means) const { return CalcGreyMeans(true, means); }

bool TbxStitchColorCorrectionManager::CalcRightGreyMeans(GreyMeans &means) const { return CalcGreyMeans(false, means); }

bool TbxStitchColorCorrectionManager::FitLineCalibration()
{
    GreyMeans left{}, right{};
    if (!CalcLeftGreyMeans(left) || !CalcRightGreyMeans(right))
        return false;
    for (int c = 0; c < kChannelCount; ++c) {
        double k = 0.0, b = 0.0;
        const size_t first = size_t(c * kGreyPatches);
        // The line maps right to left, left = k * right + b, which is how CalcPatchColors applies
        // it to the right samples. Results are stored per channel as they pass, so a later
        // channel's failure leaves the earlier ones updated and m_gainDone false.
        if (STITCH_Fitline(&left[first], &right[first], kGreyPatches, &k, &b) != 0 || !FitLineUsable(k, b)) {
            m_errorInfo = QStringLiteral(
                "Fitline Calibration failed.Please check your images and blocks selections, then try again.");
            return false;
        }
        m_gain[size_t(c)] = k;
        m_offset[size_t(c)] = int32_t(std::trunc(b + 0.5));
    }
    return true;
}

bool TbxStitchColorCorrectionManager::CalcPatchColors(bool left, bool applyFit, PatchColours &colours) const
{
    const RawFrameFormat format = FormatOf(left);
    const int bits = RawBayer::BitDepth(format.depthIndex);
    if (bits == 0)
        return false;
    // Scales by the largest sample of the bit depth: with 12 bits, a mean of 1024 becomes 1024 /
    // 4095 * 255, about 63.8. Fitted values are not capped, so they can exceed 255.
    const double maximum = double((1u << bits) - 1u);
    const PatchRects &patches = left ? m_leftPatches : m_rightPatches;
    for (int p = 0; p < kPatchCount; ++p) {
        double sums[3] = {};
        uint64_t counts[3] = {};
        // The fit runs on each sample, since the channels merged into green have their own gains.
        // It comes before the black level because the line was fitted on samples that still
        // contained it. Negative results are clamped to 0 before summing.
        if (!VisitPatch(left, format, patches[size_t(p)], [&](uint32_t value, int32_t channel) {
                double corrected =
                    applyFit ? m_gain[size_t(channel)] * value + m_offset[size_t(channel)] : double(value);
                corrected -= double(m_blackLevel);
                sums[ColourOf(channel)] += corrected < 0.0 ? 0.0 : corrected;
                ++counts[ColourOf(channel)];
            }))
            return false;
        for (int c = 0; c < 3; ++c)
            colours[size_t(p)][size_t(c)] = (counts[c] ? sums[c] / double(counts[c]) : 0.0) / maximum * 255.0;
    }
    return true;
}

bool TbxStitchColorCorrectionManager::CalcLeftPatchColors(PatchColours &colours) const
{
    return CalcPatchColors(true, false, colours);
}

bool TbxStitchColorCorrectionManager::CalcRightPatchColors(bool applyFit, PatchColours &colours) const
{
    return CalcPatchColors(false, applyFit, colours);
}

// Green is the reference: a patch with red 100 and green 120 gives a red ratio of 1.2. The ratios
// are averaged over the balance patches before any colour is scaled, and a zero red or blue adds 0
// instead of dividing by zero.
void TbxStitchColorCorrectionManager::BalanceGrey(PatchColours &colours)
{
    double redGain = 0.0, blueGain = 0.0;
    for (int p : kBalancePatches) {
        const auto &colour = colours[size_t(p)];
        redGain += colour[0] != 0.0 ? colour[1] / colour[0] : 0.0;
        blueGain += colour[2] != 0.0 ? colour[1] / colour[2] : 0.0;
    }
    redGain /= double(std::size(kBalancePatches));
    blueGain /= double(std::size(kBalancePatches));
    for (auto &colour : colours) {
        colour[0] *= redGain;
        colour[2] *= blueGain;
    }
}

bool TbxStitchColorCorrectionManager::CCMCalibration(bool applyFit)
{
    PatchColours right{}, left{};
    if (!CalcRightPatchColors(applyFit, right) || !CalcLeftPatchColors(left))
        return false;
    // Only the left colours are balanced; the right ones go to the solver as measured or fitted.
    BalanceGrey(left);
    CCMMatlabAvs *ccm = CCMMatlabAvs::GetInstance();
    if (!ccm->Calibrate(left, right)) {
        m_errorInfo = ccm->GetErrorInfo();
        return false;
    }
    for (int i = 0; i < 9; ++i) {
        ccm->GetMatrix(i / 3, i % 3, m_matrix[size_t(i)]);
        ccm->GetRegisterMatrix(i / 3, i % 3, m_registerMatrix[size_t(i)]);
    }
    return true;
}

// Moves the offset in front of the gain, k * x + b = k * (x + b / k), and negates it, rounding
// halves away from zero. Gain 2 with offset 10 gives -5, and offset -7 gives v = -3.5 and code 4.
int32_t TbxStitchColorCorrectionManager::OffsetCode(double gain, int32_t offset)
{
    // A gain of 0 has no offset that undoes it: none is written.
    if (gain == 0.0 || !std::isfinite(gain))
        return 0;
    const double v = double(offset) / gain;
    return -int32_t(v >= 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
}

// Fixed point with 8 fractional bits: 1.5 becomes 384. Zero, negative and NaN gains give 0.
uint32_t TbxStitchColorCorrectionManager::GainCode(double gain)
{
    const double scaled = gain * 256.0;
    return scaled > 0.0 ? uint32_t(std::trunc(scaled + 0.5)) : 0u;
}

bool TbxStitchColorCorrectionManager::FitLineUsable(double k, double b)
{
    // Grey patches in reverse order or a flat side fit a falling or flat line; a near-flat right
    // side fits a huge or non-finite one.
    if (!std::isfinite(k) || !std::isfinite(b) || !(k > 0.0) || !(k * 256.0 + 0.5 < 4294967296.0))
        return false;
    const double offset = std::trunc(b + 0.5);
    // Guards the later casts. A k of 0.001 rounds to gain code 0 and is refused, as is k = 0.002
    // with b = 5000000, whose quotient 2.5e9 exceeds int32.
    return FitsInt32(offset) && GainCode(k) > 0 && FitsInt32(std::fabs(offset / k) + 0.5);
}

bool TbxStitchColorCorrectionManager::ApplyToBoard(int32_t pipe, CommRequest *request)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_errorInfo = QStringLiteral("Communication is not ready.");
        return false;
    }
    TbxDebugManager *tables = TbxDebugManager::getInstance();
    TbxRegGroup *group = tables->QueryGroup(TBX_PAGE_BIN, kGroupId);
    if (!group) {
        m_errorInfo = QStringLiteral("Can not find TBX_PIPE_DIFF_ATTR_S.");
        return false;
    }
    SetItem(*group, QStringLiteral("ViPipe"), 0, pipe);
    // The enable flags follow the last run, whereas the gains, offsets and matrix below are set
    // whether or not their step succeeded.
    SetItem(*group, QStringLiteral("bGain"), 0, m_gainDone ? 1 : 0);
    SetItem(*group, QStringLiteral("bCCM"), 0, m_ccmDone ? 1 : 0);
    const qint32 platform = tables->GetDevicePlatform();
    // For a platform number outside the table only the three items above are set, and the group is
    // still written.
    if (platform >= 0 && platform < qint32(std::size(kPlatformItems))) {
        const PlatformItems &names = kPlatformItems[platform];
        for (int c = 0; c < kChannelCount; ++c) {
            SetItem(*group, QLatin1String(names.offsets), c, OffsetCode(m_gain[size_t(c)], m_offset[size_t(c)]));
            SetItem(*group, QLatin1String(names.gains), c, GainCode(m_gain[size_t(c)]));
        }
        for (int i = 0; i < 9; ++i)
            SetItem(*group, QLatin1String(names.matrix), i, m_registerMatrix[size_t(i)]);
    }
    if (!group->WriteGroup(request)) {
        m_errorInfo = QStringLiteral("Failed to apply the parameters to the board!");
        return false;
    }
    return true;
}

// Returns the stored line regardless of m_gainDone; on a bad channel the outputs stay untouched.
bool TbxStitchColorCorrectionManager::GetFitLine(int channel, double &k, int32_t &b) const
{
    if (channel < 0 || channel >= kChannelCount)
        return false;
    k = m_gain[size_t(channel)];
    b = m_offset[size_t(channel)];
    return true;
}

// Row-major, as CCMCalibration fills it: row 1, column 2 is element 5.
bool TbxStitchColorCorrectionManager::GetRegisterMatrix(int row, int column, int32_t &value) const
{
    if (row < 0 || row > 2 || column < 0 || column > 2)
        return false;
    value = m_registerMatrix[size_t(3 * row + column)];
    return true;
}

bool TbxStitchColorCorrectionManager::GetMatrix(int row, int column, double &value) const
{
    if (row < 0 || row > 2 || column < 0 || column > 2)
        return false;
    value = m_matrix[size_t(3 * row + column)];
    return true;
}
