/*
 * Turns calibration quality figures into text reports and writes them. write_qa_reports runs the
 * chain for a rig: distance_histograms bins the accepted poses, compute_dist_ratios derives ratios
 * from the bins and stores the summary in the caller's qa, and two text functions format the
 * results for two files. The order matters, since the texts read what the earlier steps filled in.
 * Histograms and ratios hold one entry per set and a last one for all sets together. The
 * production functions are a separate path without histograms.
 */
#include "interface/qa_reports.h"

#include "interface/text_numbers.h"

#include "atomic_file.h"
#include "boundscheck.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <sstream>

namespace panocalib {

namespace {

// The reports are text files of the Windows build: CR LF line ends.
constexpr const char *kEol = "\r\n";
constexpr std::size_t kPathBuffer = 1024;
constexpr std::size_t kProductionPathBuffer = 256;
constexpr const char *kProductionReport = ".\\tmp\\Prod_QA_Measures.txt";
// The padding is this width minus the label's length in unsigned arithmetic, so a label must not
// exceed 27 characters. "Average Reprojection Error" has 26 and gets one space.
constexpr std::size_t kTotalsLabelWidth = 27; // the report's labels, padded before their ": "

// Covers lists shorter than the number of sets. T is deduced from both arguments, so fallback must
// have exactly the element type, such as 0.0 for a list of doubles.
template <typename T>
T entry_or(const std::vector<T> &list, std::size_t k, T fallback)
{
    return k < list.size() ? list[k] : fallback;
}

std::string formatted(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring call uses up its va_list, so it gets the copy and args stays fresh for the
    // writing call.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? std::size_t(length) : 0, '\0');
    // A failed measurement is negative and leaves the text empty. The size + 1 lets vsnprintf put
    // its terminating null where the string already keeps one.
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

int bin_of(int value, int width, int bins)
{
    // Values outside the table land in the end bins: with width 500 and 6 bins, 1200 goes to bin
    // 2, -700 to bin 0 and 9000 to bin 5. width and bins must be above 0.
    return std::clamp(value / width, 0, bins - 1);
}

const std::vector<std::int64_t> &cameras_of(const QaMeasures &qa, std::size_t set)
{
    // Static, so the returned reference stays valid for a set that has no camera list.
    static const std::vector<std::int64_t> none;
    return set < qa.set_cameras.size() ? qa.set_cameras[set] : none;
}

// "----Cam 1----,,,," or "----Pair 12----,,,,", nothing for another number of cameras.
std::string label_group(const std::vector<std::int64_t> &cameras)
{
    if (cameras.size() == 1)
        return formatted("----Cam %lld----,,,,", static_cast<long long>(cameras[0]));
    if (cameras.size() == 2)
        return formatted("----Pair %lld%lld----,,,,", static_cast<long long>(cameras[0]),
                         static_cast<long long>(cameras[1]));
    return std::string();
}

// "Camera 1" or "Pair 12", "" for another number of cameras.
std::string set_title(const std::vector<std::int64_t> &cameras)
{
    std::ostringstream title;
    if (cameras.size() == 1)
        title << "Camera " << cameras[0];
    else if (cameras.size() == 2)
        title << "Pair " << cameras[0] << cameras[1];
    return title.str();
}

// The minimum (with its index) and the mean of the sets' entries; with no sets those of the
// entry for all sets.
struct RatioTotals {
    double minimum;
    std::int32_t minimum_set;
    double mean;
};

// The last entry stands for all sets and stays out of minimum and mean: {0.5, 0.2, 0.8, 0.6} gives
// minimum 0.2 in set 1 and mean 0.5. entries must not be empty, or size() - 1 wraps around.
RatioTotals ratio_totals(const std::vector<double> &entries)
{
    const std::size_t sets = entries.size() - 1;
    if (sets == 0)
        return {entries[0], 0, entries[0]};
    RatioTotals totals{entries[0], 0, 0.0};
    double sum = entries[0];
    for (std::size_t e = 1; e < sets; ++e) {
        // Must come before the minimum is lowered, after which the test could not be true. On a
        // tie the earlier set stays.
        if (entries[e] < totals.minimum)
            totals.minimum_set = std::int32_t(e);
        totals.minimum = std::min(totals.minimum, entries[e]);
        sum += entries[e];
    }
    totals.mean = sum / double(sets);
    return totals;
}

// The share of bins holding at least one pose. Bins that a shorter histogram lacks count as empty,
// because the divisor stays bins: 4 filled of 10 gives 0.4.
double coverage(const std::vector<int> &histogram, int bins)
{
    const int counted = std::min<int>(bins, int(histogram.size()));
    const auto filled = std::count_if(histogram.begin(), histogram.begin() + counted, [](int n) { return n > 0; });
    return double(filled) / double(bins);
}

bool formatted_path(char (&buffer)[kPathBuffer], const char *prefix, const char *suffix)
{
    // buffer is a reference to an array, so sizeof is the full 1024 bytes; for a plain pointer it
    // would be the pointer's size. Prefix and suffix together may have up to 1023 characters.
    if (sprintf_s(buffer, sizeof(buffer), "%s%s", prefix, suffix) >= 0)
        return true;
    std::cout << "Error : file path error, " << buffer << "\n";
    return false;
}

void index_line(std::ostream &out, const char *label, const QaMeasures &qa, std::int32_t set)
{
    // The report simply lacks this line when the index names no set, or when the set has neither
    // one nor two cameras.
    if (set < 0 || std::size_t(set) >= qa.set_board_distances.size())
        return;
    const std::string title = set_title(cameras_of(qa, std::size_t(set)));
    if (!title.empty())
        out << label << title << kEol;
}

// The totals of a production calibration by name, in report order (radii in metres).
template <typename Print>
void for_each_production_total(const ProdQaMeasures &qa, Print &&print)
{
    // Both the report file and the stream output go through this list, so they agree on names and
    // order. print may get values of different types, hence the auto parameter in its callers.
    print("Average Reprojection Error", qa.average_reproj_err);
    print("Maximum Reprojection Error", qa.maximum_reproj_err);
    print("Matched Point Count", qa.matched_point_count);
    print("Minimum Point Radius", qa.minimum_point_radius / 1000);
    print("Maximum Point Radius", qa.maximum_point_radius / 1000);
    print("Average Feature Delta", qa.average_feature_delta);
    print("Maximum Feature Delta", qa.maximum_feature_delta);
}

} // namespace

DistanceHistogramSettings DistanceHistogramSettings::for_lens(int lens_type)
{
    // The four values of a choice must agree: the histograms are sized by the bin counts, while
    // compute_dist_ratios gets its bin counts by dividing span by the widths.
    if (lens_type == 2)
        return {15, 500, 6, 3000};
    return {50, 1000, 10, 10000};
}

// Rejected poses count in the accept ratios but stay out of the histograms. Even without sets each
// list gets its total entry, which compute_dist_ratios relies on when it takes size() - 1.
QaRatios distance_histograms(const QaMeasures &qa, const DistanceHistogramSettings &settings)
{
    const std::size_t sets = qa.set_board_distances.size();
    QaRatios ratios;
    std::vector<int> all_fine(std::size_t(settings.fine_bins), 0), all_coarse(std::size_t(settings.coarse_bins), 0);
    long long all_poses = 0, all_accepted = 0;
    for (std::size_t s = 0; s < sets; ++s) {
        std::vector<int> fine(all_fine.size(), 0), coarse(all_coarse.size(), 0);
        const std::vector<double> &distances = qa.set_board_distances[s];
        const std::vector<bool> no_flags;
        const std::vector<bool> &accepted = s < qa.set_board_accepted.size() ? qa.set_board_accepted[s] : no_flags;
        long long poses = 0, accepted_poses = 0;
        for (std::size_t i = 0; i < distances.size(); ++i) {
            const int value = truncate_to_int(distances[i]);
            const std::size_t f = std::size_t(bin_of(value, DistanceHistogramSettings::kFineWidth, settings.fine_bins));
            const std::size_t c = std::size_t(bin_of(value, settings.coarse_width, settings.coarse_bins));
            ++poses;
            // A pose without a flag counts as rejected.
            if (!(i < accepted.size() && accepted[i]))
                continue;
            ++accepted_poses;
            ++fine[f];
            ++coarse[c];
            ++all_fine[f];
            ++all_coarse[c];
        }
        all_poses += poses;
        all_accepted += accepted_poses;
        ratios.fine_histograms.push_back(std::move(fine));
        ratios.coarse_histograms.push_back(std::move(coarse));
        // Divided as doubles: 3 accepted of 4 poses give 0.75, where integers would give 0.
        ratios.accept_ratios.push_back(double(accepted_poses) / double(poses));
    }
    // The totals must follow the sets, because the entry at index sets is read as the total.
    ratios.fine_histograms.push_back(std::move(all_fine));
    ratios.coarse_histograms.push_back(std::move(all_coarse));
    ratios.accept_ratios.push_back(double(all_accepted) / double(all_poses));
    return ratios;
}

void compute_dist_ratios(QaRatios &ratios, QaMeasures &qa, const DistanceHistogramSettings &settings)
{
    const std::size_t sets = ratios.accept_ratios.size() - 1;
    const int fine_bins = settings.span / DistanceHistogramSettings::kFineWidth;
    const int coarse_bins = settings.span / settings.coarse_width;
    ratios.dist_ratios.clear();
    for (std::size_t e = 0; e <= sets; ++e) {
        // For all sets together the range is the overall one, not a sum over the sets.
        const double range = e < sets ? entry_or(qa.set_max_distance, e, 0.0) - entry_or(qa.set_min_distance, e, 0.0)
                                      : qa.max_board_distance - qa.min_board_distance;
        const double covered =
            coverage(ratios.fine_histograms[e], fine_bins) + coverage(ratios.coarse_histograms[e], coarse_bins);
        // covered runs from 0 to 2, one share from each histogram. The result equals 10 * covered
        // * range / span: covered 1.0 and a range of 2000 in a span of 10000 give 2.0.
        ratios.dist_ratios.push_back(covered * range * 10000.0 / double(settings.span) / 1000.0);
    }

    const RatioTotals dist = ratio_totals(ratios.dist_ratios);
    qa.total_dist_ratio = ratios.dist_ratios[sets];
    qa.min_dist_ratio = dist.minimum;
    qa.min_dist_ratio_set = dist.minimum_set;
    qa.mean_dist_ratio = dist.mean;
    const RatioTotals accept = ratio_totals(ratios.accept_ratios);
    qa.total_accept_ratio = ratios.accept_ratios[sets];
    qa.min_accept_ratio = accept.minimum;
    qa.min_accept_ratio_set = accept.minimum_set;
    qa.mean_accept_ratio = accept.mean;
}

std::string distance_table_text(const QaMeasures &qa, const QaRatios &ratios)
{
    const std::size_t sets = qa.set_board_distances.size();
    std::string labels;
    for (std::size_t s = 0; s < sets; ++s)
        labels += label_group(cameras_of(qa, s));

    std::string text = labels + kEol;
    // Ends after the first row in which no set has a pose, and that row is still written. If the
    // longest set has 3 poses, rows 0 to 2 are followed by one of commas alone.
    for (std::size_t r = 0;; ++r) {
        bool any = false;
        for (std::size_t s = 0; s < sets; ++s) {
            const std::vector<double> &distances = qa.set_board_distances[s];
            if (r >= distances.size()) {
                // As many commas as a filled cell has, so the sets to the right keep their
                // columns.
                text += ",,,,";
                continue;
            }
            any = true;
            const bool accepted = s < qa.set_board_accepted.size() && r < qa.set_board_accepted[s].size() &&
                                  qa.set_board_accepted[s][r];
            text += formatted(accepted ? "%d,true,%f,," : "%d,false,%f,,", int(r), distances[r]);
        }
        text += kEol;
        if (!any)
            break;
    }
    text += kEol;
    text += std::string("Distance Histogram") + kEol;
    text += labels + "----Total----,,,," + kEol;
    const std::size_t bins = ratios.fine_histograms.empty() ? 0 : ratios.fine_histograms[0].size();
    for (std::size_t b = 0; b < bins; ++b) {
        // The printed interval excludes its upper end. The first and last bins also hold the
        // distances that bin_of clamped into them.
        const int from = int(b) * DistanceHistogramSettings::kFineWidth;
        for (const std::vector<int> &histogram : ratios.fine_histograms)
            text += formatted(",[%d - %d),%d,,", from, from + DistanceHistogramSettings::kFineWidth, histogram[b]);
        text += kEol;
    }
    return text;
}

// Needs ratios and qa as compute_dist_ratios leaves them: dist_ratios is indexed by set without a
// check, and the totals are read from qa.
std::string qa_measures_text(const QaMeasures &qa, const QaRatios &ratios, std::size_t camera_count)
{
    const std::size_t sets = qa.set_board_distances.size();
    std::ostringstream out;
    out << "Camera Number : " << camera_count << kEol;
    out << "Calibration Sets Number : " << sets << kEol << kEol;
    out << " ---------Total QA Measures--------- " << kEol;
    out << "Average Reprojection Error        : " << qa.mean_reprojection_error << kEol;
    out << "Maximum Reprojection Error        : " << qa.max_reprojection_error << kEol;
    out << "Matched Point Count               : " << qa.matched_points << kEol;
    out << "Minimum Dist Ratio                : " << qa.min_dist_ratio << kEol;
    index_line(out, "Minimum Dist Ratio Index          : ", qa, qa.min_dist_ratio_set);
    out << "Average Dist Ratio                : " << qa.mean_dist_ratio << kEol;
    out << "Minimum Points Accept Ratio       : " << qa.min_accept_ratio << kEol;
    index_line(out, "Minimum Points Accept Ratio Index : ", qa, qa.min_accept_ratio_set);
    out << "Average Points Accept Ratio       : " << qa.mean_accept_ratio << kEol << kEol << kEol;
    out << " ---------Each QA Measures--------- " << kEol;
    for (std::size_t k = 0; k < sets; ++k) {
        const std::vector<std::int64_t> &cameras = cameras_of(qa, k);
        if (cameras.size() == 1 || cameras.size() == 2)
            out << "----" << set_title(cameras) << kEol;
        out << "    Average Reprojection Error : " << entry_or(qa.set_mean_error, k, 0.0) << kEol;
        out << "    Maximum Reprojection Error : " << entry_or(qa.set_max_error, k, 0.0) << kEol;
        out << "    Matched Point Count        : " << entry_or(qa.set_matched_points, k, 0) << kEol;
        out << "    Dist Ratio                 : " << ratios.dist_ratios[k] << kEol;
        out << "    Points Accept Ratio        : " << ratios.accept_ratios[k] << kEol << kEol << kEol;
    }
    return out.str();
}

bool write_qa_reports(const char *prefix, int lens_type, QaMeasures &qa, std::size_t camera_count)
{
    const DistanceHistogramSettings settings = DistanceHistogramSettings::for_lens(lens_type);
    QaRatios ratios = distance_histograms(qa, settings);
    compute_dist_ratios(ratios, qa, settings);

    char path[kPathBuffer];
    // A null prefix counts as empty, so the files are then named by their suffixes alone.
    const char *name = prefix != nullptr ? prefix : "";
    if (!formatted_path(path, name, "_distance.csv"))
        return false;
    // The distance table goes first. If it fails, the QA text is not attempted; if the QA text
    // fails, the new table is not removed.
    if (!calcfiles::write_file_atomically(path, distance_table_text(qa, ratios))) {
        std::cout << "Can not open distance file : " << path << "\n\n";
        return false;
    }
    if (!formatted_path(path, name, "_QA_Measures.txt"))
        return false;
    if (!calcfiles::write_file_atomically(path, qa_measures_text(qa, ratios, camera_count))) {
        std::cout << "Can not write the QA file : " << path << "\n\n";
        return false;
    }
    return true;
}

std::string production_report_text(const ProdQaMeasures &qa, std::size_t camera_count)
{
    // This list and the next set the number of blocks; other lists that are shorter fill up with
    // 0, and extra entries in them are not printed.
    const std::size_t pairs = qa.pair_average_reproj_err.size();
    const std::size_t cameras = qa.camera_average_feature_delta.size();
    std::ostringstream out;
    out << "Camera Number : " << camera_count << kEol;
    out << "Calibration Sets Number : " << pairs << kEol << kEol;
    out << " ---------Total QA Measures--------- " << kEol;
    for_each_production_total(qa, [&](const std::string &name, auto value) {
        out << name << std::string(kTotalsLabelWidth - name.size(), ' ') << ": " << value << kEol;
    });
    out << kEol << kEol;
    out << " ---------Each QA Measures--------- " << kEol;
    for (std::size_t k = 0; k < pairs; ++k) {
        // k is the position in the lists, not the two camera numbers that label_group prints.
        out << "----Pair " << k << kEol;
        out << "    Average Reprojection Error : " << qa.pair_average_reproj_err[k] << kEol;
        out << "    Maximum Reprojection Error : " << entry_or(qa.pair_maximum_reproj_err, k, 0.0) << kEol;
        out << "    Matched Point Count        : " << entry_or(qa.pair_matched_point_count, k, 0) << kEol;
        out << "    Minimum Point Radius       : " << entry_or(qa.pair_minimum_point_radius, k, 0.0) / 1000 << kEol;
        out << "    Maximum Point Radius       : " << entry_or(qa.pair_maximum_point_radius, k, 0.0) / 1000 << kEol
            << kEol << kEol;
    }
    for (std::size_t k = 0; k < cameras; ++k) {
        out << "----Cam " << k << kEol;
        out << "    Average Feature Delta      : " << qa.camera_average_feature_delta[k] << kEol;
        out << "    Maximum Feature Delta      : " << entry_or(qa.camera_maximum_feature_delta, k, 0.0) << kEol << kEol
            << kEol;
    }
    return out.str();
}

bool write_production_report(const ProdQaMeasures &qa, std::size_t camera_count)
{
    char path[kProductionPathBuffer];
    if (sprintf_s(path, sizeof(path), "%s", kProductionReport) < 0)
        return false;
    if (!calcfiles::write_file_atomically(path, production_report_text(qa, camera_count))) {
        std::cout << "Can not write the QA file : " << path << "\n\n";
        return false;
    }
    return true;
}

void print_production_totals(const ProdQaMeasures &qa, std::ostream &out)
{
    // Uses bare line feeds and no padding, unlike the report file with the same totals.
    out << "QA Measures\n";
    for_each_production_total(qa, [&](const std::string &name, auto value) { out << name << ": " << value << "\n"; });
}

} // namespace panocalib
