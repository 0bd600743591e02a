/*
 * Runs a sensor-noise calibration over a list of ISOs: it measures a noise line with slope k and
 * intercept b for each measured ISO and has curves of k and b over ISO fitted from them.
 * NrCalibMainCall2Raw_wrap clears the result, has the configuration checked and hands over to
 * nr_calib_main_call2_raw_wrap0, which finds the base ISO, plans the walk, measures, fits, builds
 * the chart and completes the ISO list, in that order. NrCalib_conv enters the same fit with noise
 * lines the caller already has and reads no RAW. Reasons for a failure gather in the result's
 * message, and iso_num_cur carries the progress to GetNRCurIsoNum.
 */
#include "nr_internal.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using nrcalib::AppendMsg;

// Records finished in the current walk. It is atomic so that another thread can poll it during a
// run; relaxed order is enough because no other data is published through it.
std::atomic<int32_t> iso_num_cur{0};

namespace {

constexpr char kVersion[] = "V1.1.1";

// A result record may be used for several runs, so everything a run adds to or leaves partly
// filled is emptied here, the message and the chart included.
void ResetResult(nr_calibration_res &res)
{
    for (calib_tmp_result &record : res.kb)
        nrcalib::SetLine(record, 0.0, 0.0);
    std::fill(std::begin(res.iso_value), std::end(res.iso_value), 0);
    res.iso_num = 0;
    std::fill(std::begin(res.coef_calib), std::end(res.coef_calib), 0.0);
    res.coef_num = 0;
    res.msg_num = 0.0;
    std::fill(std::begin(res.msg), std::end(res.msg), '\0');
    res.plot_points.clear();
}

/* The fit limit of a run: the base ISO from 100 on, else 6400. */
int FitLimit(int base_iso)
{
    // 99 gives 6400 and 100 gives 100. Only the measured run goes through this; NrCalib_conv hands
    // its base ISO to the fit as it is.
    return base_iso >= 100 ? base_iso : 6400;
}

int WarnIllegalDcg(nr_calibration_res *res, int dcg_level, int base_iso, const char *caller)
{
    if (dcg_level >= 0 && dcg_level < base_iso)
        return 0;
    // The leading %s has no argument here or in the other calls: AppendMsg supplies it itself, so
    // a new format must begin with it too.
    if (AppendMsg(res, "%sIllegal DCG level. DCG level should not be in range [0, ISO_at_max_AGain).\n") != 0) {
        printf("%s : snprintf_s error!! ret = %d \n", caller, -1);
        return -1;
    }
    // The message is a warning, so 0 lets the run go on; only a message that cannot be formatted
    // stops it.
    return 0;
}

/* The k-over-ISO chart: the measured points and, with a DCG level above 100, the step of k there. */
void BuildPlotPoints(nr_calibration_res &res, int dcg_level)
{
    // The chart of this run alone: a result record given again holds the last run's points.
    res.plot_points.clear();
    const double *coef = res.coef_calib;
    // Coefficients 6 and 7 are the line of k used just below the DCG level, 1 and 2 the one used
    // from that level on. Both must have been fitted before the chart is built.
    const auto k_under = [coef](int iso) { return coef[6] * iso + coef[7]; };
    const auto k_over = [coef](int iso) { return coef[1] * iso + coef[2]; };
    const int count = std::min(res.iso_num, NR_MAX_ISO);
    for (int j = 0; j < count; ++j) {
        res.plot_points.emplace_back(res.iso_value[j], res.kb[j].kb[0].k);
        // The last point has no successor to bracket the level with, so a level above every ISO
        // draws no step.
        if (dcg_level <= 100 || j + 1 >= count)
            continue;
        const int here = res.iso_value[j];
        const int next = res.iso_value[j + 1];
        // The level is itself a measured ISO: only the lower side of the step is added, since the
        // next turn adds the measured point as the upper side. ISOs 400 and 800 with level 800
        // give points at 400, 799 and 800.
        if (next == dcg_level) {
            res.plot_points.emplace_back(dcg_level - 1, k_under(dcg_level - 1));
        } else if (here < dcg_level && dcg_level < next) {
            // The level lies between two ISOs, so both sides of the step come from the curves.
            // ISOs 400 and 800 with level 600 give points at 400, 599, 600 and 800.
            res.plot_points.emplace_back(dcg_level - 1, k_under(dcg_level - 1));
            res.plot_points.emplace_back(dcg_level, k_over(dcg_level));
        }
    }
    printf("Plot points are: \n");
    for (const auto &point : res.plot_points)
        printf("%d %g\n", point.first, point.second);
}

// Lists the configured ISOs again and adds the extended ones with noise lines scaled from their
// predecessors. It works on the fitted result, so the added lines have no part in the curves.
void CompleteIsoList(const nr_calibration &cfg, nr_calibration_res &res, int base_iso)
{
    for (int i = 0; i < NR_MAX_ISO; ++i) {
        res.iso_value[i] = cfg.iso_info[i].iso;
        if (i < 1 || !nrcalib::ExtendsRecord(cfg.iso_ext_enable != 0, res.iso_value[i - 1], cfg.iso_info[i].iso, base_iso))
            continue;
        // The predecessor may be an extended record itself, so the extension chains from one
        // record to the next and the loop has to run upwards.
        const int previous = res.iso_value[i - 1];
        res.iso_value[i] = nrcalib::ExtendedIso(previous, cfg.iso_info[i].iso);
        double k = 0, b = 0;
        nrcalib::ScaleLine(res.kb[i - 1].kb[0].k, res.kb[i - 1].kb[0].b, res.iso_value[i], previous, k, b);
        res.kb[i].kb[0].k = k;
        res.kb[i].kb[0].b = b;
    }
    // Extension can raise the count above the configured one; entries left at 0 do not count.
    res.iso_num = static_cast<int>(std::count_if(std::begin(res.iso_value), std::end(res.iso_value),
                                                 [](int iso) { return iso > 0; }));
}

/* The first input of a conversion that no curve can come from, as a text naming the field; empty
 * when there is none. */
std::string ConversionFault(const nr_calibration_convin &in)
{
    char text[128];
    if (in.again_max < 1 || in.again_max > nrcalib::kMaxAgain) {
        snprintf(text, sizeof(text), "again_max %d is outside 1..%d", in.again_max, nrcalib::kMaxAgain);
        return text;
    }
    // This bound comes before the copy and the loop below, which read iso_num entries of the
    // input's arrays.
    if (in.iso_num < 2 || in.iso_num > NR_MAX_ISO) {
        snprintf(text, sizeof(text), "iso_num %d is outside 2..%d", in.iso_num, NR_MAX_ISO);
        return text;
    }
    if (!nrcalib::DcgInRange(in.dcg_level)) {
        snprintf(text, sizeof(text), "dcg_level %d is outside 0..%d", in.dcg_level, nrcalib::kMaxIso);
        return text;
    }
    const std::string isoFault =
        nrcalib::IsoFault("iso_value", std::vector<int>(in.iso_value, in.iso_value + in.iso_num));
    if (!isoFault.empty())
        return isoFault;
    for (int j = 0; j < in.iso_num; ++j) {
        const double k = in.kb[j].kb[0].k;
        const double b = in.kb[j].kb[0].b;
        if (!std::isfinite(k) || !std::isfinite(b)) {
            snprintf(text, sizeof(text), "kb[%d] k=%g, b=%g is not finite", j, k, b);
            return text;
        }
        if (!nrcalib::NoiseLine(k, b)) {
            snprintf(text, sizeof(text), "kb[%d] k=%g, b=%g is no noise line (k %g to %g, b 0 to %g)", j, k, b,
                     nrcalib::kLowestSlope, nrcalib::kHighestSlope, nrcalib::kHighestVariance);
            return text;
        }
        // ISOs must rise strictly, the first from above 0: 100, 200, 200 is refused at index 2 at
        // the latest. NrCalib_conv relies on this order when it stops at the first ISO above its
        // limit.
        if (in.iso_value[j] < 1 || (j > 0 && in.iso_value[j] <= in.iso_value[j - 1])) {
            snprintf(text, sizeof(text), "iso_value[%d] %d is not above %d", j, in.iso_value[j],
                     j > 0 ? in.iso_value[j - 1] : 0);
            return text;
        }
    }
    return std::string();
}

/* The first ISO whose measurement failed, with its code. */
struct IsoFailure {
    // 0 means that no record failed; iso_idx is an index only when the code is not 0.
    int code = 0;
    int iso_idx = -1;
};

/* The ISO walk before anything is measured: the result's ISO of every record walked and
 * whether the record is measured (else it is extended from its predecessor). */
struct WalkPlan {
    // The records walked are the leading ones, 0 to walked - 1. Record 0 is never an extended one,
    // so an extended record has a predecessor.
    int walked = 0;
    bool measured[NR_MAX_ISO] = {};
};

// Needs res.iso_num set beforehand, because that count ends the measured records, and a known base
// ISO, because the extension depends on it.
WalkPlan PlanWalk(const nr_calibration &cfg, nr_calibration_res &res, int base_iso)
{
    WalkPlan plan;
    for (int i = 0; i < NR_MAX_ISO; ++i) {
        const int configured = cfg.iso_info[i].iso;
        res.iso_value[i] = configured;
        const int previous = i >= 1 ? res.iso_value[i - 1] : 0;
        // Extension is tested before the count, so records past the configured ones can still join
        // the walk. The test uses the predecessor's ISO from the result, which may be an extended
        // one.
        if (i >= 1 && nrcalib::ExtendsRecord(cfg.iso_ext_enable != 0, previous, configured, base_iso)) {
            res.iso_value[i] = nrcalib::ExtendedIso(previous, configured);
        } else if (i >= res.iso_num) {
            // The first record that is neither extended nor within the count ends the walk, even
            // if a later one could be extended.
            break;
        } else {
            plan.measured[i] = true;
        }
        plan.walked = i + 1;
    }
    return plan;
}

/* A measured record must name the positive ISO its RAW files were captured at; 3 (after its
 * message) when one does not, -1 when the message cannot be formatted. */
int CheckMeasuredIsos(const nr_calibration &cfg, const WalkPlan &plan, nr_calibration_res *res)
{
    for (int i = 0; i < plan.walked; ++i) {
        // An extended record gets its ISO from its predecessor, so its configured ISO may be 0.
        if (!plan.measured[i] || cfg.iso_info[i].iso > 0)
            continue;
        if (AppendMsg(res, "%sISO=%d of record %d: the ISO of a captured RAW must be larger than zero!!\n",
                      cfg.iso_info[i].iso, i) != 0) {
            printf("%s : snprintf_s error!! ret = %d \n", "nr_calib_main_call2_raw_wrap0", -1);
            return -1;
        }
        return 3;
    }
    return 0;
}

// Fills tmp_result record by record in rising order, since an extended record is scaled from the
// line just before it. It needs the ISOs PlanWalk wrote into the result.
IsoFailure MeasureIsos(nr_calibration *nr_calib, nr_calibration_res *nr_calib_res, calib_tmp_result *tmp_result,
                       int base_iso, const WalkPlan &plan)
{
    IsoFailure failure;
    iso_num_cur.store(0, std::memory_order_relaxed);
    for (int i = 0; i < plan.walked; ++i) {
        if (plan.measured[i]) {
            printf("Entering nr_calib_main_call2_raw ...\n");
            const int code = nr_calib_main_call2_raw(nr_calib, i, tmp_result, base_iso, nr_calib_res);
            // The walk goes on after a failure, but only the first one is kept: failures at
            // records 2 and 4 are returned as record 2 with its code.
            if (code != 0 && failure.code == 0)
                failure = {code, i};
        } else {
            double k = 0, b = 0;
            nrcalib::ScaleLine(tmp_result[i - 1].kb[0].k, tmp_result[i - 1].kb[0].b, nr_calib_res->iso_value[i],
                               nr_calib_res->iso_value[i - 1], k, b);
            nrcalib::SetLine(tmp_result[i], k, b);
        }
        // A failed record counts as finished as well, so the progress reaches plan.walked in every
        // walk.
        iso_num_cur.store(i + 1, std::memory_order_relaxed);
    }
    return failure;
}

/* The reason of a failed ISO measurement into the result, naming the RAW file that could not
 * be read or holds samples beyond the bit depth; the failure's code, or -1 when the message
 * cannot be formatted. */
int ReportFailedIso(const nr_calibration &cfg, const IsoFailure &failure, nr_calibration_res *res)
{
    const nr_iso_info &info = cfg.iso_info[failure.iso_idx];
    const char *role = nullptr;
    const char *path = nullptr;
    int value = 0;
    int ret = 0;
    const std::string fault = nrcalib::RecordFault(cfg, failure.iso_idx);
    if (!fault.empty())
        ret = AppendMsg(res, "%sISO=%d: %s!!\n", info.iso, fault.c_str());
    else if (nrcalib::UnreadableRaw(cfg, failure.iso_idx, role, path))
        ret = AppendMsg(res, "%sISO=%d: the %s RAW %s cannot be opened or holds fewer than %d frames!!\n", info.iso,
                        role, path, info.frame_num);
    else if (nrcalib::SampleAboveDepth(cfg, failure.iso_idx, role, path, value))
        ret = AppendMsg(res, "%sISO=%d: the %s RAW %s holds the sample %d, above the %d-bit range!!\n", info.iso,
                        role, path, value, cfg.bit_depth);
    else
        ret = AppendMsg(res, "%sISO=%d: the measurement failed with code %d!!\n", info.iso, failure.code);
    if (ret != 0) {
        printf("%s : snprintf_s error!! ret = %d \n", "nr_calib_main_call2_raw_wrap0", -1);
        return -1;
    }
    return failure.code;
}

/* The result cannot serve when a noise line of a result record is not finite or has a slope
 * k <= 0 or an intercept b < 0, or a curve coefficient is not finite: 2 after the message
 * naming the record, -1 when the message cannot be formatted. */
int CheckResult(nr_calibration_res *out)
{
    const nr_calibration_res &res = *out;
    int bad = -1;
    // After CompleteIsoList the count takes in the extended records, so their scaled lines are
    // checked too.
    const int count = std::min(res.iso_num, NR_MAX_ISO);
    for (int j = 0; j < count && bad < 0; ++j) {
        const double k = res.kb[j].kb[0].k;
        const double b = res.kb[j].kb[0].b;
        // A slope of 0 is refused while an intercept of 0 is accepted. The comparisons alone would
        // let a NaN pass, hence isfinite.
        if (!std::isfinite(k) || !std::isfinite(b) || k <= 0 || b < 0)
            bad = j;
    }
    int ret = 0;
    if (bad >= 0)
        ret = AppendMsg(out, "%sISO=%d: the noise line k=%g, b=%g cannot be right!!\n", res.iso_value[bad],
                        res.kb[bad].kb[0].k, res.kb[bad].kb[0].b);
    else if (!std::all_of(std::begin(res.coef_calib), std::end(res.coef_calib), [](double v) { return std::isfinite(v); }))
        ret = AppendMsg(out, "%sThe noise curves cannot be fitted: a coefficient is not finite!!\n");
    else
        return 0;
    if (ret != 0) {
        printf("%s : snprintf_s error!! ret = %d \n", "nr_calib_main_call2_raw_wrap0", -1);
        return -1;
    }
    return 2;
}

void PrintInts(const int *values, int count)
{
    for (int i = 0; i < count; ++i)
        printf("%d ", values[i]);
    printf("\n");
}

} // namespace

extern "C" int NRCalib_Version(char *version)
{
    if (version == nullptr)
        return 3;
    // strcpy_s is told 128 bytes whatever the caller passes, so the buffer must really have that
    // size although the text needs only 7.
    if (strcpy_s(version, 128, kVersion) != EOK)
        return -1;
    return 0;
}

// Keeps the last walk's count until the next walk sets it to 0; a run refused before measuring
// leaves it unchanged.
int GetNRCurIsoNum()
{
    return iso_num_cur.load(std::memory_order_relaxed);
}

// The walk on its own, for a caller that has the base ISO and has set the result's iso_num.
void cacl_tmp_result(nr_calibration *nr_calib, nr_calibration_res *nr_calib_res, calib_tmp_result *tmp_result,
                     int base_iso)
{
    if (nr_calib == nullptr || nr_calib_res == nullptr || tmp_result == nullptr)
        return;
    // Its failure goes into the result's message: the walk has no code of its own.
    const int records = std::clamp(nr_calib->iso_num, 0, NR_MAX_ISO);
    // PlanWalk measures records up to this count, so it may not exceed the configured ones: 5
    // configured records and a result count of 6 are refused.
    if (nr_calib_res->iso_num < 0 || nr_calib_res->iso_num > records) {
        if (AppendMsg(nr_calib_res, "%scacl_tmp_result: iso_num %d of the result is outside 0..%d, the configuration's "
                                    "records!!\n", nr_calib_res->iso_num, records) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", "cacl_tmp_result", -1);
        return;
    }
    const IsoFailure failure =
        MeasureIsos(nr_calib, nr_calib_res, tmp_result, base_iso, PlanWalk(*nr_calib, *nr_calib_res, base_iso));
    if (failure.code != 0)
        ReportFailedIso(*nr_calib, failure, nr_calib_res);
}

// Uses iso_num as an array bound without testing it, so the configuration must have passed
// nr_calib_checkcalibparm, as it has when called from NrCalibMainCall2Raw_wrap.
int nr_calib_main_call2_raw_wrap0(nr_calibration *nr_calib, nr_calibration_res *nr_calib_res)
{
    if (nr_calib == nullptr || nr_calib_res == nullptr)
        return 3;
    // The curves of b over ISO are fitted from each ISO's intercept, which only the line with one gives.
    if (nr_calib->fit_degree != 1) {
        if (AppendMsg(nr_calib_res, "%sfit_degree %d: the noise curves need each ISO's intercept b, which only the "
                                    "line with an intercept (fit_degree 1) gives!!\n", nr_calib->fit_degree) != 0) {
            printf("%s : snprintf_s error!! ret = %d \n", "nr_calib_main_call2_raw_wrap0", -1);
            return -1;
        }
        return 3;
    }
    // The lines start at 0 because fit_kb reads a record's b before it writes the record and
    // refuses one that is no variance.
    calib_tmp_result table[NR_MAX_ISO];
    for (calib_tmp_result &record : table)
        nrcalib::SetLine(record, 0.0, 0.0);
    std::vector<double> iso_list, k_list, b_list;
    nr_calib_res->coef_num = 12;
    // PlanWalk reads this count, so it is set before the walk is planned.
    nr_calib_res->iso_num = nr_calib->iso_num;

    printf("The input isos are: ");
    for (int i = 0; i < nr_calib->iso_num; ++i)
        printf("%d ", nr_calib->iso_info[i].iso);
    printf("\n");
    // This changes the caller's configuration: ISOs left past iso_num would otherwise be taken up
    // by PlanWalk and CompleteIsoList, which go through all NR_MAX_ISO entries.
    for (int i = nr_calib->iso_num; i < NR_MAX_ISO; ++i)
        nr_calib->iso_info[i].iso = 0;
    std::fill(std::begin(nr_calib_res->iso_value), std::end(nr_calib_res->iso_value), 0);

    printf("Entering get_base_iso ...\n");
    int base_iso = 0;
    // Without a base ISO there is no fit limit: its refusal (a gain or ISO out of range) ends the run.
    const int base_ret = get_base_iso(nr_calib, nr_calib_res, base_iso);
    if (base_ret != 0)
        return base_ret;
    printf("base iso is: %d\n", base_iso);
    if (WarnIllegalDcg(nr_calib_res, nr_calib->dcg_level, base_iso, "nr_calib_main_call2_raw_wrap0") != 0)
        return -1;

    const WalkPlan plan = PlanWalk(*nr_calib, *nr_calib_res, base_iso);
    const int iso_ret = CheckMeasuredIsos(*nr_calib, plan, nr_calib_res);
    if (iso_ret != 0)
        return iso_ret;
    printf("Entering cacl_tmp_result ...\n");
    const IsoFailure failure = MeasureIsos(nr_calib, nr_calib_res, table, base_iso, plan);
    if (failure.code != 0)
        return ReportFailedIso(*nr_calib, failure, nr_calib_res);

    printf("nr_calib_res->iso_value is: ");
    // The fit gets the configured records with their configured ISOs. Records the walk added past
    // that count stay out of it and return in CompleteIsoList.
    for (int j = 0; j < nr_calib->iso_num; ++j) {
        nr_calib_res->iso_value[j] = nr_calib->iso_info[j].iso;
        nr_calib_res->kb[j].kb[0] = table[j].kb[0];
        iso_list.push_back(nr_calib->iso_info[j].iso);
        k_list.push_back(table[j].kb[0].k);
        b_list.push_back(table[j].kb[0].b);
        printf("%d ", nr_calib->iso_info[j].iso);
    }
    printf("\n");

    printf("Entering cacl_k_b ...\n");
    const int ret = cacl_k_b(nr_calib->iso_num, k_list, b_list, iso_list, FitLimit(base_iso), nr_calib->dcg_level, table,
                             nr_calib_res);
    if (ret != 0)
        return ret;

    printf("iso_num is:%d\n", nr_calib_res->iso_num);
    printf("nr_calib_res->iso_value is: ");
    PrintInts(nr_calib_res->iso_value, nr_calib_res->iso_num);
    printf("%d\n", nr_calib->dcg_level);

    // The chart needs the fitted coefficients but not the extended records, so it is built after
    // cacl_k_b and before CompleteIsoList raises iso_num.
    BuildPlotPoints(*nr_calib_res, nr_calib->dcg_level);
    CompleteIsoList(*nr_calib, *nr_calib_res, base_iso);
    printf("nr_calib->iso_num = %d\n", nr_calib->iso_num);
    printf("nr_calib_res->iso_num = %d\n", nr_calib_res->iso_num);
    return CheckResult(nr_calib_res);
}

int NrCalibMainCall2Raw_wrap(nr_calibration *nr_calib, nr_calibration_res *nr_calib_res)
{
    if (nr_calib == nullptr || nr_calib_res == nullptr)
        return 3;
    // The reset comes before the check, which is given the result too: the other way round it
    // would wipe what the check reports there.
    ResetResult(*nr_calib_res);
    const int ret = nr_calib_checkcalibparm(nr_calib, nr_calib_res);
    if (ret != 0)
        return ret;
    return nr_calib_main_call2_raw_wrap0(nr_calib, nr_calib_res);
}

// Fits curves from noise lines the caller supplies. It also fills empty entries of
// conv_in->iso_value, so the input is not left as given; conv_out is written only on success.
int NrCalib_conv(nr_calibration_convin *conv_in, nr_calibration_convout *conv_out)
{
    if (conv_in == nullptr || conv_out == nullptr)
        return 3;
    nr_calibration_res local;
    ResetResult(local);
    calib_tmp_result table[NR_MAX_ISO];
    for (calib_tmp_result &record : table)
        nrcalib::SetLine(record, 0.0, 0.0);

    const std::string fault = ConversionFault(*conv_in);
    if (!fault.empty()) {
        // The conversion has no message channel of its own: its reasons go to the output.
        printf("NrCalib_conv: input error: %s!!\n", fault.c_str());
        return 3;
    }
    const int limit = nrcalib::IsoAtMaxGain(conv_in->again_max);
    const int count = std::min(conv_in->iso_num, NR_MAX_ISO);
    int n = 0;
    int base_iso = 0;
    // Takes the leading ISOs up to the one reached at the largest analogue gain, the last of them
    // being the base ISO. ISOs 100, 200, 400, 800 with a limit of 400 give n = 3 and base_iso =
    // 400.
    while (n < count && conv_in->iso_value[n] <= limit) {
        base_iso = conv_in->iso_value[n];
        ++n;
    }
    if (n == 0) {
        printf("NrCalib_conv: input error: again_max %d gives the ISO %d at the largest analogue gain, below "
               "iso_value[0] %d!!\n", conv_in->again_max, limit, conv_in->iso_value[0]);
        return 3;
    }
    printf("iso_num is: %d\n", n);
    printf("base_iso is: %d\n", base_iso);
    if (WarnIllegalDcg(&local, conv_in->dcg_level, base_iso, "NrCalib_conv") != 0)
        return -1;

    std::vector<double> iso_list, k_list, b_list;
    printf("iso, k, b are: \n");
    for (int j = 0; j < n; ++j) {
        iso_list.push_back(conv_in->iso_value[j]);
        k_list.push_back(conv_in->kb[j].kb[0].k);
        b_list.push_back(conv_in->kb[j].kb[0].b);
        printf("%d %g %g\n", conv_in->iso_value[j], conv_in->kb[j].kb[0].k, conv_in->kb[j].kb[0].b);
    }
    const int ret = cacl_k_b(n, k_list, b_list, iso_list, base_iso, conv_in->dcg_level, table, &local);

    // Continues the caller's list by doubling from the base ISO on, keeping entries above 0. With
    // base 6400 followed by zeros it becomes 12800, 25600, 51200, 102400, 204800 as far as the
    // array goes; 204800 is past 153600, so the rest stays 0. This happens even when the fit has
    // failed.
    for (int i = 1; i < NR_MAX_ISO; ++i) {
        const int previous = conv_in->iso_value[i - 1];
        if ((conv_in->iso_value[i] > base_iso || base_iso <= previous) && previous <= 153600 &&
            conv_in->iso_value[i] <= 0)
            conv_in->iso_value[i] = 2 * previous;
    }
    if (ret != 0) {
        // The conversion has no message channel of its own: the fitting's reasons go to the output.
        printf("%s", local.msg);
        return ret;
    }
    if (!std::all_of(local.coef_calib, local.coef_calib + 12, [](double v) { return std::isfinite(v); })) {
        printf("NrCalib_conv: the noise curves cannot be fitted: a coefficient is not finite!!\n");
        return 2;
    }
    // Nothing is copied before all checks have passed, so a failed conversion leaves the caller's
    // earlier coefficients in place.
    std::copy(local.coef_calib, local.coef_calib + 12, conv_out->coef_calib);
    conv_out->coef_num = 11;
    return 0;
}
