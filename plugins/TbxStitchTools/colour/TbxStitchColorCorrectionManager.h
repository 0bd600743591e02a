#pragma once

#include "colour/CCMMatlabAvs.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

class CommRequest;

// The colour match of a stitched pair: per Bayer channel the gain and offset that bring the right
// frame's grey levels onto the left's (fitted on the chart's neutral patches), and the colour
// matrix that maps the right frame's patch colours onto the left's; then the write of both into
// the board's pipe-difference group. Frames come from the RAW agent. One object per plug-in
// library; GUI thread only.
class TbxStitchColorCorrectionManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPatchCount = 24;
    static constexpr int kChannelCount = 4;
    static constexpr uint32_t kMaxBlackLevel = 65535;

    // left, top, right, bottom in frame pixels; right and bottom exclusive.
    using PatchRect = std::array<int32_t, 4>;
    using PatchRects = std::array<PatchRect, kPatchCount>;
    using GreyMeans = std::array<double, kChannelCount * 6>;
    using PatchColours = CCMMatlabAvs::PatchColours;

    static TbxStitchColorCorrectionManager *GetInstance();
    ~TbxStitchColorCorrectionManager() override;

    // Back to the state of a new plug-in: no patches, gains 1, offsets 0, no matrix, no text.
    // Not while a run is going on.
    void Reset();

    // Runs the chosen steps on these patch rectangles (the last run's error text cleared);
    // returns when the run has ended.
    void StartCalibration(bool fitLine, bool ccm, const PatchRects &left, const PatchRects &right);
    // Fills and queues the write of the pipe-difference group with the caller's request; false
    // with the error text when the board is not connected, the table has no such group or the
    // write could not be queued.
    bool ApplyToBoard(int32_t pipe, CommRequest *request);

    uint32_t GetBlackLevel() const { return m_blackLevel; }
    void SetBlackLevel(uint32_t level);
    bool GetFitLine(int channel, double &k, int32_t &b) const;
    bool GetRegisterMatrix(int row, int column, int32_t &value) const;
    bool GetMatrix(int row, int column, double &value) const;
    QString GetErrorInfo() const { return m_errorInfo; }
    bool GainDone() const { return m_gainDone; }
    bool CcmDone() const { return m_ccmDone; }

    // The steps, public for their tests.
    bool FitLineCalibration();
    bool CCMCalibration(bool applyFit);
    bool CalcLeftGreyMeans(GreyMeans &means) const;
    bool CalcRightGreyMeans(GreyMeans &means) const;
    bool CalcLeftPatchColors(PatchColours &colours) const;
    bool CalcRightPatchColors(bool applyFit, PatchColours &colours) const;
    // The left colours with red and blue scaled so that patches 19..21 are grey on average.
    static void BalanceGrey(PatchColours &colours);
    // The values written for a channel: offset -b / k rounded, gain k in 1/256.
    static int32_t OffsetCode(double gain, int32_t offset);
    static uint32_t GainCode(double gain);
    // Whether a fitted line left = k * right + b can serve: finite, rising, with an offset, a gain
    // code above 0 and an offset code that their registers hold.
    static bool FitLineUsable(double k, double b);

signals:
    void MsgSjccStart();
    void MsgSjccEnd(bool bSuccess);

private:
    TbxStitchColorCorrectionManager();
    void Run();
    bool CalcGreyMeans(bool left, GreyMeans &means) const;
    bool CalcPatchColors(bool left, bool applyFit, PatchColours &colours) const;

    PatchRects m_leftPatches{};
    PatchRects m_rightPatches{};
    bool m_fitLineEnabled = false;
    bool m_ccmEnabled = false;
    std::array<double, kChannelCount> m_gain{};
    std::array<int32_t, kChannelCount> m_offset{};
    uint32_t m_blackLevel = 0;
    std::array<int32_t, 9> m_registerMatrix{};
    std::array<double, 9> m_matrix{};
    QString m_errorInfo;
    bool m_gainDone = false;
    bool m_ccmDone = false;
};
