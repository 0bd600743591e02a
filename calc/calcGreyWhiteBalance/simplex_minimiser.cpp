/*
 * Minimises a function of two parameters without derivatives by moving a simplex of N + 1 points
 * downhill. Each step replaces the worst vertex with a better point on the line through the
 * centroid of the others, or shrinks the simplex towards its best vertex. Order runs after
 * construction and after each step, and the rest of the class relies on it: row 0 is the best
 * vertex and the last row the worst. The loop ends on convergence or at an iteration limit.
 */
#include "simplex_minimiser.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace greywb {

namespace {

constexpr double kReflection = 1.0;
constexpr double kExpansion = 2.0;
constexpr double kContraction = 0.5;
constexpr double kShrink = 0.5;
constexpr double kNonZeroStep = 1.05;
constexpr double kZeroStep = 0.00025;

class Simplex {
public:
    // Only a reference to the objective is kept, so it must outlive the simplex. size_ is declared
    // before the matrices because their dimensions are computed from it.
    Simplex(const Objective &objective, const Eigen::RowVectorXd &start)
        : objective_(objective), size_(start.size()), vertices_(size_ + 1, size_), values_(size_ + 1)
    {
        vertices_.row(0) = start;
        for (Eigen::Index k = 0; k < size_; ++k) {
            Eigen::RowVectorXd vertex = start;
            // A start of (0.2, 0.7) gives the further vertices (0.21, 0.7) and (0.2, 0.735). A
            // coordinate of 0 needs an absolute step, since scaling it would repeat the start and
            // leave the simplex flat.
            vertex(k) = vertex(k) != 0.0 ? vertex(k) * kNonZeroStep : kZeroStep;
            vertices_.row(k + 1) = vertex;
        }
        for (Eigen::Index k = 0; k <= size_; ++k)
            values_(k) = Evaluate(vertices_.row(k));
        Order();
    }

    bool Converged(double xatol, double fatol) const
    {
        const double dx = (vertices_.bottomRows(size_).rowwise() - vertices_.row(0)).cwiseAbs().maxCoeff();
        const double df = (values_.tail(size_).array() - values_(0)).abs().maxCoeff();
        // Both conditions are needed: close values alone can occur across a wide, flat simplex.
        return dx <= xatol && df <= fatol;
    }

    void Step()
    {
        // The centroid leaves out the worst vertex. With the centroid at 1 and the worst at 0 in
        // one coordinate, the reflected point is 2, the expanded 3, and the contracted ones 1.5
        // outside and 0.5 inside.
        const Eigen::RowVectorXd centroid = vertices_.topRows(size_).colwise().sum() / static_cast<double>(size_);
        const Eigen::RowVectorXd worst = vertices_.row(size_);
        const Eigen::RowVectorXd reflected = (1 + kReflection) * centroid - kReflection * worst;
        const double fReflected = Evaluate(reflected);

        if (fReflected < values_(0)) {
            const double rho = kReflection * kExpansion;
            const Eigen::RowVectorXd expanded = (1 + rho) * centroid - rho * worst;
            const double fExpanded = Evaluate(expanded);
            if (fExpanded < fReflected)
                ReplaceWorst(expanded, fExpanded);
            else
                ReplaceWorst(reflected, fReflected);
        } else if (fReflected < values_(size_ - 1)) {
            // The point beats the second worst vertex, so it will not be the worst one in the next
            // step.
            ReplaceWorst(reflected, fReflected);
        } else if (fReflected < values_(size_)) {
            const double rho = kContraction * kReflection;
            const Eigen::RowVectorXd contracted = (1 + rho) * centroid - rho * worst;
            const double fContracted = Evaluate(contracted);
            if (fContracted <= fReflected)
                ReplaceWorst(contracted, fContracted);
            else
                Shrink();
        } else {
            const Eigen::RowVectorXd contracted = (1 - kContraction) * centroid + kContraction * worst;
            const double fContracted = Evaluate(contracted);
            if (fContracted < values_(size_))
                ReplaceWorst(contracted, fContracted);
            else
                Shrink();
        }
        Order();
    }

    Eigen::MatrixXd Best() const { return vertices_.row(0); }

private:
    double Evaluate(const Eigen::RowVectorXd &vertex) const { return objective_(vertex(0), vertex(1)); }

    void ReplaceWorst(const Eigen::RowVectorXd &vertex, double value)
    {
        vertices_.row(size_) = vertex;
        values_(size_) = value;
    }

    void Shrink()
    {
        // Row 0 stays in place, so its stored value remains valid; the other vertices move halfway
        // to it and must be evaluated again.
        for (Eigen::Index k = 1; k <= size_; ++k) {
            vertices_.row(k) = vertices_.row(0) + kShrink * (vertices_.row(k) - vertices_.row(0));
            values_(k) = Evaluate(vertices_.row(k));
        }
    }

    // Ascending values; equal values keep their relative order.
    void Order()
    {
        std::vector<Eigen::Index> order(static_cast<size_t>(size_ + 1));
        std::iota(order.begin(), order.end(), Eigen::Index(0));
        std::stable_sort(order.begin(), order.end(),
                         [this](Eigen::Index a, Eigen::Index b) { return values_(a) < values_(b); });
        // The rows are gathered into new storage because permuting in place would overwrite
        // vertices still to be copied.
        Eigen::MatrixXd vertices(vertices_.rows(), vertices_.cols());
        Eigen::VectorXd values(values_.size());
        for (size_t k = 0; k < order.size(); ++k) {
            vertices.row(static_cast<Eigen::Index>(k)) = vertices_.row(order[k]);
            values(static_cast<Eigen::Index>(k)) = values_(order[k]);
        }
        vertices_.swap(vertices);
        values_.swap(values);
    }

    const Objective &objective_;
    const Eigen::Index size_;
    Eigen::MatrixXd vertices_;
    Eigen::VectorXd values_;
};

} // namespace

Eigen::MatrixXd minimize_neldermead(const Objective &objective, Eigen::MatrixXd x0, double xatol, double fatol)
{
    if (x0.size() < 2)
        throw std::invalid_argument("minimize_neldermead: the start point needs at least two values");
    const Eigen::RowVectorXd start = Eigen::Map<const Eigen::RowVectorXd>(x0.data(), x0.size());
    Simplex simplex(objective, start);
    // Two parameters give a limit of 400, hence at most 399 steps. Reaching it is not reported;
    // the best vertex so far is returned.
    const long limit = 200 * static_cast<long>(start.size());
    for (long iteration = 1; iteration < limit; ++iteration) {
        if (simplex.Converged(xatol, fatol))
            break;
        simplex.Step();
    }
    return simplex.Best();
}

Eigen::MatrixXd fmin(const Objective &objective, const Eigen::MatrixXd &x0)
{
    return minimize_neldermead(objective, x0, 0.0001, 0.0001);
}

} // namespace greywb
