/*
 * Renders the pair errors as text and hands them to the atomic file writer under a fixed path.
 */
#include "pipelines/reprojection_report.h"

#include "detection/production_report.h"

#include "atomic_file.h"
#include "boundscheck.h"

#include <iostream>

namespace panocalib {

namespace {

// Relative, so the report lands below whatever folder is current at the time of the call; the
// backslashes separate folders on Windows.
constexpr const char *kReprojectionReport = ".\\tmp\\Prod_Reprojection_Error.txt";

} // namespace

void write_reprojection_report(int camera_count, const CameraPairs &pairs,
                               const std::vector<std::vector<std::pair<double, double>>> &results)
{
    char path[256];
    if (sprintf_s(path, sizeof(path), "%s", kReprojectionReport) < 0) {
        std::cout << "Error : file path error, " << path << "\n";
        return;
    }
    calcfiles::write_file_atomically(path, reprojection_report_text(camera_count, pairs, results));
}

} // namespace panocalib
