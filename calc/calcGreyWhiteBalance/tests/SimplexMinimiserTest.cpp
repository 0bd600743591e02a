/*
 * Checks the Nelder-Mead minimiser from outside, through the points it asks for and the row it
 * returns. Recorder wraps an objective and logs its evaluations in order, so that tests can
 * compare the first simplex and the exact evaluation counts. Other tests look at the position
 * found, the accepted shapes of the start and the exception for too few values.
 */
#include "simplex_minimiser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using greywb::fmin;
using greywb::minimize_neldermead;
using greywb::Objective;

Eigen::MatrixXd Row(double a, double b)
{
    Eigen::MatrixXd m(1, 2);
    m << a, b;
    return m;
}

/* Records every point the minimiser evaluates. */
struct Recorder {
    std::vector<std::pair<double, double>> points;
    Objective Wrap(std::function<double(double, double)> f)
    {
        // The lambda keeps a pointer to this Recorder and its own copy of f, so the Recorder has
        // to outlive the wrapped objective.
        return [this, f](double a, double b) {
            points.emplace_back(a, b);
            return f(a, b);
        };
    }
};

double Constant(double, double)
{
    return 3.0;
}

} // namespace

TEST(SimplexMinimiser, InitialSimplexStepsEachCoordinate)
{
    struct Case {
        double a, b;
        std::pair<double, double> vertices[3];
    };
    // A nonzero coordinate grows by 5 % of itself, so 2 becomes 2.1 and -4 becomes -4.2; a zero
    // would not move that way and is set to 0.00025.
    const Case cases[] = {
        {0, 0, {{0, 0}, {0.00025, 0}, {0, 0.00025}}},
        {2, -4, {{2, -4}, {2.1, -4}, {2, -4.2}}},
    };
    for (const Case &c : cases) {
        Recorder recorder;
        fmin(recorder.Wrap([](double a, double b) { return a * a + b * b; }), Row(c.a, c.b));
        ASSERT_GE(recorder.points.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(c.vertices[k].first, recorder.points[k].first) << c.a << "," << c.b << " vertex " << k;
            EXPECT_DOUBLE_EQ(c.vertices[k].second, recorder.points[k].second) << c.a << "," << c.b << " vertex " << k;
        }
    }
}

TEST(SimplexMinimiser, ConstantObjectiveStopsOnceTheSimplexIsSmall)
{
    struct Case {
        double start;
        size_t evaluations;  // three for the simplex, then four per shrinking iteration
    };
    // At 0.001 the 5 % step is only 0.00005 and the first simplex is already small enough. At 1.0
    // the step of 0.05 halves nine times to reach 0.0000977, below 1e-4, which gives 3 + 4 * 9 =
    // 39.
    for (const Case &c : {Case{0.001, 3}, Case{1.0, 39}}) {
        Recorder recorder;
        const Eigen::MatrixXd best = fmin(recorder.Wrap(Constant), Row(c.start, c.start));
        EXPECT_EQ(c.evaluations, recorder.points.size()) << c.start;
        ASSERT_EQ(1, best.rows());
        ASSERT_EQ(2, best.cols());
        EXPECT_EQ(c.start, best(0, 0));
        EXPECT_EQ(c.start, best(0, 1));
    }
}

TEST(SimplexMinimiser, FindsTheMinimumOfAQuadratic)
{
    const Objective bowl = [](double a, double b) { return (a - 0.3) * (a - 0.3) + (b + 0.7) * (b + 0.7); };
    const Eigen::MatrixXd start = Row(1, 1);
    const Eigen::MatrixXd best = fmin(bowl, start);
    EXPECT_NEAR(0.3, best(0, 0), 1e-4);
    EXPECT_NEAR(-0.7, best(0, 1), 1e-4);
    EXPECT_EQ(1.0, start(0, 0));  // the start point is left as it was
    EXPECT_EQ(1.0, start(0, 1));

    Eigen::MatrixXd column(2, 1);
    column << 1, 1;
    const Eigen::MatrixXd fromColumn = fmin(bowl, column);
    ASSERT_EQ(1, fromColumn.rows());
    EXPECT_EQ(best, fromColumn);
}

TEST(SimplexMinimiser, StopsAtTheIterationLimit)
{
    // Unbounded below: every iteration expands (two evaluations) until 399 iterations have run.
    Recorder recorder;
    const Eigen::MatrixXd best = fmin(recorder.Wrap([](double a, double b) { return a + b; }), Row(1, 1));
    EXPECT_EQ(3u + 2u * 399u, recorder.points.size());
    EXPECT_LT(best(0, 0) + best(0, 1), -1e6);
}

TEST(SimplexMinimiser, RefusesFewerThanTwoStartValues)
{
    // The 1 x 1 matrix is given no value, so its size alone has to cause the exception.
    EXPECT_THROW(minimize_neldermead(Constant, Eigen::MatrixXd(1, 1), 1e-4, 1e-4), std::invalid_argument);
    EXPECT_THROW(fmin(Constant, Eigen::MatrixXd(0, 0)), std::invalid_argument);
}
