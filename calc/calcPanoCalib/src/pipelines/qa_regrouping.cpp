/*
 * Folds the per-group QA lists into one entry per set, in place. A copy of the incoming lists is
 * taken first, then a single cursor walks the groups in order while each set consumes its count of
 * them. The groups must therefore lie in set order and the counts must match them, or later sets
 * take over the wrong groups.
 */
#include "pipelines/qa_regrouping.h"

#include <algorithm>
#include <limits>

namespace panocalib {

namespace {

template <typename T>
T entry(const std::vector<T> &list, std::size_t g, T missing)
{
    return g < list.size() ? list[g] : missing;
}

} // namespace

void regroup_qa_per_set(QaMeasures &qa, const std::vector<int> &group_counts)
{
    // The copy is needed because the lists of qa are cleared and refilled below while the group
    // values are still being read.
    const QaMeasures groups = qa;
    qa.set_accepted_boards.clear();
    qa.set_matched_points.clear();
    qa.set_max_error.clear();
    qa.set_mean_error.clear();
    qa.set_min_distance.clear();
    qa.set_max_distance.clear();
    qa.set_board_distances.clear();
    qa.set_board_accepted.clear();

    // Runs on across sets and is not advanced by a set without groups: counts {2, 0, 1} give set 0
    // the groups 0 and 1, set 1 none and set 2 the group 2.
    std::size_t g = 0;
    for (const int count : group_counts) {
        if (count <= 0) {
            qa.set_mean_error.push_back(-1.0);
            qa.set_accepted_boards.push_back(-1);
            qa.set_max_error.push_back(-1.0);
            qa.set_max_distance.push_back(-1.0);
            qa.set_min_distance.push_back(-1.0);
            qa.set_matched_points.push_back(-1);
            qa.set_board_distances.push_back({-1.0});
            qa.set_board_accepted.push_back({false});
            continue;
        }
        std::int32_t points = 0, accepted = 0;
        double weighted_error = 0.0, max_error = 0.0, max_distance = 0.0;
        // Infinity is the neutral start of a minimum, so the first real distance replaces it.
        double min_distance = std::numeric_limits<double>::infinity();
        std::vector<double> distances;
        std::vector<bool> flags;
        for (int k = 0; k < count; ++k, ++g) {
            const std::int32_t p = entry(groups.set_matched_points, g, 0);
            points += p;
            // Weighting by points makes the result a mean over points, not over groups: 10 points
            // at 0.2 and 30 at 0.4 give (2 + 12) / 40 = 0.35.
            weighted_error += double(p) * entry(groups.set_mean_error, g, 0.0);
            accepted += entry(groups.set_accepted_boards, g, 0);
            max_error = std::max(max_error, entry(groups.set_max_error, g, 0.0));
            max_distance = std::max(max_distance, entry(groups.set_max_distance, g, 0.0));
            min_distance = std::min(min_distance, entry(groups.set_min_distance, g, min_distance));
            if (g < groups.set_board_distances.size())
                distances.insert(distances.end(), groups.set_board_distances[g].begin(),
                                 groups.set_board_distances[g].end());
            if (g < groups.set_board_accepted.size())
                flags.insert(flags.end(), groups.set_board_accepted[g].begin(), groups.set_board_accepted[g].end());
        }
        // A lone group bypasses the folded values: its mean is not put through the multiplication
        // and division, and its maxima are not raised to the starting 0.0.
        if (count == 1) {
            const std::size_t one = g - 1;
            qa.set_matched_points.push_back(points);
            qa.set_mean_error.push_back(entry(groups.set_mean_error, one, 0.0));
            qa.set_accepted_boards.push_back(accepted);
            qa.set_max_error.push_back(entry(groups.set_max_error, one, 0.0));
            qa.set_max_distance.push_back(entry(groups.set_max_distance, one, 0.0));
            qa.set_min_distance.push_back(entry(groups.set_min_distance, one, 0.0));
        } else {
            qa.set_matched_points.push_back(points);
            qa.set_mean_error.push_back(points > 0 ? weighted_error / double(points) : 0.0);
            qa.set_accepted_boards.push_back(accepted);
            qa.set_max_error.push_back(max_error);
            qa.set_max_distance.push_back(max_distance);
            qa.set_min_distance.push_back(min_distance);
        }
        qa.set_board_distances.push_back(std::move(distances));
        qa.set_board_accepted.push_back(std::move(flags));
    }
}

} // namespace panocalib
