/*
 * Turns noise lines measured per ISO (slope k, intercept b) into curves over ISO: a straight line
 * for k and a parabola for b. cacl_k_b drives the work: it splits the levels at the DCG ISO,
 * checks each group with abnorm_iso, fits it and writes the result into coef_calib. The fits
 * return coefficients in ascending powers, and StoreCurves turns them into the descending order of
 * coef_calib. Slot 0 holds the DCG ISO, 1..5 the curves from DCG up, 6..10 those below it and 11
 * the fit limit. Results are 0 for success, 2 for data that cannot be fitted, 3 for bad arguments
 * and -1 when a message cannot be appended.
 */
#include "nr_internal.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using nrcalib::AppendMsg;

namespace {

// Serves as the smallest y that gets a weight, the smallest singular value that is inverted and
// the smallest yc that can anchor a fit.
constexpr double kTiny = 1e-8;

/* W X of the relative-error fits: rows w_i [1, x_i, x_i^2 ...] with w_i = 1 / y_i (0 for y_i <= 1e-8). */
Eigen::MatrixXd WeightedDesign(const std::vector<double> &x, const std::vector<double> &y, int terms)
{
    // The shorter vector sets the number of rows, so surplus values at the end of the longer one
    // are ignored.
    const size_t n = std::min(x.size(), y.size());
    Eigen::MatrixXd m(static_cast<Eigen::Index>(n), terms);
    for (size_t i = 0; i < n; ++i) {
        // Dividing a row by y turns its target into 1, so the fit minimises relative errors and
        // small values count as much as large ones. For x = 200, y = 4 and three terms the row is
        // 0.25, 50, 10000. A weight of 0 gives a row of zeros, which has no influence on the
        // coefficients.
        const double w = y[i] > kTiny ? 1.0 / y[i] : 0.0;
        double p = 1.0;
        for (int t = 0; t < terms; ++t) {
            m(static_cast<Eigen::Index>(i), t) = w * p;
            p *= x[i];
        }
    }
    return m;
}

/* Unconstrained fit: c = pinv(W X) 1, the pseudo-inverse dropping singular values <= 1e-8. */
bool AllFinite(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

void RelativeFit(const std::vector<double> &x, const std::vector<double> &y, int terms, std::vector<double> &out)
{
    out.clear();
    // This has to come before the design matrix: a NaN in y fails the comparison with kTiny there
    // and would drop out with weight 0 instead of making the result NaN.
    if (!AllFinite(x) || !AllFinite(y)) { // no fit through points that are no numbers
        out.assign(static_cast<size_t>(terms), std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const Eigen::MatrixXd m = WeightedDesign(x, y, terms);
    // Without rows the coefficients stay 0; the SVD is not run on an empty matrix.
    Eigen::VectorXd c = Eigen::VectorXd::Zero(terms);
    if (m.rows() > 0) {
        Eigen::JacobiSVD<Eigen::MatrixXd, Eigen::ColPivHouseholderQRPreconditioner> svd(
            m, Eigen::ComputeThinU | Eigen::ComputeThinV);
        const Eigen::VectorXd &s = svd.singularValues();
        // Directions with a negligible singular value get factor 0 instead of a huge one. With
        // fewer points than terms, or repeated x values, this picks the solution of smallest norm
        // among the equally good ones.
        Eigen::VectorXd inv = Eigen::VectorXd::Zero(s.size());
        for (Eigen::Index i = 0; i < s.size(); ++i)
            inv(i) = s(i) > kTiny ? 1.0 / s(i) : 0.0;
        c = svd.matrixV() * inv.asDiagonal() * svd.matrixU().transpose() * Eigen::VectorXd::Ones(m.rows());
    }
    for (int t = 0; t < terms; ++t)
        out.push_back(c(t));
}

/* Fit through (xc, yc): the KKT system [[2 M'M, g'], [g, 0]] [c; l] = [2 M'1; 1] with the
 * constraint row g = [1, xc, xc^2 ...] / yc, solved by a pivoting LDLT. A constraint point
 * with yc <= 1e-8 gives no constraint; the system is then singular and the result NaN, as for a
 * constraint point that is no number. */
template <int Terms>
void ConstrainedFit(const std::vector<double> &x, const std::vector<double> &y, double xc, double yc,
                    std::vector<double> &out)
{
    out.clear();
    // The negated comparison also catches a NaN yc, which a plain yc <= kTiny would let through.
    if (!(yc > kTiny) || !std::isfinite(yc) || !std::isfinite(xc)) {
        out.assign(Terms, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const Eigen::MatrixXd m = WeightedDesign(x, y, Terms);
    Eigen::Matrix<double, Terms + 1, Terms + 1> a = Eigen::Matrix<double, Terms + 1, Terms + 1>::Zero();
    Eigen::Matrix<double, Terms + 1, 1> rhs = Eigen::Matrix<double, Terms + 1, 1>::Zero();
    a.template topLeftCorner<Terms, Terms>() = 2.0 * m.transpose() * m;
    rhs.template head<Terms>() = 2.0 * m.transpose() * Eigen::VectorXd::Ones(m.rows());
    // The constraint is divided by yc like the data rows, so its right side is 1: the sum of c_t *
    // xc^t / yc equals 1 exactly when the curve takes the value yc at xc. It fills the last row
    // and the last column alike, because LDLT needs a symmetric matrix.
    double p = 1.0;
    for (int t = 0; t < Terms; ++t) {
        a(Terms, t) = a(t, Terms) = p / yc;
        p *= xc;
    }
    rhs(Terms) = 1.0;
    const Eigen::Matrix<double, Terms + 1, 1> sol = a.ldlt().solve(rhs);
    // The last element of the solution is the Lagrange multiplier and is left out.
    for (int t = 0; t < Terms; ++t)
        out.push_back(sol(t));
}

// Reads two coefficients without a size check; a third one, as m_c_fit2 returns for a single
// point, is ignored.
double LineAt(const std::vector<double> &c, double x)
{
    return c[0] + c[1] * x;
}

double ParabolaAt(const std::vector<double> &c, double x)
{
    return c[0] + c[1] * x + c[2] * x * x;
}

/* Smallest value of a curve at ISO 100 .. 6300 in steps of 100. */
template <typename Curve>
double MinOverIso(const std::vector<double> &c, Curve curve)
{
    // std::min keeps its first argument when the second is NaN, so a curve with NaN coefficients
    // yields infinity here. Callers testing for a value below 0 then leave it alone, and the NaN
    // is caught by the last loop of cacl_k_b.
    double lowest = std::numeric_limits<double>::infinity();
    for (int j = 1; j <= 63; ++j)
        lowest = std::min(lowest, curve(c, 100.0 * j));
    return lowest;
}

void TraceGroup(const char *title, const std::vector<double> &iso, const std::vector<double> &k,
                const std::vector<double> &b)
{
    printf("%s\n", title);
    print_vector(iso);
    print_vector(k);
    print_vector(b);
}

/* Writes (k c1, k c0, b c2, b c1, b c0) from index `first` on. */
void StoreCurves(double *coef, int first, const std::vector<double> &k_coef, const std::vector<double> &b_coef)
{
    coef[first] = k_coef[1];
    coef[first + 1] = k_coef[0];
    coef[first + 2] = b_coef.size() > 2 ? b_coef[2] : 0.0;
    coef[first + 3] = b_coef[1];
    coef[first + 4] = b_coef[0];
}

// The warning does not stop the fit, and a failure to append it is only printed. The format takes
// the earlier message as %s first and then the count as %d.
void WarnFew(nr_calibration_res *res, const char *format, size_t count)
{
    if (count <= 2 && AppendMsg(res, format, static_cast<int>(count)) != 0)
        printf("%s : snprintf_s error!! ret = %d \n", "cacl_k_b", -1);
}

int FitFailed()
{
    printf("Fitting exits unmormally!\n");
    return 2;
}

} // namespace

// Finds the highest configured ISO that analogue gain alone can reach. base_iso is in and out: it
// keeps the caller's value when the first record already lies above the limit, and the warning
// below then compares that value.
int get_base_iso(const nr_calibration *nr_calib, nr_calibration_res *nr_calib_res, int &base_iso)
{
    if (nr_calib == nullptr || nr_calib_res == nullptr)
        return 3;
    if (nr_calib->again_max < 1 || nr_calib->again_max > nrcalib::kMaxAgain) {
        if (AppendMsg(nr_calib_res, "%sagain_max %d is outside 1..%d.\n", nr_calib->again_max, nrcalib::kMaxAgain) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", "get_base_iso", -1);
        return 3;
    }
    // iso_num has to be checked before the loops below use it to index iso_info.
    if (nr_calib_res->iso_num < 1 || nr_calib_res->iso_num > NR_MAX_ISO) {
        if (AppendMsg(nr_calib_res, "%siso_num %d is outside 1..%d.\n", nr_calib_res->iso_num, NR_MAX_ISO) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", "get_base_iso", -1);
        return 3;
    }
    std::vector<int> isos;
    for (int i = 0; i < std::min(nr_calib_res->iso_num, NR_MAX_ISO); ++i)
        isos.push_back(nr_calib->iso_info[i].iso);
    const std::string isoFault = nrcalib::IsoFault("iso_info", isos);
    if (!isoFault.empty()) {
        if (AppendMsg(nr_calib_res, "%s%s.\n", isoFault.c_str()) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", "get_base_iso", -1);
        return 3;
    }
    // again_max was bounded above, so the result fits an int. An again_max of 16384 gives ISO
    // 1600.
    const int limit = nrcalib::IsoAtMaxGain(nr_calib->again_max);
    const int count = std::min(nr_calib_res->iso_num, NR_MAX_ISO);
    // The 1 added to the limit makes up for the truncation in IsoAtMaxGain: again_max 16000 gives
    // 1562.5, cut to 1562, and a record at ISO 1563 still counts. The walk stops at the first
    // record above the limit, so the records have to be in ascending order. With a limit of 1600
    // and records 100, 400, 1600, 3200 the result is 1600.
    if (count >= 1 && nr_calib->iso_info[0].iso <= limit + 1) {
        for (int i = 0; i < count && nr_calib->iso_info[i].iso <= limit + 1; ++i)
            base_iso = nr_calib->iso_info[i].iso;
    }
    // This is a hint and not a failure: base_iso stays usable and the result is 0 unless the
    // message cannot be appended.
    if (base_iso < limit &&
        AppendMsg(nr_calib_res,
                  "%sCurrently use raw data at iso %d as the AGgain max raw data. Please capture raw data at iso %d.\n",
                  base_iso, limit) != 0) {
        printf("%s : snprintf_s error!! ret = %d \n", "get_base_iso", -1);
        return -1;
    }
    return 0;
}

void print_vector(const std::vector<double> &values)
{
    for (double v : values)
        printf("%g ", v);
    printf("\n");
}

void m_fit2(const std::vector<double> &x, const std::vector<double> &y, std::vector<double> &out)
{
    RelativeFit(x, y, 2, out);
}

void m_fit3(const std::vector<double> &x, const std::vector<double> &y, std::vector<double> &out)
{
    RelativeFit(x, y, 3, out);
}

// Fits a line that passes exactly through (xc, yc), with out as c0, c1. One point leaves the slope
// open, so the result is the constant yc, padded to three values; xc plays no part then.
void m_c_fit2(const std::vector<double> &x, const std::vector<double> &y, double xc, double yc,
              std::vector<double> &out)
{
    if (std::min(x.size(), y.size()) == 1) {
        out = {yc, 0.0, 0.0};
        return;
    }
    ConstrainedFit<2>(x, y, xc, yc, out);
}

void m_c_fit3(const std::vector<double> &x, const std::vector<double> &y, double xc, double yc,
              std::vector<double> &out)
{
    // Two points cannot fix a parabola, so a line is fitted and its quadratic term set to 0. The
    // resize brings both result shapes of m_c_fit2, two or three values, to the same length before
    // the 0 is appended.
    if (std::min(x.size(), y.size()) <= 2) {
        m_c_fit2(x, y, xc, yc, out);
        out.resize(2);
        out.push_back(0.0);
        return;
    }
    ConstrainedFit<3>(x, y, xc, yc, out);
}

// Checks the levels in the order given, and the first finding ends the check. An unusable line
// gives 2 and stops the calibration, while a noise level that does not rise with ISO gives a
// warning and 0, so the fit goes on.
int abnorm_iso(nr_calibration_res *nr_calib_res, calib_tmp_result * /*tmp_result*/, const std::vector<double> &k,
               const std::vector<double> &b, const std::vector<double> &iso)
{
    const size_t n = std::min({iso.size(), k.size(), b.size()});
    for (size_t i = 0; i < n; ++i) {
        // NoiseLine accepts b = 0, hence the extra test; written with a negation, it turns NaN
        // away too.
        if (!nrcalib::NoiseLine(k[i], b[i]) || !(b[i] > 0)) {
            if (AppendMsg(nr_calib_res,
                          "%sISO=%d, dark RAW may be too bright. Please capture darker Dark RAW.\n Black level may be "
                          "too small, Please check BLC setting or Black RAW.\n",
                          static_cast<int>(iso[i])) != 0)
                return -1;
            return 2;
        }
        // The product is positive only if the noise and the ISO change in the same direction, so a
        // descending list passes as well. From ISO 100 to 200 with k going from 0.02 to 0.01 it is
        // 0.01 * -100 = -1, which warns. Equal k, b or ISO values give 0 and warn too.
        if (i >= 1 && ((k[i - 1] - k[i]) * (iso[i - 1] - iso[i]) <= 0 || (b[i - 1] - b[i]) * (iso[i - 1] - iso[i]) <= 0)) {
            if (AppendMsg(nr_calib_res,
                          "%sWarning: Noise level at ISO %d is decreased compared to that at ISO %d. Please set "
                          "DCG(Dual Conversion Gain) or check the data first.\n",
                          static_cast<int>(iso[i]), static_cast<int>(iso[i - 1])) != 0)
                return -1;
            return 0;
        }
    }
    return 0;
}

namespace {

/* The fault that keeps the minimum correction from running, as a message; empty when there is none. */
std::string MinCorrectionFault(const std::vector<double> &k, const std::vector<double> &b,
                               const std::vector<double> &iso, const std::vector<double> &k_coef,
                               const std::vector<double> &b_coef)
{
    const auto finite = [](const std::vector<double> &v) {
        return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
    };
    // The sizes matter because LineAt and ParabolaAt index the coefficients directly.
    if (k_coef.size() < 2 || b_coef.size() < 3 || !finite(k_coef) || !finite(b_coef))
        return "the k_coef line (2 values) or the b_coef parabola (3 values) is missing or not finite";
    const size_t n = std::min({iso.size(), k.size(), b.size()});
    for (size_t i = 0; i < n; ++i) {
        if (!nrcalib::IsoInRange(iso[i]) || !nrcalib::NoiseLine(k[i], b[i])) {
            char text[160];
            snprintf(text, sizeof text, "the noise line k=%g, b=%g at ISO %g is outside k %g..%g, b 0..%g, ISO 1..%d",
                     k[i], b[i], iso[i], nrcalib::kLowestSlope, nrcalib::kHighestSlope, nrcalib::kHighestVariance,
                     nrcalib::kMaxIso);
            return text;
        }
    }
    return {};
}

} // namespace

// Repairs the curves below DCG when they turn negative on the ISO grid. It first refits through
// the first level, and if that still dips below 0 it raises the constant term. k_coef and b_coef
// are updated in place, and only slots 6..10 of coef_calib are written, so it has to run after
// StoreCurves has filled them.
void cacl_k_b_iso_min(nr_calibration_res *nr_calib_res, const std::vector<double> &k, const std::vector<double> &b,
                      const std::vector<double> &iso, std::vector<double> &k_coef, std::vector<double> &b_coef)
{
    if (nr_calib_res == nullptr || iso.empty() || k.empty() || b.empty())
        return;
    // No result code to fail with: a fault leaves the curves and coef_calib as they are, with a message.
    const std::string fault = MinCorrectionFault(k, b, iso, k_coef, b_coef);
    if (!fault.empty()) {
        if (AppendMsg(nr_calib_res, "%scacl_k_b_iso_min: %s; the curves are kept.\n", fault.c_str()) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", "cacl_k_b_iso_min", -1);
        return;
    }
    if (MinOverIso(k_coef, LineAt) < 0) {
        m_c_fit2(iso, k, iso[0], k[0], k_coef);
        const double lowest = MinOverIso(k_coef, LineAt);
        // Subtracting the negative minimum lifts the whole line until its lowest grid value is 0.
        // With c0 = -0.05 and c1 = 0.0002 the minimum is -0.03 at ISO 100; c0 becomes -0.02 and
        // the line gives 0 there.
        if (lowest < 0)
            k_coef[0] -= lowest;
        nr_calib_res->coef_calib[6] = k_coef[1];
        nr_calib_res->coef_calib[7] = k_coef[0];
    }
    if (MinOverIso(b_coef, ParabolaAt) < 0) {
        m_c_fit3(iso, b, iso[0], b[0], b_coef);
        const double lowest = MinOverIso(b_coef, ParabolaAt);
        if (lowest < 0)
            b_coef[0] -= lowest;
        nr_calib_res->coef_calib[8] = b_coef[2];
        nr_calib_res->coef_calib[9] = b_coef[1];
        nr_calib_res->coef_calib[10] = b_coef[0];
    }
}

int cacl_k_b(int n, const std::vector<double> &k, const std::vector<double> &b, const std::vector<double> &iso,
             int fit_limit, int dcg_level, calib_tmp_result *tmp_result, nr_calibration_res *nr_calib_res)
{
    if (nr_calib_res == nullptr)
        return 3;
    if (!nrcalib::DcgInRange(dcg_level) || !nrcalib::IsoInRange(fit_limit)) {
        if (AppendMsg(nr_calib_res, "%sThe DCG level %d or the fit limit ISO %d is outside 0..%d.\n", dcg_level, fit_limit,
                      nrcalib::kMaxIso) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", "cacl_k_b", -1);
        return 3;
    }
    std::vector<double> under_iso, under_k, under_b, over_iso, over_k, over_b;
    // Bounds n by the vector sizes; a negative n leaves both groups empty and ends in the "No ISO
    // level" failure.
    const int count = std::min<int>({n, static_cast<int>(iso.size()), static_cast<int>(k.size()), static_cast<int>(b.size())});
    // Runs over every level before any grouping, so a value that is not finite fails the call even
    // at an ISO above fit_limit.
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(iso[i]) || !std::isfinite(k[i]) || !std::isfinite(b[i])) {
            if (AppendMsg(nr_calib_res, "%sISO=%g: the noise line k=%g, b=%g is not a number!!\n", iso[i], k[i], b[i]) != 0)
                printf("%s : snprintf_s error!! ret = %d \n", "cacl_k_b", -1);
            return 2;
        }
    }
    for (int i = 0; i < count; ++i) {
        // With DCG 800 and limit 6400, ISO 400 goes to the first group, 800 and 6400 to the
        // second, and 12800 is dropped. A DCG level of 0 leaves the first group empty, unless an
        // ISO is negative.
        if (iso[i] < dcg_level) {
            under_iso.push_back(iso[i]);
            under_k.push_back(k[i]);
            under_b.push_back(b[i]);
        } else if (iso[i] <= fit_limit) {
            over_iso.push_back(iso[i]);
            over_k.push_back(k[i]);
            over_b.push_back(b[i]);
        }
    }
    TraceGroup("First group ...", under_iso, under_k, under_b);
    TraceGroup("Second group ...", over_iso, over_k, over_b);
    double *coef = nr_calib_res->coef_calib;
    // Written ahead of the checks below, so a failing call may leave coef_calib partly updated;
    // the result code tells whether the curves can be used.
    coef[0] = dcg_level;

    // The fits below anchor on back() of this group, which must not be called on an empty vector.
    if (over_iso.empty()) {
        if (AppendMsg(nr_calib_res, "%sNo ISO level from DCG %d up to ISO %d for fitting.\n", dcg_level, fit_limit) != 0)
            return -1;
        return FitFailed();
    }
    printf("Entering abnorm_iso ...\n");
    int ret = abnorm_iso(nr_calib_res, tmp_result, over_k, over_b, over_iso);
    if (ret != 0) {
        printf("Fitting exits unmormally!\n");
        return ret;
    }
    printf("Entering fitting ...\n");
    std::vector<double> k_coef, b_coef;
    // Without levels below DCG one pair of curves serves both halves of coef_calib. The fit is
    // pinned to the last level, so the curves meet the measurement there exactly, unless the fit
    // gives NaN.
    if (under_iso.empty()) {
        WarnFew(nr_calib_res, "%sWarning: Only %d ISO levels for fitting, the fitting result may be uncorrect.\n",
                over_iso.size());
        m_c_fit2(over_iso, over_k, over_iso.back(), over_k.back(), k_coef);
        m_c_fit3(over_iso, over_b, over_iso.back(), over_b.back(), b_coef);
        StoreCurves(coef, 1, k_coef, b_coef);
        StoreCurves(coef, 6, k_coef, b_coef);
    } else {
        WarnFew(nr_calib_res,
                "%sWarning: only %d ISO levels over DCG for fitting, the fitting result may be uncorrect.\n",
                over_iso.size());
        printf("Entering m_c_fit2 ...\n");
        m_c_fit2(over_iso, over_k, over_iso.back(), over_k.back(), k_coef);
        printf("Entering m_c_fit3 ...\n");
        m_c_fit3(over_iso, over_b, over_iso.back(), over_b.back(), b_coef);
        // Stored before the lower group is handled, because k_coef and b_coef are reused for it.
        StoreCurves(coef, 1, k_coef, b_coef);
        ret = abnorm_iso(nr_calib_res, tmp_result, under_k, under_b, under_iso);
        if (ret != 0) {
            printf("Fitting exits unmormally!\n");
            return ret;
        }
        WarnFew(nr_calib_res,
                "%sWarning: only %d ISO levels under DCG for fitting, the fitting result may be uncorrect.\n",
                under_iso.size());
        printf("Entering m_fit2 ...\n");
        // The lower group is fitted without an anchor; only the minimum correction after it may
        // pin the curves, to the first level.
        m_fit2(under_iso, under_k, k_coef);
        printf("Entering m_fit3 ...\n");
        m_fit3(under_iso, under_b, b_coef);
        StoreCurves(coef, 6, k_coef, b_coef);
        cacl_k_b_iso_min(nr_calib_res, under_k, under_b, under_iso, k_coef, b_coef);
    }
    coef[11] = fit_limit;
    // The anchored fits report trouble as NaN, and this is where it becomes a result code. An
    // anchor b of 1e-9 passes abnorm_iso, being above 0, yet is below kTiny and gives NaN
    // coefficients when the group has two or more levels.
    for (int i = 1; i <= 10; ++i) {
        if (!std::isfinite(coef[i])) {
            if (AppendMsg(nr_calib_res, "%sThe noise curves cannot be fitted: a noise level is too close to 0.\n") != 0)
                return -1;
            return FitFailed();
        }
    }
    return 0;
}
