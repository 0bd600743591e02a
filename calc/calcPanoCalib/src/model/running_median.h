#pragma once

// The median of a growing list of numbers, kept in two heaps: the lower half in a max-heap,
// the upper half in a min-heap, their sizes differing by at most one.

#include <cmath>
#include <functional>
#include <queue>
#include <vector>

namespace panocalib {

class RunningMedian
{
public:
    // A value that is not a number is left out.
    void add(double value)
    {
        if (std::isnan(value))
            return;
        if (lower_.empty() || value <= lower_.top())
            lower_.push(value);
        else
            upper_.push(value);
        if (lower_.size() > upper_.size() + 1) {
            upper_.push(lower_.top());
            lower_.pop();
        } else if (upper_.size() > lower_.size() + 1) {
            lower_.push(upper_.top());
            upper_.pop();
        }
    }

    bool empty() const { return lower_.empty() && upper_.empty(); }
    std::size_t size() const { return lower_.size() + upper_.size(); }

    // The mean of the two tops for halves of equal size, else the top of the larger half;
    // fallback for an empty list.
    double median(double fallback = 0.0) const
    {
        if (empty())
            return fallback;
        if (lower_.size() == upper_.size())
            return (lower_.top() + upper_.top()) / 2.0;
        return lower_.size() > upper_.size() ? lower_.top() : upper_.top();
    }

private:
    std::priority_queue<double> lower_;
    std::priority_queue<double, std::vector<double>, std::greater<double>> upper_;
};

} // namespace panocalib
