// Rows of calcColorMatrix: the CCM fit through the embedded interpreter, the hue and saturation
// adjustment and the Lab neighbourhood. The functions without a failure result refuse by leaving
// their outputs as they were (or, ccm_lab2img, by an empty file name); the rows read that as the
// refusal, naming the inputs.
#include "sweep.h"

#include "ChartTruth.h"
#include "ccm_calib.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>

#include <Eigen/Dense>

namespace {

using charttruth::FitOptions;

constexpr double kSeed = -7.5;

void StartInterpreter()
{
    ccm_initialize("sys.dont_write_bytecode = True\nsys.path.append('" SWEEP_PYTHON_DIR "')");
}

ccm_user_res Defaults()
{
    ccm_user_res result{};
    for (int i = 0; i < 3; ++i)
        result.ccm[i][i] = 1.0;
    result.hue = result.saturation = result.aux = 1.0;
    result.wb_gain[0] = result.wb_gain[1] = 1.0;
    return result;
}

// The board takes a CCM in au16CCM: each row scaled to sum to 256, each coefficient 15 bits of
// magnitude and a sign bit.
void CheckFixedPointCcm(const double *ccm, sweep::Call &c)
{
    for (int row = 0; row < 3; ++row) {
        const double sum = ccm[3 * row] + ccm[3 * row + 1] + ccm[3 * row + 2];
        c.expect(std::fabs(sum) > 1e-9, "each CCM row has a fixed-point form (its sum is not 0)");
        for (int column = 0; column < 3; ++column)
            c.within(256 * ccm[3 * row + column] / sum, -32767, 32767, "CCM coefficient in fixed point (au16CCM)");
    }
}

void CheckFit(const ccm_user_res &result, sweep::Call &c)
{
    c.colourMatrix(&result.ccm[0][0], "ccm");
    CheckFixedPointCcm(&result.ccm[0][0], c);
    c.within(result.aux, 1e-3, 1e3, "exposure (aux)");
    c.within(result.wb_gain[0], 1e-2, 1e2, "red gain");
    c.within(result.wb_gain[1], 1e-2, 1e2, "blue gain");
    c.finite(result.hue, "hue");
    c.finite(result.saturation, "saturation");
}

// The centre colour of the Lab neighbourhood image.
void AddLabParams(sweep::Row &row)
{
    row.real("L", sweep::Kind::Real, 50).field({"lab"}).domain(0, 100);
    row.real("a", sweep::Kind::Real, 10).field({"lab"}).domain(-500, 500);
    row.real("b", sweep::Kind::Real, -10).field({"lab"}).domain(-500, 500);
}

// The chart of the known truth taken with white-balance gains of 1 (the fit's fixed user_wb of
// 256), on the 8-bit scale.
charttruth::Patches WhiteBalancedChart()
{
    charttruth::Truth truth = charttruth::KnownTruth();
    truth.gainRed = truth.gainBlue = 1.0;
    charttruth::Patches chart = charttruth::Render(charttruth::Space::Srgb, truth);
    for (auto &patch : chart)
        for (double &value : patch)
            value = std::clamp(value, 0.0, 255.0);
    return chart;
}

// The patch whose value, reference and weight vary.
constexpr int kPatch = 7;

template <std::size_t N>
bool Unwritten(const std::array<double, N> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return v == kSeed; });
}

// A CCM coefficient the board keeps: 15 bits of magnitude in 1/256.
constexpr double kLargestCoefficient = 32767.0 / 256;

// The adjustment's input CCM with the coefficient k in row 0, which keeps summing to 1.
std::array<double, 9> AdjustedInput(double k)
{
    return {1.5, k, -0.5 - k, -0.3, 1.6, -0.3, 0.1, -0.6, 1.5};
}

// Divides each row by its sum, unless that sum is 0 (left by rounding).
void NormaliseRows(Eigen::MatrixXd &m)
{
    const Eigen::VectorXd sums = m.rowwise().sum();
    const Eigen::VectorXd sizes = m.cwiseAbs().rowwise().sum();
    for (Eigen::Index row = 0; row < m.rows(); ++row)
        if (std::isfinite(sums(row)) && std::abs(sums(row)) > 1e-12 * sizes(row))
            m.row(row) /= sums(row);
}

// Whether the input CCM with k and its adjustment hold only coefficients the board keeps. The
// adjustment turns the chroma plane of the luma-chroma space M by 20 degrees per unit of hue away
// from 1 and scales it by the saturation (T = M^-1 H M), and applies T on the left of the CCM, whose
// rows are normalised to sum to 1 before and after.
bool AdjustmentFits(double k, double hue, double saturation)
{
    const std::array<double, 9> in = AdjustedInput(k);
    const auto fits = [](double v) { return std::fabs(v) <= kLargestCoefficient; };
    if (!std::all_of(in.begin(), in.end(), fits))
        return false;
    Eigen::MatrixXd m(3, 3);
    m << 0.213, 0.715, 0.072, 0.595716, -0.274453, -0.321263, 0.211456, -0.522591, 0.311135;
    const double theta = (20.0 * hue - 20.0) * 3.14159265358979323846 / 180.0;
    const double chroma = saturation * 1.0;
    Eigen::MatrixXd h = Eigen::MatrixXd::Zero(3, 3);
    h(0, 0) = 1.0;
    h(1, 1) = chroma * std::cos(theta);
    h(1, 2) = -chroma * std::sin(theta);
    h(2, 1) = chroma * std::sin(theta);
    h(2, 2) = chroma * std::cos(theta);
    const Eigen::MatrixXd inverse = m.partialPivLu().inverse();
    const Eigen::MatrixXd left = inverse * h;
    const Eigen::MatrixXd turn = left * m;
    Eigen::MatrixXd ccm(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            ccm(i, j) = in[3 * i + j];
    NormaliseRows(ccm);
    ccm = (turn * ccm).eval();
    NormaliseRows(ccm);
    return std::all_of(ccm.data(), ccm.data() + ccm.size(), fits);
}

// The last k from inside towards outside (both finite) whose adjustment fits.
double LastFitting(double inside, double outside, double hue, double saturation)
{
    if (AdjustmentFits(outside, hue, saturation))
        return outside;
    for (;;) {
        const double middle = inside + (outside - inside) / 2;
        if (middle == inside || middle == outside)
            return inside;
        (AdjustmentFits(middle, hue, saturation) ? inside : outside) = middle;
    }
}

} // namespace

SWEEP_ROW(calcColorMatrix, "calc_ccm")
{
    row.deadlineSeconds = 30;
    // The patch means, unclipped on the 8-bit scale, of a chart: a frame of no chart is refused or
    // shows in the corrected chart's mean CIEDE2000 difference to its reference.
    // Unclipped, they reach sixteen times the scale: 4080.
    row.frame("patches", 12).measuredAsScene();
    // One channel of one patch, and one patch's reference and weight.
    row.real("patch value", sweep::Kind::Real, WhiteBalancedChart()[kPatch][0]).field({"patches"}).domain(0, 4080);
    row.real("reference L", sweep::Kind::Real, 50.0).field({"lab_ref"}).domain(0, 100);
    row.real("reference a", sweep::Kind::Real, 10.0).field({"lab_ref"}).domain(-500, 500);
    row.real("reference b", sweep::Kind::Real, -10.0).field({"lab_ref"}).domain(-500, 500);
    row.real("weight", sweep::Kind::Real, 1.0).field({"color_patch_weights", "weight"}).domain(0, 1e6);
    // Manual white-balance gains on the scale where 256 is 1, as the calibration page keeps them:
    // 128 to 4095 (0.5 to 16).
    row.real("user_wb", sweep::Kind::Gain, 256.0).domain(128, 4095);
    row.real("isp gamma scale", sweep::Kind::Gain, 1.0).field({"isp_gamma_file"})
        .anyValue("scales the ISP curve, whose values the fit takes from 0 to 1, rising; a curve beyond 1 is refused by that");
    row.real("display gamma scale", sweep::Kind::Gain, 1.0).field({"display_gamma_file"})
        .anyValue("scales the display curve, whose values the fit takes from 0 to 1, rising; a curve beyond 1 is refused by that");
    row.outputFields({"ccm_user_res"});
    row.flag("auto_gain", 1);
    row.flag("auto_wb_gain", 0);
    row.flag("user_gamma", 1);
    row.text("color_space", sweep::Kind::Text, "sRGB").names({"sRGB", "BT2020"});
    row.text("color_error_criterion", sweep::Kind::Text, "CIE2000").names({"CIE2000", "CIE76"});
    row.text("color_error_metric", sweep::Kind::Text, "dEab").names({"dEab", "dCab"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        StartInterpreter();
        FitOptions fit;
        fit.autoGain = int(a.whole("auto_gain"));
        fit.autoWb = int(a.whole("auto_wb_gain"));
        fit.userGamma = int(a.whole("user_gamma"));
        ccm_user_data options = charttruth::MakeOptions(fit);
        const charttruth::Patches chart = WhiteBalancedChart();
        std::vector<double> patches = sweep::Samples(a.fill("patches"), 3 * CCM_PATCH_NUM, 12,
                                                     [&](std::size_t i) { return chart[i / 3][i % 3]; });
        patches[3 * kPatch] = a.real("patch value");
        options.lab_ref[kPatch][0] = a.real("reference L");
        options.lab_ref[kPatch][1] = a.real("reference a");
        options.lab_ref[kPatch][2] = a.real("reference b");
        options.color_patch_weights[kPatch] = a.real("weight");
        for (double &value : options.isp_gamma_file)
            value *= a.real("isp gamma scale");
        for (double &value : options.display_gamma_file)
            value *= a.real("display gamma scale");
        options.user_wb[0] = options.user_wb[1] = a.real("user_wb");
        options.color_space = a.text("color_space").c_str();
        options.color_error_criterion = a.text("color_error_criterion").c_str();
        options.color_error_metric = a.text("color_error_metric").c_str();
        ccm_user_res result = Defaults();
        c.output(result, "result (the defaults)");
        if (calc_ccm(patches.data(), &options, &result) != CCM_CALC_OK)
            return c.refused();
        CheckFit(result, c);
        charttruth::Patches measured;
        for (std::size_t i = 0; i < patches.size(); ++i)
            measured[i / 3][i % 3] = patches[i];
        const charttruth::Space space =
            a.text("color_space") == "BT2020" ? charttruth::Space::Bt2020 : charttruth::Space::Srgb;
        c.fitError(charttruth::MeanCie2000(charttruth::CorrectedLab(measured, result, space)), 10,
                   "mean CIEDE2000 difference of the corrected chart");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorMatrix, "ccm_calib_version")
{
    row.noUserData = "writes a fixed text into the caller's buffer of CCM_VERSION_BUFFER_LEN bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char buffer[CCM_VERSION_BUFFER_LEN];
        std::memset(buffer, 'x', sizeof buffer);
        c.expect(ccm_calib_version(buffer) == 0 && std::strcmp(buffer, "V2.0.0") == 0, "the version text");
        c.expect(ccm_calib_version(nullptr) == -1, "a null buffer is refused");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorMatrix, "ccm_initialize")
{
    row.noUserData = "the statement is the bridge's own (it appends the program's Python folder to the path)";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        StartInterpreter();
        FitOptions fit;
        const ccm_user_data options = charttruth::MakeOptions(fit);
        const charttruth::Patches chart = charttruth::Render(charttruth::Space::Srgb, charttruth::KnownTruth());
        ccm_user_res result = Defaults();
        c.expect(calc_ccm(&chart[0][0], &options, &result) == CCM_CALC_OK, "a started interpreter fits the chart");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorMatrix, "ccm_finalize")
{
    row.noUserData = "stops the interpreter; no arguments";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        StartInterpreter();
        ccm_finalize();
        ccm_finalize();
        FitOptions fit;
        const ccm_user_data options = charttruth::MakeOptions(fit);
        const charttruth::Patches chart = charttruth::Render(charttruth::Space::Srgb, charttruth::KnownTruth());
        ccm_user_res result = Defaults();
        c.expect(calc_ccm(&chart[0][0], &options, &result) == CCM_CALC_NO_INTERPRETER, "a stopped interpreter fits nothing");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorMatrix, "manual_adjust_in")
{
    // Each unit of hue away from 1 turns 20 degrees: two full turns either way.
    row.real("hue", sweep::Kind::Real, 1.2).domain(-35, 37);
    row.real("saturation", sweep::Kind::Gain, 0.8).domain(0, 4);
    // A CCM coefficient the board keeps, as are its row's others (that row sums to 1) and the adjusted
    // CCM's coefficients.
    row.real("coefficient", sweep::Kind::Real, -0.2).field({"in"}).domain(-kLargestCoefficient, kLargestCoefficient)
        .within({"hue", "saturation"}, "the row and the adjusted CCM in the board's coefficients",
                [](const sweep::Args &a) {
                    const double hue = a.real("hue"), saturation = a.real("saturation");
                    if (!(hue >= -35 && hue <= 37 && saturation >= 0 && saturation <= 4))
                        return sweep::Bounds{-kLargestCoefficient, kLargestCoefficient};
                    return sweep::Bounds{LastFitting(-0.2, -kLargestCoefficient, hue, saturation),
                                         LastFitting(-0.2, kLargestCoefficient, hue, saturation)};
                });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const double k = a.real("coefficient");
        const std::array<double, 9> in = AdjustedInput(k);
        std::array<double, 9> out;
        out.fill(kSeed);
        c.output(out, "out");
        manual_adjust_in(in.data(), out.data(), a.real("hue"), a.real("saturation"));
        if (Unwritten(out))
            return c.refused("out unwritten: a coefficient of in beyond +-32767/256, hue outside -35 to 37, "
                             "saturation outside 0 to 4, or the adjusted CCM would not be finite or would hold a "
                             "coefficient beyond +-32767/256");
        c.finite(out.data(), 9, "out");
        // A row of in that sums to 0 cannot be normalised and is left as it is.
        for (int row = 0; row < 3; ++row)
            if (in[3 * row] + in[3 * row + 1] + in[3 * row + 2] != 0.0)
                c.expect(std::fabs(out[3 * row] + out[3 * row + 1] + out[3 * row + 2] - 1.0) < 1e-9, "rows sum to 1");
        CheckFixedPointCcm(out.data(), c);
        return c.accepted();
    };
}

SWEEP_ROW(calcColorMatrix, "ccm_point2lab")
{
    AddLabParams(row);
    // Pixels of the 400 x 400 image, counted from 1.
    row.whole("row", sweep::Kind::Coordinate, 200).field({"point"}).domain(1, 400);
    row.whole("column", sweep::Kind::Coordinate, 100).field({"point"}).domain(1, 400);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const double lab[3] = {a.real("L"), a.real("a"), a.real("b")};
        const int32_t point[2] = {int32_t(a.whole("row")), int32_t(a.whole("column"))};
        std::array<double, 3> out;
        out.fill(kSeed);
        c.output(out, "out");
        ccm_point2lab(lab, out.data(), point);
        if (Unwritten(out))
            return c.refused("out unwritten: lab outside L* 0 to 100, a*, b* -500 to 500, or point outside 1 to 400");
        c.finite(out.data(), 3, "out");
        c.within(out[1] - lab[1], -10, 10, "a within the neighbourhood");
        c.within(out[2] - lab[2], -10, 10, "b within the neighbourhood");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorMatrix, "ccm_lab2img")
{
    AddLabParams(row);
    row.text("colorSpace", sweep::Kind::Text, "sRGB").names({"2020", "sRGB"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const double lab[3] = {a.real("L"), a.real("a"), a.real("b")};
        // Each call writes a file of its own name; a file of the old fixed name is never touched.
        c.outputFile("lab_result.bmp", "an earlier Lab image");
        const std::string written = ccm_lab2img(lab, a.text("colorSpace"));
        if (written.empty())
            return c.refused("no file written: lab outside L* 0 to 100, a*, b* -500 to 500, or colorSpace neither "
                             "\"2020\" nor \"sRGB\"");
        c.expect(written.size() == std::string("lab_result_XXXXXX.bmp").size() && written.rfind("lab_result_", 0) == 0 &&
                     written.compare(written.size() - 4, 4, ".bmp") == 0,
                 "the file name");
        {
            std::ifstream image(written, std::ios::binary | std::ios::ate);
            c.expect(image && image.tellg() > 400 * 400 * 3, "a 400 x 400 picture was written");
        }
        std::remove(written.c_str());
        return c.accepted();
    };
}
