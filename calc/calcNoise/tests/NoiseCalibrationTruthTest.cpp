// The whole calibration on rendered flat fields of known photon-transfer noise: every ISO's
// line and the curves over ISO must give back the noise that was rendered.

#include "NoiseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using noisetest::FlatSeries;

synthcap::NoiseModel RenderedNoise(int dcg_iso)
{
    synthcap::NoiseModel noise;
    noise.low = {0.002, 0.2, 1e-5, 0.01, 20.0};
    noise.high = dcg_iso > 0 ? synthcap::NoiseCurve{0.0015, 0.1, 5e-6, 0.01, 16.0} : noise.low;
    noise.dcgIso = dcg_iso;
    return noise;
}

struct CurveCase {
    int dcg;
    std::vector<int> isos;
};

class NoiseCalibrationTruth : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(NoiseCalibrationTruth, RecoversEveryIsoAndTheCurves)
{
    const CurveCase &param = GetParam();
    const FlatSeries series(RenderedNoise(param.dcg), param.isos);
    ASSERT_TRUE(series.ok()) << series.error();
    auto cfg = series.Config();
    cfg->dcg_level = param.dcg;
    auto res = noisetest::MakeResult();
    ASSERT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 0) << res->msg;

    const double *coef = res->coef_calib;
    EXPECT_EQ(coef[0], param.dcg);
    EXPECT_EQ(coef[11], 1600); // the ISO at the maximum analogue gain of 16x
    for (size_t j = 0; j < param.isos.size(); ++j) {
        const noisetest::IsoTruth &truth = series.truth()[j];
        SCOPED_TRACE("ISO " + std::to_string(truth.iso));
        noisetest::ExpectIsoLine(*res, j, truth);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(cfg->iso_info[j].blc[c], 256); // measured from the black frames

        const int first = truth.iso < param.dcg ? 6 : 1;
        const double iso = truth.iso;
        const double k = coef[first] * iso + coef[first + 1];
        const double b = coef[first + 2] * iso * iso + coef[first + 3] * iso + coef[first + 4];
        EXPECT_NEAR(k, truth.k8, 0.02 * truth.k8);
        EXPECT_NEAR(b, truth.b8, 0.10 * truth.b8);
    }
    // Above the base ISO the list goes on by gain scaling, up to ISO 204800.
    EXPECT_EQ(res->iso_num, static_cast<int>(param.isos.size()) + 7);
    EXPECT_EQ(res->iso_value[res->iso_num - 1], 204800);
    EXPECT_EQ(GetNRCurIsoNum(), res->iso_num);
}

INSTANTIATE_TEST_SUITE_P(DcgSplit, NoiseCalibrationTruth,
                         ::testing::Values(CurveCase{0, {100, 200, 400, 800, 1600}},
                                           CurveCase{400, {100, 200, 300, 400, 800, 1600}}),
                         [](const ::testing::TestParamInfo<CurveCase> &info) {
                             return info.param.dcg == 0 ? std::string("OneGroup") : std::string("SplitAtDcg");
                         });

} // namespace
