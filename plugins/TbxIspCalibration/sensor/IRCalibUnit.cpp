/*
 * Measures the patch means of a RAW pair for the matrix fit. ComputeComponentValues checks both
 * frames against the size in the options of the RAW with IR, fills a single library configuration
 * with that size, the IR pattern, the black level and both patch placements, and then has the
 * library measure one frame after the other. SwapRaws exchanges the two pointers, so a later
 * computation reads the frames in their new roles.
 */
#include "sensor/IRCalibUnit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "rgbir_calib.h"

#include <cstring>
#include <utility>

namespace {

const QString NotSetRoiText = QStringLiteral("Not set ROI.");

// The edges are inclusive, as QRect counts them: a rectangle at left 10 with width 30 gives right
// 39, not 40.
void SetRoi(rgbir4x4_roi &target, const CALIB_ROI_S &roi)
{
    for (int i = 0; i < RGBIR_PATCHES; ++i) {
        const QRect &r = roi.rect[i];
        target.left[i] = uint16_t(r.left());
        target.top[i] = uint16_t(r.top());
        target.right[i] = uint16_t(r.right());
        target.bottom[i] = uint16_t(r.bottom());
    }
}

// True when the RAW's first frame holds width x height 16-bit samples.
bool HoldsFrame(const TbxCalibRaw &raw, quint32 width, quint32 height)
{
    // The size product is formed in 64 bits; a 4000 x 3000 frame needs 24,000,000 bytes.
    const TbxCalibRawBuffer &buffer = raw.GetRawBuffer();
    return buffer.GetData() && quint32(buffer.GetWidth()) == width && quint32(buffer.GetHeight()) == height &&
           qint64(buffer.GetSize()) >= qint64(width) * height * 2;
}

} // namespace

IRCalibUnit::IRCalibUnit(TbxCalibRaw *withIr, TbxCalibRaw *withoutIr)
    : m_withIr(withIr)
    , m_withoutIr(withoutIr)
{
}

void IRCalibUnit::SwapRaws()
{
    std::swap(m_withIr, m_withoutIr);
}

bool IRCalibUnit::ComputeComponentValues(QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const RAW_OPTIONS_S &options = m_withIr->GetRawOptions();
    // Both frames are read with the size of the RAW with IR: each must hold that many samples.
    for (const TbxCalibRaw *raw : {m_withIr, m_withoutIr}) {
        if (!HoldsFrame(*raw, options.width, options.height))
            return fail(QStringLiteral("The RAW '%1' is not a %2 x %3 frame.")
                            .arg(raw->GetName())
                            .arg(options.width)
                            .arg(options.height));
    }
    rgbir4_x4_calib_cfg cfg;
    // Configuration fields that are not set below reach the library as 0.
    std::memset(&cfg, 0, sizeof cfg);
    cfg.pattern = uint16_t(options.irPattern);
    cfg.width = uint16_t(options.width);
    cfg.height = uint16_t(options.height);
    SetRoi(cfg.roi[0], m_withIr->GetRoi());
    SetRoi(cfg.roi[1], m_withoutIr->GetRoi());
    cfg.blc_enable = 1;
    cfg.black_level = uint16_t(TbxCalibManager::GetInstance()->GetAverageBlackLevel());
    const auto samples = [](const TbxCalibRaw *raw) {
        return reinterpret_cast<const uint16_t *>(raw->GetRawBuffer().GetData());
    };
    // The last argument picks the placement: 0 for roi[0], 1 for roi[1]. If the first call fails,
    // the second table keeps its former values.
    if (get_component_value(m_withIrComponents, samples(m_withIr), &cfg, 0) < 0 ||
        get_component_value(m_withoutIrComponents, samples(m_withoutIr), &cfg, 1) < 0)
        return fail(NotSetRoiText);
    return true;
}
