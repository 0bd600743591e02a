// Every derivative of the projection against central differences of the projection itself.

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace panotest;
using Eigen::MatrixXd;
using Eigen::Vector3d;
using Eigen::VectorXd;

namespace {

struct LensCase {
    const char *name;
    double linearity;
    double max_angle; // of the points from the pointing axis, radians
};

std::ostream &operator<<(std::ostream &out, const LensCase &c)
{
    return out << c.name;
}

// The cases cover the sign of the linearity and both sides of its switch at zero: 4e-9 is so small
// that formulas dividing by it would lose digits. The sine case looks past 90 degrees, to about
// 97.
const LensCase kLenses[] = {
    {"tangent", 0.8, 0.9},
    {"sine_beyond_90_degrees", -0.5, 1.7},
    {"equidistant", 0.0, 1.3},
    {"nearly_equidistant", 4e-9, 1.3},
    {"pinhole", 1.0, 0.6},
};

// The projection of the board as a function of one derivative key's variable.
class Perturbed
{
public:
    Perturbed(const CameraParameters &camera, const MatrixXd &board, const Vector3d &r, const Vector3d &t)
        : camera_(camera), board_(board), r_(r), t_(t)
    {
    }

    // The present value of the key's variable, the point to differentiate at. The tests run from
    // the highest key range downwards, because each >= would also accept the keys of the range
    // above it. LAMBDA has no entry in the camera and is computed from L.
    double value(int key) const
    {
        if (key == LAMBDA)
            return linearity_to_lambda(camera_.at(L));
        if (key >= TRANS_0)
            return t_(key - TRANS_0);
        if (key >= ROD_0)
            return r_(key - ROD_0);
        return camera_.at(parameter_name(key));
    }

    // X stacked over Y with the key's variable set to x.
    VectorXd image(int key, double x) const
    {
        CameraParameters camera = camera_;
        Vector3d r = r_, t = t_;
        if (key == LAMBDA)
            camera[L] = lambda_to_linearity(x);
        else if (key >= TRANS_0)
            t(key - TRANS_0) = x;
        else if (key >= ROD_0)
            r(key - ROD_0) = x;
        else
            camera[parameter_name(key)] = x;
        VectorXd X, Y;
        // Derivatives are switched on although they are discarded: the position-only mode bounds
        // the angle and the distortion ratio, and differences across such a bound would not match
        // the analytic derivatives.
        project(X, Y, board_, camera, r, t, true);
        VectorXd both(2 * X.size());
        both << X, Y;
        return both;
    }

private:
    CameraParameters camera_;
    MatrixXd board_;
    Vector3d r_, t_;
};

class PanoProjectionDerivatives : public ::testing::TestWithParam<LensCase>
{
};

} // namespace

TEST_P(PanoProjectionDerivatives, MatchCentralDifferences)
{
    const LensCase &lens = GetParam();
    CameraParameters camera = general_camera(lens.linearity);
    const Vector3d r(0.3, -0.2, 0.5), t(40, -25, 60);
    const MatrixXd world = points_in_view(camera, lens.max_angle);
    const MatrixXd board = (world.rowwise() - t.transpose()) * rodri_to_rot(r);

    std::set<int> every;
    for (int k = 0; k < derivative_key_count; ++k)
        every.insert(k);
    VectorXd X, Y;
    DerivativeColumns dX, dY;
    // project_points may add missing parameters to the map it is given, so it gets a copy.
    CameraParameters model = camera;
    project_points(X, Y, dX, dY, board, model, r, t, true, every);
    ASSERT_TRUE(X.allFinite() && Y.allFinite());

    const Perturbed perturbed(camera, board, r, t);
    for (int key = 0; key < derivative_key_count; ++key) {
        // The derivative is taken with respect to LAMBDA instead of L, so key L has nothing to
        // compare.
        if (key == L)
            continue;
        const double x = perturbed.value(key);
        // The linearity's series changes beyond second order at LAMBDA = 0: a small step.
        const double h = key == LAMBDA ? 1e-6 : 1e-4 * std::max(1.0, std::abs(x));
        const VectorXd numeric = central_difference([&](double v) { return perturbed.image(key, v); }, x, h);
        VectorXd analytic(numeric.size());
        // A key without an entry reads as zeros, so the differences must vanish there too, as for
        // X under a change of V.
        analytic << dX.get(key), dY.get(key);
        for (Eigen::Index i = 0; i < numeric.size(); ++i) {
            // Relative for large values, absolute near zero: a derivative of 500 may be off by
            // about 5e-4, a zero one by 1e-7.
            const double tolerance = 1e-6 * std::max(std::abs(numeric(i)), std::abs(analytic(i))) + 1e-7;
            ASSERT_NEAR(analytic(i), numeric(i), tolerance)
                << "key " << key << (i < X.size() ? " X" : " Y") << " of point " << i % X.size();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lenses, PanoProjectionDerivatives, ::testing::ValuesIn(kLenses),
                         [](const ::testing::TestParamInfo<LensCase> &info) { return std::string(info.param.name); });
