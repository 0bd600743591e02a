#pragma once

// QA reports of the calibrations: the board-distance table and the QA text of a model
// calibration, with the dist and accept ratios derived from the board poses; the production
// report and the production totals on the console.

#include "interface/calibration_records.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace panocalib {

// Board-distance histograms of the model report, by the lens type of the last camera.
struct DistanceHistogramSettings {
    static constexpr int kFineWidth = 200;
    int fine_bins;    // 15 for a circular fisheye (lens type 2), else 50
    int coarse_width; // 500, else 1000
    int coarse_bins;  // 6, else 10
    int span;         // 3000, else 10000

    static DistanceHistogramSettings for_lens(int lens_type);
};

// Per calibration set, then one entry for all sets together.
struct QaRatios {
    std::vector<std::vector<int>> fine_histograms;
    std::vector<std::vector<int>> coarse_histograms;
    std::vector<double> accept_ratios;
    std::vector<double> dist_ratios;
};

// Histograms of the accepted poses' board distances and the accept ratios.
QaRatios distance_histograms(const QaMeasures &qa, const DistanceHistogramSettings &settings);
// Fills ratios.dist_ratios from the histograms' coverage and the distance ranges, and stores
// the ratio fields of qa: the entries for all sets, and the minimum (with its set) and mean
// over the sets.
void compute_dist_ratios(QaRatios &ratios, QaMeasures &qa, const DistanceHistogramSettings &settings);

// Stores the ratio fields of qa, then writes "<prefix>_distance.csv" and, when that was
// written, "<prefix>_QA_Measures.txt", each whole or not at all. False when a file was not
// written (a line is printed for each).
bool write_qa_reports(const char *prefix, int lens_type, QaMeasures &qa, std::size_t camera_count);
// The texts of the two files.
std::string distance_table_text(const QaMeasures &qa, const QaRatios &ratios);
std::string qa_measures_text(const QaMeasures &qa, const QaRatios &ratios, std::size_t camera_count);

// Writes ".\tmp\Prod_QA_Measures.txt" below the working folder, whole or not at all; false
// (with a line printed) when it was not written.
bool write_production_report(const ProdQaMeasures &qa, std::size_t camera_count);
std::string production_report_text(const ProdQaMeasures &qa, std::size_t camera_count);

// The production totals, one line each, in out's number format.
void print_production_totals(const ProdQaMeasures &qa, std::ostream &out);

} // namespace panocalib
