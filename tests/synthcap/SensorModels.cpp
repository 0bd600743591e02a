/*
 * Models how a synthetic sensor departs from an ideal one: gain and black level by position, noise
 * by ISO, and radial displacement of red and blue. Positions are measured from a centre and scaled
 * by half the frame diagonal or, for gain and displacement, by a given radius. The evaluating
 * methods do not check their parameters, so Validate should accept a model first; it returns an
 * empty string or the first reason found. PhotonSensor evaluates no noise itself but converts
 * electron figures into the two curves of a NoiseModel.
 */
#include "SensorModels.h"

#include <algorithm>
#include <cmath>

namespace synthcap {

namespace {

// Any negative value means the middle of the extent, so -1 with a width of 640 gives 320.
double CentreOr(double value, double extent) { return value < 0 ? extent * 0.5 : value; }

// c0 t + c1 t^2 + c2 t^3 + ...
double Polynomial(const std::vector<double> &coeffs, double t)
{
    double sum = 0.0;
    // Starting at t instead of 1 leaves out a constant term, so gain is exactly 1 and displacement
    // exactly 0 at the centre.
    double p = t;
    for (double c : coeffs) {
        sum += c * p;
        p *= t;
    }
    return sum;
}

bool AllFinite(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

// Converting before the multiplication keeps the squares out of int. A 640 x 480 frame gives 400.
double HalfDiagonal(int width, int height) { return 0.5 * std::sqrt(double(width) * width + double(height) * height); }

double GainModel::At(int channel, double x, double y, int width, int height) const
{
    const int ch = channel & 3;
    if (kind == Kind::Radial) {
        const RadialSurface &s = radial[ch];
        const double norm = radiusNorm > 0 ? radiusNorm : HalfDiagonal(width, height);
        const double dx = x - CentreOr(s.cx, width);
        const double dy = y - CentreOr(s.cy, height);
        // The polynomial runs in the squared radius, here 1 in the corners of a centred surface:
        // coefficients 0.5 and 0.1 give a corner gain of 1.6.
        const double rho2 = (dx * dx + dy * dy) / (norm * norm);
        return 1.0 + Polynomial(s.coeffs, rho2);
    }
    if (kind == Kind::Map) {
        // The outer nodes lie on the frame edges. With width 640 and 5 columns, x = 400 gives u =
        // 2.5, halfway between nodes 2 and 3.
        const double u = std::clamp(x / width, 0.0, 1.0) * (mapCols - 1);
        const double v = std::clamp(y / height, 0.0, 1.0) * (mapRows - 1);
        // At the far edge u equals mapCols - 1; stopping one cell earlier keeps j + 1 inside the
        // map, and fu becomes 1.
        const int j = std::min(static_cast<int>(u), mapCols - 2);
        const int i = std::min(static_cast<int>(v), mapRows - 2);
        const double fu = u - j;
        const double fv = v - i;
        const std::vector<double> &m = map[ch];
        const double top = m[i * mapCols + j] * (1 - fu) + m[i * mapCols + j + 1] * fu;
        const double bottom = m[(i + 1) * mapCols + j] * (1 - fu) + m[(i + 1) * mapCols + j + 1] * fu;
        return top * (1 - fv) + bottom * fv;
    }
    return 1.0;
}

std::string GainModel::Validate() const
{
    // Zero is allowed and selects the half diagonal; the negated test also rejects NaN.
    if (!(radiusNorm >= 0.0))
        return "gain radiusNorm must not be negative";
    if (kind == Kind::Radial) {
        for (const RadialSurface &s : radial)
            if (!AllFinite(s.coeffs) || !std::isfinite(s.cx) || !std::isfinite(s.cy))
                return "gain surfaces must be finite";
    }
    if (kind == Kind::Map) {
        // Interpolation needs a neighbour in both directions, hence at least two nodes each way.
        if (mapCols < 2 || mapRows < 2 || mapCols > 1024 || mapRows > 1024)
            return "a gain map needs 2 to 1024 node columns and rows";
        for (const std::vector<double> &m : map) {
            if (m.size() != static_cast<size_t>(mapCols) * mapRows)
                return "each gain map needs mapCols x mapRows values";
            if (!std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v) && v > 0.0; }))
                return "gain map values must be positive";
        }
    }
    return {};
}

// Parameters that the current kind ignores are compared as well, so two models with equal output
// can still differ.
bool GainModel::operator==(const GainModel &o) const
{
    for (int c = 0; c < 4; ++c)
        if (!(radial[c] == o.radial[c]) || map[c] != o.map[c])
            return false;
    return kind == o.kind && radiusNorm == o.radiusNorm && mapCols == o.mapCols && mapRows == o.mapRows;
}

double BlackModel::At(int channel, int x, int y, int width, int height) const
{
    const int ch = channel & 3;
    // Optical black rows have their own levels and do not get the bowl.
    if (IsOpticalBlack(y))
        return obLevels[ch];
    if (bowl == 0.0)
        return levels[ch];
    const double norm = HalfDiagonal(width, height);
    // The arguments are sample indices, so half a pixel is added to reach the sample's centre;
    // GainModel::At takes continuous positions and adds nothing.
    const double dx = x + 0.5 - CentreOr(bowlCx, width);
    const double dy = y + 0.5 - CentreOr(bowlCy, height);
    return levels[ch] + bowl * (dx * dx + dy * dy) / (norm * norm);
}

std::string BlackModel::Validate(int, int height, int maxCode) const
{
    for (int c = 0; c < 4; ++c) {
        if (!(levels[c] >= 0.0 && levels[c] <= maxCode) || !(obLevels[c] >= 0.0 && obLevels[c] <= maxCode))
            return "black levels must lie within the sample range";
    }
    if (!std::isfinite(bowl) || !std::isfinite(bowlCx) || !std::isfinite(bowlCy))
        return "the black bowl must be finite";
    if (obRows < 0 || obRows >= height)
        return "obRows must be 0 or more and leave active rows";
    return {};
}

bool BlackModel::operator==(const BlackModel &o) const
{
    return levels == o.levels && bowl == o.bowl && bowlCx == o.bowlCx && bowlCy == o.bowlCy &&
           obRows == o.obRows && obLevels == o.obLevels;
}

bool NoiseCurve::operator==(const NoiseCurve &o) const
{
    return kSlope == o.kSlope && kIntercept == o.kIntercept && bQuadratic == o.bQuadratic && bLinear == o.bLinear &&
           bConstant == o.bConstant;
}

std::string NoiseModel::Validate(int iso) const
{
    // This is checked even when the noise is disabled.
    if (dcgIso < 0)
        return "dcgIso must not be negative";
    if (!enabled)
        return {};
    // The curve is judged only at the given ISO, so a change of ISO needs a new check.
    const double k = K(iso);
    const double b = B(iso);
    if (!(k >= 0.0 && k < 1e6) || !(b >= 0.0 && b < 1e12))
        return "the noise curve gives a negative or unbounded k or b at this ISO";
    return {};
}

bool NoiseModel::operator==(const NoiseModel &o) const
{
    return enabled == o.enabled && low == o.low && high == o.high && dcgIso == o.dcgIso;
}

NoiseModel PhotonSensor::Noise() const
{
    // Codes per electron for one unit of ISO: 12 bits and a full well of 40950 give 4095 / 40950 /
    // 100 = 0.001.
    const double kSlope = (std::ldexp(1.0, bits) - 1.0) / fullWell / 100.0;
    const auto curve = [&](double electrons) {
        NoiseCurve c;
        c.kSlope = kSlope;
        // Variances add, so both noise sources are squared. Read noise in electrons is amplified
        // and grows with the square of the ISO, while the converter's noise is already in codes
        // and stays constant.
        c.bQuadratic = electrons * kSlope * electrons * kSlope;
        c.bConstant = adcNoise * adcNoise;
        return c;
    };
    NoiseModel noise;
    noise.low = curve(readNoise);
    // Without a switch point both curves are equal, so the choice between them has no effect.
    noise.high = dcgIso > 0 ? curve(readNoise / dcgRatio) : noise.low;
    noise.dcgIso = dcgIso;
    return noise;
}

PhotonSensor PhotonSensor::WithReadSigma(int bits, int iso, double sigma, int dcgIso)
{
    PhotonSensor sensor;
    sensor.bits = bits;
    // Two codes up to 12 bits, doubled for each further bit: 14 bits give 8.
    sensor.adcNoise = 2.0 * std::ldexp(1.0, std::max(bits - 12, 0));
    sensor.dcgIso = dcgIso;
    sensor.dcgRatio = dcgIso > 0 ? 4.0 : 1.0;
    // Removes the converter's share from the wanted sigma and converts the rest to electrons: at
    // 12 bits, sigma 2.5 leaves sqrt(6.25 - 4) = 1.5 codes. Sigma must not be below adcNoise.
    // Noise() can be called before readNoise is set because kSlope depends only on bits and
    // fullWell.
    const double electrons = std::sqrt(sigma * sigma - sensor.adcNoise * sensor.adcNoise) / sensor.Noise().K(iso);
    // Noise() divides by dcgRatio for the high curve, so the value is multiplied here to cancel
    // that.
    sensor.readNoise = dcgIso > 0 && iso >= dcgIso ? electrons * sensor.dcgRatio : electrons;
    return sensor;
}

NoiseModel ReadNoiseOnly(double sigma)
{
    NoiseModel noise;
    noise.low.bConstant = sigma * sigma;
    noise.high = noise.low;
    return noise;
}

double NormalTailDistance(double share)
{
    double lo = 0.0, hi = 40.0;
    // Bisection on the upper tail of the standard normal, which shrinks as mid grows: a tail still
    // above share moves lo up. A share of 0.04 gives about 1.75, and shares of 0.5 or more end at
    // 0.
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (0.5 * std::erfc(mid / std::sqrt(2.0)) > share ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

const std::vector<ClipCutCase> &ClipCutCases()
{
    static const std::vector<ClipCutCase> cases = {
        {"4 % at 0", 0.04, true, false},
        {"6 % at 0", 0.06, false, false},
        {"4 % at white", 0.04, true, true},
        {"6 % at white", 0.06, false, true},
    };
    return cases;
}

double AberrationModel::Displacement(int colour, double r, int width, int height) const
{
    // Green and IR are never displaced and serve as the reference.
    if (!enabled || (colour != 0 && colour != 2))
        return 0.0;
    const double norm = radiusNorm > 0 ? radiusNorm : HalfDiagonal(width, height);
    // Unlike the gain surface, this polynomial takes the plain radius, not its square.
    return Polynomial(colour == 0 ? red : blue, r / norm);
}

void AberrationModel::SourcePosition(int colour, double x, double y, int width, int height, double &sx,
                                     double &sy) const
{
    // Set first, so that the early returns below leave the position unchanged.
    sx = x;
    sy = y;
    if (!enabled || (colour != 0 && colour != 2))
        return;
    const double ox = CentreX(width);
    const double oy = CentreY(height);
    const double dx = x - ox;
    const double dy = y - oy;
    const double rho = std::sqrt(dx * dx + dy * dy);
    // At the centre there is no direction to move in, and the final division by rho would fail.
    if (rho < 1e-12)
        return;
    // Solve r + d(r) = rho by Newton's method (d is small and smooth).
    const double norm = radiusNorm > 0 ? radiusNorm : HalfDiagonal(width, height);
    const std::vector<double> &c = colour == 0 ? red : blue;
    // Subtracting the displacement at rho gives a close first guess. With one coefficient 2, norm
    // 400 and rho 201, it is 199.995, and the first step reaches the solution, 200.
    double r = rho - Displacement(colour, rho, width, height);
    for (int i = 0; i < 8; ++i) {
        const double t = r / norm;
        double power = 1.0; // t^k
        double d = 0.0;
        double slope = 0.0;
        for (size_t k = 0; k < c.size(); ++k) {
            // The slope needs t^k and the displacement t^(k+1), so power must be raised between
            // the two sums.
            slope += c[k] * double(k + 1) * power / norm;
            power *= t;
            d += c[k] * power;
        }
        const double step = (r + d - rho) / (1.0 + slope);
        r -= step;
        if (std::fabs(step) < 1e-13)
            break;
    }
    // Only the radius changes; the point stays on the same ray from the centre.
    sx = ox + dx * r / rho;
    sy = oy + dy * r / rho;
}

std::string AberrationModel::Validate(int width, int height) const
{
    if (!enabled)
        return {};
    if (!AllFinite(red) || !AllFinite(blue) || !std::isfinite(cx) || !std::isfinite(cy) || !(radiusNorm >= 0.0))
        return "aberration parameters must be finite";
    // The mapping r -> r + d(r) must stay increasing over the frame.
    const double maxR = 2.0 * HalfDiagonal(width, height);
    // Tests 512 radii up to the full diagonal, the farthest a pixel can be from a centre inside
    // the frame. If the radius stopped increasing, one image radius could have several sources and
    // SourcePosition no unique answer.
    for (int colour : {0, 2}) {
        double previous = 0.0;
        for (int i = 1; i <= 512; ++i) {
            const double r = maxR * i / 512.0;
            const double image = r + Displacement(colour, r, width, height);
            if (image <= previous)
                return "aberration displacement must keep the radius increasing";
            previous = image;
        }
    }
    return {};
}

bool AberrationModel::operator==(const AberrationModel &o) const
{
    return enabled == o.enabled && cx == o.cx && cy == o.cy && radiusNorm == o.radiusNorm && red == o.red &&
           blue == o.blue;
}

} // namespace synthcap
