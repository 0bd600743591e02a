// The noise statistics of the RAW frame agent: the board's noise-model coefficients and digital
// gain, the temporal noise of regions of the two kept debug frames and their distance from the
// model line.
#include "agent/TbxRAWAgent.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxLogger.h"

#include <algorithm>
#include <cmath>

namespace TbxFrame {

namespace {

void LogError(const QString &text) { TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, text); }

// The index counts samples, not bytes, so a 16-bit sample is read at twice the index. Its low byte
// comes first: the bytes 0x34 0x12 give 0x1234.
quint32 Sample(const unsigned char *data, qint64 index, bool bytes)
{
    if (bytes)
        return data[index];
    return quint32(data[2 * index]) | quint32(data[2 * index + 1]) << 8;
}

} // namespace

// Starts a read in two steps, coefficients first and digital gain second. True only means that the
// read has begun; its outcome arrives later through Tbx_RAW_DEBUG_COEF_END. On false no signal
// follows, either because a read is still running or because the group does not exist.
bool TbxRAWAgent::ReadDebugCoefficients()
{
    if (m_coefStep != CoefStep::Idle)
        return false;
    TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("Bin"), QStringLiteral("TBX_RAW_DEBUG_COEF_S"));
    if (group == nullptr) {
        LogError(QStringLiteral("Can't find group raw debug coef\n"));
        return false;
    }
    StartGroupRead(group, CoefStep::Coefficients);
    return true;
}

// Used for both steps. The clock restarts here, so each group gets the full m_coefTimeoutMs rather
// than a share of one limit.
void TbxRAWAgent::StartGroupRead(TbxRegGroup *group, CoefStep step)
{
    m_coefGroup = group;
    m_coefStep = step;
    group->ReadGroup(false);
    m_coefClock.start();
    m_coefTimer.start();
}

// Moves the read forward by one step once the pending group has finished, and ends it when the
// wait exceeds the limit. Until then it returns without waiting, and the running timer brings the
// next poll.
void TbxRAWAgent::OnCoefficientPoll()
{
    if (m_coefStep == CoefStep::Idle || m_coefGroup == nullptr) {
        m_coefTimer.stop();
        return;
    }
    if (!CommProxy::getInstance()->IsFinish(*m_coefGroup)) {
        if (m_coefClock.elapsed() >= m_coefTimeoutMs)
            EndCoefficients(false, QStringLiteral("Wait answer from board timeout.\n"));
        return;
    }
    if (m_coefStep == CoefStep::Coefficients) {
        // On failure TakeCoefficients has already ended the read and sent the signal, so a second
        // EndCoefficients here would report it twice.
        if (!TakeCoefficients())
            return;
        TbxRegGroup *info = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("Exposure Info"), QStringLiteral("isp_exp_info"));
        if (info == nullptr)
            return EndCoefficients(false, QStringLiteral("Can't find group isp exp info\n"));
        StartGroupRead(info, CoefStep::Gain);
        return;
    }
    if (TakeGain())
        EndCoefficients(true);
}

// The single exit of a started read. The step goes back to Idle before the signal, so a slot
// called directly by it can already start the next read.
void TbxRAWAgent::EndCoefficients(bool ok, const QString &log)
{
    m_coefTimer.stop();
    m_coefStep = CoefStep::Idle;
    m_coefGroup = nullptr;
    if (!log.isEmpty())
        LogError(log);
    emit Tbx_RAW_DEBUG_COEF_END(ok);
}

bool TbxRAWAgent::TakeCoefficients()
{
    TbxRegItem *item = m_coefGroup->QueryItem(QStringLiteral("calibration_coef"));
    if (item == nullptr) {
        EndCoefficients(false, QStringLiteral("Can't find item calibration coef\n"));
        return false;
    }
    for (quint32 i = 0; i < 16; ++i)
        m_coefficients[i] = item->GetValue(i);
    const double iso = m_pending.iso;
    // The first value is an ISO threshold. An ISO above it takes values 1 to 5, one equal to it or
    // below takes values 6 to 10. Within a set, two values give a slope linear in the ISO and
    // three an intercept quadratic in it.
    const double *set = iso > m_coefficients[0] ? m_coefficients + 1 : m_coefficients + 6;
    m_slope = set[0] * iso + set[1];
    m_intercept = set[2] * iso * iso + set[3] * iso + set[4];
    return true;
}

bool TbxRAWAgent::TakeGain()
{
    TbxRegItem *item = m_coefGroup->QueryItem(QStringLiteral("isp_d_gain"));
    if (item == nullptr) {
        EndCoefficients(false, QStringLiteral("Can't find item isp d gain\n"));
        return false;
    }
    // The factor is 1/1024, so a register value of 1024 is a gain of 1.0 and 1536 a gain of 1.5.
    m_digitalGain = item->GetValue(0) * 0.0009765625;
    m_coefReady = true;
    return true;
}

// Takes the temporal noise from the difference of two frames, in which anything constant between
// them cancels out. Mean and variance stay zero when the frames are missing or too short, or when
// no whole cell fits.
void TbxRAWAgent::CalcRoiStats(RawRoiResultS &roi) const
{
    std::fill(std::begin(roi.mean), std::end(roi.mean), 0.0);
    std::fill(std::begin(roi.variance), std::end(roi.variance), 0.0);
    if (!HasDebugFrames())
        return;
    const RawFrameInfoS &info = m_kept[0].info;
    const bool bytes = info.bits <= 8;
    // Sizes come from the first frame alone, so both buffers must hold that many bytes before
    // either is indexed.
    const qint64 needed = qint64(info.width) * info.height * (bytes ? 1 : 2);
    if (info.width <= 0 || info.height <= 0 || m_kept[0].bytes < needed || m_kept[1].bytes < needed)
        return;
    // Whole cells inside both the region and the frame.
    const int left = std::max(roi.left, 0);
    const int top = std::max(roi.top, 0);
    const int right = std::min(roi.right, info.width - 1);
    const int bottom = std::min(roi.bottom, info.height - 1);
    quint64 sum[4] = {};
    qint64 diff[4] = {};
    quint64 square[4] = {};
    quint64 cells = 0;
    // The bottom and right limits are inclusive, and stopping short of them keeps the second row
    // and column of a cell inside. From top 100 to bottom 102 only row 100 starts a cell. Phases
    // count from the region's corner, so an odd left or top changes which pixels of the mosaic a
    // phase covers.
    for (int row = top; row < bottom; row += 2) {
        for (int column = left; column < right; column += 2) {
            ++cells;
            for (int phase = 0; phase < 4; ++phase) {
                const qint64 index = qint64(row + phase / 2) * info.width + column + phase % 2;
                const qint64 p = Sample(m_kept[0].data.get(), index, bytes);
                const qint64 q = Sample(m_kept[1].data.get(), index, bytes);
                sum[phase] += quint64(p + q);
                diff[phase] += p - q;
                square[phase] += quint64((p - q) * (p - q));
            }
        }
    }
    if (cells == 0)
        return;
    for (int phase = 0; phase < 4; ++phase) {
        // Both divisions are whole-number ones: a sum of 2001 over 10 cells gives 200 and then a
        // mean of 100.
        roi.mean[phase] = double((sum[phase] / cells) / 2);
        const double d = double(diff[phase]) / double(cells);
        // The difference of two equally noisy frames has twice the variance of one, hence the
        // half. Differences of 2 and -2 over two cells give a mean square of 4, d = 0 and a
        // variance of 2.
        roi.variance[phase] = (double(square[phase]) / double(cells) - d * d) / 2;
    }
}

void TbxRAWAgent::CalcRoiResult(RawRoiResultS &roi) const
{
    CalcRoiStats(roi);
    const RawFrameInfoS &info = HasDebugFrames() ? m_kept[0].info : m_current;
    const int n = int(info.bits);
    // The black level is held on a 14-bit scale and shifted to the frame's depth: 1024 becomes 256
    // at 12 bits. With a scale of 16 there, a mean of 1856 turns into (1856 - 256) / 16 = 100
    // before the gain. Variance is in squared units, so scale and gain apply to it twice.
    const double black = n <= 14 ? double(info.blackLevel >> (14 - n)) : double(quint64(info.blackLevel) << (n - 14));
    const double scale = std::ldexp(1.0, n - 8);
    for (int phase = 0; phase < 4; ++phase) {
        roi.mean[phase] = (roi.mean[phase] - black) / scale * m_digitalGain;
        roi.variance[phase] = roi.variance[phase] / (scale * scale) * m_digitalGain * m_digitalGain;
        roi.deviation[phase] = std::fabs(roi.variance[phase] - FitValue(roi.mean[phase]));
    }
}

// Both deviation figures use this one filter, so they cover the same phases. The test for a
// positive fit lets them divide by it.
bool TbxRAWAgent::ValidPhase(double mean, double &fit) const
{
    fit = FitValue(mean);
    return mean >= m_minValidMean && mean <= 255 && fit > 0 && fit <= 2 * FitValue(255);
}

double TbxRAWAgent::GetAverageDeviation() const
{
    double sum = 0;
    int count = 0;
    for (const RawRoiResultS &roi : m_roiResults) {
        for (int phase = 0; phase < 4; ++phase) {
            double fit = 0;
            if (ValidPhase(roi.mean[phase], fit)) {
                sum += roi.deviation[phase] / fit;
                ++count;
            }
        }
    }
    // Zero also stands for "no valid phase", so it does not by itself mean a perfect match.
    return count == 0 ? 0 : sum / count;
}

double TbxRAWAgent::GetMaxDeviation() const
{
    double largest = 0;
    for (const RawRoiResultS &roi : m_roiResults) {
        for (int phase = 0; phase < 4; ++phase) {
            double fit = 0;
            if (ValidPhase(roi.mean[phase], fit))
                largest = std::max(largest, roi.deviation[phase] / fit);
        }
    }
    return largest;
}

// Means from 0 to 255 span the width of the area. A variance equal to the model's at 255 is drawn
// half the height above the bottom: in an area from y 0 to 199, h is 100 and the point lands at
// 99.
void TbxRAWAgent::MapToGraph(double mean, double variance, const QRect &area, QPoint &point) const
{
    const int x1 = area.left();
    const int y1 = area.top();
    const int x2 = area.right();
    const int y2 = area.bottom();
    point.setX(x1 + int(std::trunc(double(x2 - x1 + 1) * mean / 255)));
    const int h = (y2 - y1 + 1) / 2;
    const double top = FitValue(255);
    // A model without a range (no coefficients yet) puts every variance on the axis.
    const double y = top != 0 ? double(y2) - variance * h / top : double(y2);
    point.setY(std::isfinite(y) ? int(std::trunc(y)) : y2);
}

} // namespace TbxFrame
