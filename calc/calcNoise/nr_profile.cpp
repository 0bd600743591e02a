/*
 * Evaluates noise profiles, which give k as a line and b as a parabola over ISO, and rates them
 * against built-in reference sensors. parse_noise_profile builds a profile from twelve numbers,
 * and get_sensor_kbmap turns a profile and an ISO into k and b. The get_up and get_dn functions go
 * the other way, from k to the b a reference has at that k, which gives the bounds
 * get_score_from_sensor compares with. Functions that walk over ISO check the range and the
 * profile first, since get_sensor_kbmap leaves its output untouched when it refuses its input.
 */
#include "nr_calib.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <limits>

namespace {

// ISO 100 at the largest analogue gain, 65536x.
constexpr int kLargestIso = 100 * 65536;

// Slots 0..4 hold the curves from DCG up and 5..9 those below. With dcg_iso 0 and no_max_iso 0,
// get_sensor_kbmap does not reach the second set.
noise_profile MakeProfile(const float (&over)[5], const float (&under)[5])
{
    noise_profile p{};
    p.no_max_iso = 0;
    p.upper_iso = 6400;
    p.dcg_iso = 0;
    std::copy(over, over + 5, p.coef);
    std::copy(under, under + 5, p.coef + 5);
    return p;
}

noise_profile SameCurves(const float (&over)[5])
{
    return MakeProfile(over, over);
}

/* b of a profile's over-DCG curves at the ISO where its k line reaches k. */
float ReferenceB(const noise_profile &p, float k)
{
    // Inverts k = coef[0] * s + coef[1]: with 0.0002 and -0.04, a k of 0.16 gives s = 1000, where
    // the parabola is then read. coef[0] must not be 0.
    const float s = (k - p.coef[1]) / p.coef[0];
    return p.coef[2] * s * s + p.coef[3] * s + p.coef[4];
}

struct ReferencePair {
    noise_profile (*first)();
    noise_profile (*second)();
};

// The order within the pair matters: get_up_b uses only the second entry, while get_up_b_frm_k
// takes the larger b of both.
ReferencePair UpperPair(int sensor_type)
{
    switch (sensor_type) {
    case 0:
    case 2:
    case 3: return {get_os08b_noiseprofile, get_imx485_noiseprofile};
    case 1: return {get_os08b_snap_noiseprofile, get_kestrel_noiseprofile};
    default: return {get_os08b_noiseprofile, get_os08a_noiseprofile};
    }
}

ReferencePair LowerPair(int sensor_type)
{
    if (sensor_type == 1)
        return {get_os08b_snap_noiseprofile, get_kestrel_noiseprofile};
    return {get_os08b_noiseprofile, get_imx485_noiseprofile};
}

float Positive(float v)
{
    // The argument order makes NaN come out as 0, because std::max returns its first argument when
    // the comparison fails.
    return std::max(0.0f, v);
}

// Takes five coefficients, highest power first within each curve, the order in which StoreCurves
// writes them.
void CurvesAt(const float *c, float x, float &k, float &b)
{
    k = c[0] * x + c[1];
    b = c[2] * x * x + c[3] * x + c[4];
}

} // namespace

noise_profile get_imx485_noiseprofile()
{
    return SameCurves({0.00021647f, -0.03974136f, 3e-08f, -0.00012028f, 0.0f});
}

noise_profile get_os08b_noiseprofile()
{
    return SameCurves({0.00018169f, -0.7876504f, 9.9e-09f, -8.92349e-05f, 1.210341f});
}

noise_profile get_os08b_snap_noiseprofile()
{
    return SameCurves({0.0001391203f, 0.04324146f, 9.144e-09f, -3.372063e-06f, 0.035473097f});
}

noise_profile get_os08a_noiseprofile()
{
    return MakeProfile({0.0001927589f, -0.011581848f, 2.646e-07f, -1.559e-07f, 0.006075839f},
                       {0.000188358f, -0.022865832f, 2.652e-07f, -5.6095e-06f, 0.012051206f});
}

noise_profile get_kestrel_noiseprofile()
{
    return MakeProfile({0.0001494601f, 0.0019557206f, 5.794e-07f, -1.3808e-06f, 0.055366054f},
                       {0.0001472787f, 0.0048932084f, 4.415e-07f, 0.0001816033f, 0.06361163f});
}

namespace {

/* The integer part of an ISO value; beyond the int range it saturates, and NaN gives 0. */
int IsoPart(float value)
{
    if (!(value == value))
        return 0;
    // 2147483648 is 2^31, which a float holds exactly while the largest int it does not.
    // Converting a float outside the int range is undefined, so both ends are handled before the
    // cast.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

noise_profile parse_noise_profile(std::vector<float> coef)
{
    coef.resize(std::max<size_t>(coef.size(), 12), 0.0f); // missing values count as 0
    noise_profile p{};
    // The last value selects the format. If it is about 0 or negative, coef[0] is the ISO where
    // the two curve sets meet; otherwise coef[0] is the DCG ISO and coef[11] the top of the fitted
    // range. So 800 first and 6400 last give dcg_iso 800 and upper_iso 6400, while 1600 first and
    // 0 last give upper_iso 1600 with no_max_iso set. A NaN at the end takes the second branch and
    // yields upper_iso 0, which UsableProfile refuses.
    if (coef[11] < 1e-10f) {
        p.no_max_iso = 1;
        p.upper_iso = IsoPart(coef[0]);
        p.dcg_iso = 0;
    } else {
        p.no_max_iso = 0;
        p.dcg_iso = IsoPart(coef[0]);
        p.upper_iso = IsoPart(coef[11]);
    }
    std::copy(coef.begin() + 1, coef.begin() + 11, p.coef);
    return p;
}

namespace {

// The largest size of a curve coefficient, the largest slope of a noise line: within it the curves
// stay finite over every ISO, the digital-gain scale above upper_iso included.
constexpr float kLargestCoefficient = 1e6f;

/* Whether a profile describes curves over ISO: no_max_iso a flag, upper_iso an ISO above 0 (the
 * curves above it are scaled by iso / upper_iso), dcg_iso an ISO, the coefficients finite and at
 * most kLargestCoefficient in size; false after its message. */
bool UsableProfile(const char *caller, const noise_profile &p)
{
    const bool coefficients = std::all_of(std::begin(p.coef), std::end(p.coef), [](float c) {
        return std::isfinite(c) && std::fabs(c) <= kLargestCoefficient;
    });
    if (p.no_max_iso <= 1 && p.upper_iso >= 1 && p.upper_iso <= kLargestIso && p.dcg_iso >= 0 &&
        p.dcg_iso <= kLargestIso && coefficients)
        return true;
    printf("%s: the noise profile (no_max_iso %d, upper_iso %d 1..%d, dcg_iso %d 0..%d, coef finite within %g) is "
           "not usable\n",
           caller, p.no_max_iso, p.upper_iso, kLargestIso, p.dcg_iso, kLargestIso, double(kLargestCoefficient));
    return false;
}

} // namespace

// Writes kb[0] = k and kb[1] = b. A null kb, an ISO out of range (NaN included) or an unusable
// profile returns without writing, so callers have to rule these out or preset kb.
void get_sensor_kbmap(float iso, noise_profile profile, float *kb)
{
    if (kb == nullptr || !(iso >= 0.0f && iso <= static_cast<float>(kLargestIso)) ||
        !UsableProfile("get_sensor_kbmap", profile))
        return;
    float k = 0, b = 0;
    const float *over = profile.coef;
    const float *under = profile.coef + 5;
    const float upper = static_cast<float>(profile.upper_iso);
    // Here upper_iso is the switch point and still belongs to the lower curves, whereas dcg_iso in
    // the next branch already belongs to the upper ones.
    if (profile.no_max_iso) {
        CurvesAt(iso <= upper ? under : over, iso, k, b);
    } else if (iso < static_cast<float>(profile.dcg_iso)) {
        CurvesAt(under, iso, k, b);
    } else if (iso <= upper) {
        CurvesAt(over, iso, k, b);
    } else {
        // Above the fitted range the noise grows with digital gain.
        CurvesAt(over, upper, k, b);
        // At ISO 12800 with upper_iso 6400 the ratio is 2, so k doubles and b is multiplied by 4.
        // These values are stored without the clamp to 0 used for the other branches.
        const float r = iso / upper;
        kb[0] = k * r;
        kb[1] = b * r * r;
        return;
    }
    kb[0] = Positive(k);
    kb[1] = Positive(b);
}

float get_up_b_frm_k(float k, float factor, int sensor_type)
{
    const ReferencePair pair = UpperPair(sensor_type);
    // Each b is clamped to 0 before scaling, so for a factor of 0 or more the bound is not
    // negative.
    return std::max(factor * Positive(ReferenceB(pair.first(), k)), factor * Positive(ReferenceB(pair.second(), k)));
}

float get_dn_b_frm_k(float k, float factor, int sensor_type)
{
    const ReferencePair pair = LowerPair(sensor_type);
    return std::min(factor * Positive(ReferenceB(pair.first(), k)), factor * Positive(ReferenceB(pair.second(), k)));
}

float get_up_b(float k, float /*unused*/, float factor, int sensor_type)
{
    // Uses one reference of the pair, so this bound can be lower than that of get_up_b_frm_k.
    return Positive(factor * ReferenceB(UpperPair(sensor_type).second(), k));
}

float get_dn_b(float k, float /*unused*/, float factor, int /*sensor_type*/)
{
    return Positive(factor * ReferenceB(get_os08b_noiseprofile(), k));
}

float get_b_value_frm_k(float k, noise_profile profile)
{
    return Positive(ReferenceB(profile, k));
}

/* Whether from..to is an ISO range the profiles can be walked over; false after its message. */
bool WalkableIsoRange(const char *caller, int iso_from, int iso_to)
{
    // The range must not be empty: get_score_from_sensor divides by its number of samples, and
    // iso_from < iso_to ensures at least one.
    if (iso_from >= 0 && iso_from < iso_to && iso_to <= kLargestIso)
        return true;
    printf("%s: the ISO range iso_from %d .. iso_to %d is not within 0..%d\n", caller, iso_from, iso_to, kLargestIso);
    return false;
}

// Averages a score of 0..100 over the ISO samples; -1 means refused input.
float get_score_from_sensor(int iso_from, int iso_to, noise_profile profile, int sensor_type)
{
    if (!WalkableIsoRange("get_score_from_sensor", iso_from, iso_to) || !UsableProfile("get_score_from_sensor", profile))
        return -1.0f;
    // The factors are powers of 1.2 and 0.8, so each band encloses the one before it, and the
    // first hit is the tightest.
    static const float kUp[5] = {1.2f, 1.44f, 1.728f, 2.0736f, 2.48832f};
    static const float kDown[5] = {0.8f, 0.64f, 0.51199996f, 0.40959996f, 0.32767996f};
    const int step = sensor_type == 1 ? 100 : 1000;
    float total = 0.0f;
    int samples = 0;
    for (long long x = iso_from; x < iso_to; x += step) {
        ++samples;
        float kb[2];
        get_sensor_kbmap(static_cast<float>(x), profile, kb);
        const float k = kb[0], b = kb[1];
        // A skipped sample adds nothing but has been counted already, so it lowers the average
        // like a miss.
        if (k > 400 || b > 2500 || k < -0.001f || b < -0.001f)
            continue;
        for (int n = 0; n < 5; ++n) {
            if (get_dn_b_frm_k(k, kDown[n], sensor_type) <= b && b <= get_up_b_frm_k(k, kUp[n], sensor_type)) {
                // The bands give 100, 80, 60, 40 and 20. Three samples scoring 100, 60 and 0
                // average about 53.3.
                total += 100.0f - 20.0f * n;
                break;
            }
        }
    }
    return total / static_cast<float>(samples);
}

// Returns the first ISO in iso_from..iso_to - 1 at which k or b leaves its range, or iso_to when
// none does. A reversed or empty range gives iso_to as well, and refused input gives -1.
int get_kb_maxrange_iso(int iso_from, int iso_to, noise_profile profile)
{
    if (iso_from < 0 || iso_to < 0 || iso_from > kLargestIso || iso_to > kLargestIso) {
        printf("%s: the ISO range iso_from %d .. iso_to %d is not within 0..%d\n", "get_kb_maxrange_iso", iso_from,
               iso_to, kLargestIso);
        return -1;
    }
    if (!UsableProfile("get_kb_maxrange_iso", profile))
        return -1;
    if (iso_from >= iso_to)
        return iso_to;
    for (int x = iso_from; x < iso_to; ++x) {
        float kb[2];
        get_sensor_kbmap(static_cast<float>(x), profile, kb);
        // Truncation moves the limits to the next whole number: k = 400.7 still passes and 401
        // does not, unlike the plain comparison in get_score_from_sensor.
        if (std::trunc(kb[0]) > 400.0f || std::trunc(kb[1]) > 2500.0f)
            return x;
    }
    return iso_to;
}
