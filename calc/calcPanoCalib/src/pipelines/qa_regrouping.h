#pragma once

// The per-set QA lists of a model calibration: the optimiser writes one entry per optimised
// group (one per combination of cameras that saw a set's board); the report wants one per set.

#include "interface/calibration_records.h"

#include <vector>

namespace panocalib {

// Replaces the eight per-group lists of qa (set_cameras is kept) by one entry per set:
// group_counts[s] consecutive groups make set s. A set without a group gets -1 in every number,
// the distances {-1.0} and the flags {false}; one group is copied; more are combined (sums,
// the point-weighted mean error, the extremes, the joined distance and flag lists).
void regroup_qa_per_set(QaMeasures &qa, const std::vector<int> &group_counts);

} // namespace panocalib
