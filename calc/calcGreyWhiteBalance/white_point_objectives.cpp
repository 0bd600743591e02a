/*
 * Scores a two-parameter curve and a line against the white points of the lights. min_shift rounds
 * the parameters, rejects invalid curves, lets ProjectOntoCurve choose a curve point for each
 * light and passes the signed distances to shift_score. It leaves the chosen points in PRO_RG and
 * PRO_BG. min_mried reads PRO_RG, so the curve that min_shift scored last decides its result.
 */
#include "white_point_objectives.h"

#include <algorithm>
#include <cmath>

namespace greywb {

namespace {

/* Curve parameters after their rounding to single precision. */
struct Curve {
    double a;
    double b;
    double c;
    double aSquared;  // single-precision product
};

struct Point {
    double x;
    double y;
};

double Distance(const Point &p, const Point &q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

/* Chooses the point of the curve that represents the white point p (radial or along the
 * perpendicular to the chord between the radial and the level point) and returns its signed
 * distance: negative when the chosen point lies right of p (or straight above it). */
double ProjectOntoCurve(const Curve &curve, const Point &p, Point *chosen)
{
    const double a = curve.a, b = curve.b, c = curve.c;
    const double t = p.y / p.x;
    // The curve is y = (a x + b) / (x + c). Setting y = t x gives t x^2 + (c t - a) x - b = 0,
    // whose larger root is w. For p = (1.2, 0.8), a = 0.1875 and b = 0.640625, w is about 1.2327.
    const double discriminant = curve.aSquared + (t * t) * (c * c) + 4 * b * t - 2 * a * c * t;
    const double w = discriminant >= 0 ? (a - c * t + std::sqrt(discriminant)) / (2 * t) : p.x;
    const Point radial{w, t * w};
    const double radialDistance = Distance(radial, p);

    const double h = std::max((c * p.y - b) / (a - p.y), 0.0);

    *chosen = radial;
    double distance = radialDistance;
    // h is the curve's x at the height of p. A product below zero means that the chord falls to
    // the right; both differences are then nonzero and slope is positive, so the divisions below
    // are defined.
    if ((p.y - t * w) * (h - w) < 0) {
        const double slope = -(h - w) / (p.y - t * w);
        // Putting the line through p with this slope into the curve equation gives slope x^2 + j x
        // + k = 0, and g is its larger root. In the example g is about 1.2178, and its distance
        // 0.0356 beats the radial 0.0393.
        const double j = slope * c - slope * p.x + p.y - a;
        const double k = c * p.y - c * slope * p.x - b;
        const double d2 = j * j - 4 * slope * k;
        const double r = d2 >= 0 ? std::sqrt(d2) : 0.0;
        const double g = (r - j) / (2 * slope);
        const Point normal{g, (a * g + b) / (c + g)};
        const double normalDistance = Distance(normal, p);
        if (normalDistance <= radialDistance) {
            *chosen = normal;
            distance = normalDistance;
        }
    }
    const bool rightOrAbove = chosen->x > p.x || (chosen->x == p.x && chosen->y > p.y);
    return rightOrAbove ? -distance : distance;
}

} // namespace

double shift_score(const Eigen::VectorXd &signedDistances, const Eigen::VectorXi &weights)
{
    double largestPositive = 0.0, smallestNegative = 0.0, largestAbsolute = 0.0, weightedSum = 0.0;
    for (Eigen::Index i = 0; i < signedDistances.size(); ++i) {
        const double s = signedDistances(i);
        largestAbsolute = std::max(largestAbsolute, std::fabs(s));
        weightedSum += weights(i) * std::fabs(s);
        if (weights(i) != 0) {
            largestPositive = std::max(largestPositive, s);
            smallestNegative = std::min(smallestNegative, s);
        }
    }
    double factor = 1.0;
    // Both sides must occur, which also keeps zero out of the divisions. The mean of a ratio and
    // its inverse is at least 1, so factor stays between 1 and 2.
    if (largestPositive != 0.0 && smallestNegative != 0.0) {
        const double balance = (std::fabs(smallestNegative / largestPositive) +
                                std::fabs(largestPositive / smallestNegative)) / 2;
        factor = std::min(2.0, balance);
    }
    return factor * largestAbsolute + weightedSum;
}

double min_shift(WorkingVectors &vectors, double a, double b)
{
    const float af = static_cast<float>(a);
    const float bf = static_cast<float>(b);
    // Deriving c from a + b - 1 makes the curve pass through (1, 1), up to rounding.
    const float cf = af + bf - 1.0f;
    const Curve curve{af, bf, cf, static_cast<double>(af * af)};

    vectors.PRO_RG = vectors.STATIC_RINFO;
    vectors.PRO_BG = vectors.STATIC_BINFO;
    // The last condition rejects curves that do not fall with growing x: the slope has the sign of
    // a c - b.
    if (cf > 0.0f || cf < -1.0f || curve.b - curve.a * curve.c <= 0)
        return kInvalidCurveScore;

    const Eigen::Index n = vectors.STATIC_RINFO.size();
    Eigen::VectorXd signedDistances(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        Point chosen{};
        signedDistances(i) = ProjectOntoCurve(curve, {vectors.STATIC_RINFO(i), vectors.STATIC_BINFO(i)}, &chosen);
        vectors.PRO_RG(i) = chosen.x;
        vectors.PRO_BG(i) = chosen.y;
    }
    return shift_score(signedDistances, vectors.LIGHT_WT);
}

double min_mried(const WorkingVectors &vectors, double k, double d)
{
    double sum = 0.0;
    for (Eigen::Index i = 0; i < vectors.PRO_RG.size(); ++i) {
        const double mired = 1000000.0 / static_cast<double>(vectors.TEMP_INFO(i));
        sum += vectors.LIGHT_WT(i) * std::fabs(k * std::sqrt(vectors.PRO_RG(i)) + d - mired);
    }
    return sum;
}

} // namespace greywb
