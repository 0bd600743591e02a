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
#include <fstream>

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

void CheckFit(const ccm_user_res &result, sweep::Call &c)
{
    c.colourMatrix(&result.ccm[0][0], "ccm");
    c.within(result.aux, 1e-3, 1e3, "exposure (aux)");
    c.within(result.wb_gain[0], 1e-2, 1e2, "red gain");
    c.within(result.wb_gain[1], 1e-2, 1e2, "blue gain");
    c.finite(result.hue, "hue");
    c.finite(result.saturation, "saturation");
}

template <std::size_t N>
bool Unwritten(const std::array<double, N> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return v == kSeed; });
}

} // namespace

SWEEP_ROW(calcColorMatrix, "calc_ccm")
{
    row.deadlineSeconds = 30;
    row.frame("patches", 8).mustRefuse({"all 0", "all saturated", "uniform grey"});
    row.real("patch scale", sweep::Kind::Gain, 1.0).field({"patches"}).mustRefuse({"0", "-1", "1e308", "-1e308"});
    row.real("reference scale", sweep::Kind::Gain, 1.0).field({"lab_ref"}).mustRefuse({"0", "-1", "1e308", "-1e308"});
    row.real("weight", sweep::Kind::Real, 1.0).field({"color_patch_weights", "weight"}).mustRefuse({"0", "-1"});
    row.real("user_wb", sweep::Kind::Gain, 256.0).mustRefuse({"0", "-1", "-1e308"});
    row.real("isp gamma scale", sweep::Kind::Gain, 1.0).field({"isp_gamma_file"}).mustRefuse({"0", "-1"});
    row.text("color_space", sweep::Kind::Text, "sRGB").mustRefuse({"empty text", "unknown name", "5000 characters", "invalid UTF-8"});
    row.text("color_error_metric", sweep::Kind::Text, "dEab").mustRefuse({"empty text", "unknown name", "5000 characters", "invalid UTF-8"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        StartInterpreter();
        FitOptions fit;
        fit.autoWb = 0;
        ccm_user_data options = charttruth::MakeOptions(fit);
        const charttruth::Patches chart = charttruth::Render(charttruth::Space::Srgb, charttruth::KnownTruth());
        const std::vector<double> patches = sweep::Samples(a.fill("patches"), 3 * CCM_PATCH_NUM, 8, [&](std::size_t i) {
            return std::clamp(chart[i / 3][i % 3], 0.0, 255.0) * a.real("patch scale");
        });
        for (int p = 0; p < CCM_PATCH_NUM; ++p) {
            for (double &value : options.lab_ref[p])
                value *= a.real("reference scale");
            options.color_patch_weights[p] = a.real("weight");
        }
        for (double &value : options.isp_gamma_file)
            value *= a.real("isp gamma scale");
        options.user_wb[0] = options.user_wb[1] = a.real("user_wb");
        options.color_space = a.text("color_space").c_str();
        options.color_error_metric = a.text("color_error_metric").c_str();
        ccm_user_res result = Defaults();
        c.output(result, "result (the defaults)");
        if (calc_ccm(patches.data(), &options, &result) != CCM_CALC_OK)
            return c.refused();
        CheckFit(result, c);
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
    row.real("hue", sweep::Kind::Real, 1.2);
    row.real("saturation", sweep::Kind::Gain, 0.8);
    row.real("coefficient", sweep::Kind::Real, -0.2).field({"in"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const double k = a.real("coefficient");
        const double in[9] = {1.5, k, -0.5 - k, -0.3, 1.6, -0.3, 0.1, -0.6, 1.5};
        std::array<double, 9> out;
        out.fill(kSeed);
        c.output(out, "out");
        manual_adjust_in(in, out.data(), a.real("hue"), a.real("saturation"));
        if (Unwritten(out))
            return c.refused("out unwritten: in, hue or saturation not finite, or the adjusted CCM would not be");
        c.finite(out.data(), 9, "out");
        // A row of in that sums to 0 cannot be normalised and is left as it is.
        for (int row = 0; row < 3; ++row)
            if (in[3 * row] + in[3 * row + 1] + in[3 * row + 2] != 0.0)
                c.expect(std::fabs(out[3 * row] + out[3 * row + 1] + out[3 * row + 2] - 1.0) < 1e-9, "rows sum to 1");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorMatrix, "ccm_point2lab")
{
    row.real("L", sweep::Kind::Real, 50).field({"lab"});
    row.real("a", sweep::Kind::Real, 10).field({"lab"});
    row.real("b", sweep::Kind::Real, -10).field({"lab"});
    row.whole("row", sweep::Kind::Coordinate, 200).field({"point"});
    row.whole("column", sweep::Kind::Coordinate, 100).field({"point"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const double lab[3] = {a.real("L"), a.real("a"), a.real("b")};
        const int32_t point[2] = {int32_t(a.whole("row")), int32_t(a.whole("column"))};
        std::array<double, 3> out;
        out.fill(kSeed);
        c.output(out, "out");
        ccm_point2lab(lab, out.data(), point);
        if (Unwritten(out))
            return c.refused("out unwritten: lab not finite");
        c.finite(out.data(), 3, "out");
        c.within(out[1] - lab[1], -10, 10, "a within the neighbourhood");
        c.within(out[2] - lab[2], -10, 10, "b within the neighbourhood");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorMatrix, "ccm_lab2img")
{
    row.real("L", sweep::Kind::Real, 50).field({"lab"});
    row.real("a", sweep::Kind::Real, 10).field({"lab"});
    row.real("b", sweep::Kind::Real, -10).field({"lab"});
    row.text("colorSpace", sweep::Kind::Text, "sRGB").mustRefuse({"empty text", "unknown name", "5000 characters", "invalid UTF-8"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const double lab[3] = {a.real("L"), a.real("a"), a.real("b")};
        c.outputFile("lab_result.bmp", "the Lab image");
        const std::string written = ccm_lab2img(lab, a.text("colorSpace"));
        if (written.empty())
            return c.refused("no file written: lab not finite, or colorSpace neither \"2020\" nor \"sRGB\"");
        c.expect(written == "lab_result.bmp", "the file name");
        std::ifstream image("lab_result.bmp", std::ios::binary | std::ios::ate);
        c.expect(image && image.tellg() > 400 * 400 * 3, "a 400 x 400 picture was written");
        return c.accepted();
    };
}
