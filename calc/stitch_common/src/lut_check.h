#pragma once

// The check every stitching library makes of a LUT before it reports success: the source
// positions that the LUT holds for one camera must map a real part of that camera's frame, and
// neighbouring LUT points must mostly land near each other there. A LUT that maps nothing into
// the frame, maps it to a few points, to a column or a row of it, jumps about it like noise, or
// (where the format cannot hold one) holds a position that is not a finite number cannot serve.

#include "cal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stitchcommon {

class lut_coverage
{
public:
    // width x height: the camera's frame in pixels. finite_required: a position that is not a
    // finite number is a fault (LUT formats that clamp positions count it as outside the frame).
    lut_coverage(int width, int height, bool finite_required);

    // Positions added one after another are neighbours in the LUT until next_run.
    void add(double x, double y);
    void next_run()
    {
        in_run_ = false;
        run_ = 0;
    }
    // Each set (each row of a block) is one run of neighbours.
    void add(const image_point_set &points);
    void add(const std::vector<image_point_set> &sets);
    void add(const std::vector<image_block> &blocks);

    // Empty when the positions can serve as the camera's LUT, else the reason.
    std::string fault() const;

private:
    int width_;
    int height_;
    bool finite_required_;
    std::uint64_t positions_ = 0;
    std::uint64_t not_finite_ = 0;
    std::uint64_t inside_ = 0;
    std::vector<std::uint64_t> pixels_; // distinct whole pixels inside, up to the needed count
    double left_ = 0.0, right_ = 0.0, top_ = 0.0, bottom_ = 0.0;
    bool in_run_ = false;
    bool last_inside_ = false;
    double last_x_ = 0.0, last_y_ = 0.0;
    std::uint64_t run_ = 0;          // positions of the current run
    std::uint64_t longest_run_ = 0;  // positions of the longest run
    std::vector<double> steps_;      // of each position inside from the one before it, the larger of |dx| and |dy|
};

} // namespace stitchcommon
