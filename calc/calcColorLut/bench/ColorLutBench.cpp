// Run by hand: calcColorLutBench [lut_size] [--qr]   (calcColorLutBench --help for the usage)
//
// 1. The lattice fit of the LUT calibration (L = 27 by default, then L = 17) with 24, 140 and
//    300 colour pairs plus the 39 grey anchors, against the same system solved by Eigen's
//    SimplicialLDLT (AMD ordering). Reports both times and peak memories, the ratio LDLT / ours,
//    the largest node difference and the largest difference of the stored 12-bit table value
//    (node x 4096, truncated). Then the plug-in's whole calculation (clut_matrix_cal_lut).
//    --qr adds a plain least-squares solve of the same minimisation (the rows W'/sqrt(N) and
//    sqrt(lambda) Q stacked, Eigen's SparseQR): it grows about with the cube of the node count
//    (20 s at L = 13, hours at L = 27).
// 2. The chart calibration on a 4000 x 3000 capture (BMP and JPEG target), against OpenCV:
//    imread, cvtColor to YCrCb and back, the RAW read and demosaiced with cvtColor, cv::mean
//    over the rectangles. The captures are written into a temporary folder, removed at the end.
// Every case runs in a child process, so that its peak memory is its own. Ratios are peer time
// / ours (above 1: ours is faster).

#include "clut_checker.h"
#include "clut_lut.h"
#include "lr_model.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseQR>
#include <Eigen/OrderingMethods>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <functional>
#include <random>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Measure {
    double seconds;
    double peakMiB;
    double value; // case-specific: node difference, or a checksum
};

// Runs work in a child; the child reports its time, its peak resident size and the value work
// returns, and, with inner given, the record work leaves in *inner.
Measure InChild(const std::function<double()> &work, Measure *inner = nullptr)
{
    const Measure missing{NAN, NAN, NAN};
    Measure m[2] = {missing, missing};
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return missing;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const Clock::time_point start = Clock::now();
        const double value = work();
        m[0] = {std::chrono::duration<double>(Clock::now() - start).count(), 0.0, value};
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        m[0].peakMiB = usage.ru_maxrss / 1024.0;
        if (inner != nullptr)
            m[1] = *inner;
        if (write(pipeFds[1], m, sizeof(m)) != ssize_t(sizeof(m)))
            _exit(1);
        _exit(0);
    }
    close(pipeFds[1]);
    if (child < 0 || read(pipeFds[0], m, sizeof(m)) != ssize_t(sizeof(m)))
        m[0] = m[1] = missing;
    close(pipeFds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    if (inner != nullptr)
        *inner = m[1];
    return m[0];
}

// The grey anchors of the LUT calibration: k/26 and k/16 to three decimals, ascending.
clut_colors GreyAnchors()
{
    std::set<double> values;
    for (int k = 1; k < 26; ++k)
        values.insert(std::round(1000.0 * k / 26.0) / 1000.0);
    for (int k = 1; k < 16; ++k)
        values.insert(std::round(1000.0 * k / 16.0) / 1000.0);
    clut_colors greys;
    for (double v : values)
        greys.push_back({v, v, v});
    return greys;
}

// N smooth pairs in the fit range, with the anchors behind them.
void Pairs(size_t count, clut_colors &sources, clut_colors &targets)
{
    std::mt19937 generator{static_cast<unsigned>(count)};
    std::uniform_real_distribution<double> value(0.05, 0.95);
    for (size_t i = 0; i < count; ++i) {
        const std::vector<double> s = {value(generator), value(generator), value(generator)};
        const double grey = (s[0] + s[1] + s[2]) / 3.0;
        std::vector<double> t(3);
        for (int k = 0; k < 3; ++k)
            t[k] = std::min(1.0, std::max(0.0001, grey + 1.15 * (s[k] - grey) + 0.02 * sin(6.0 * s[(k + 1) % 3])));
        sources.push_back(s);
        targets.push_back(t);
    }
    const clut_colors anchors = GreyAnchors();
    sources.insert(sources.end(), anchors.begin(), anchors.end());
    targets.insert(targets.end(), anchors.begin(), anchors.end());
}

clut_table_d Table(int size)
{
    return clut_table_d(size_t(size), clut_colors(size_t(size), std::vector<double>(size_t(size), 0.0)));
}

// The lattice model's nodes of channel k, by node index (through the table layout).
std::vector<double> Nodes(const clut_table_d &table, int size)
{
    std::vector<double> nodes(size_t(size) * size * size);
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            for (int k = 0; k < size; ++k)
                nodes[size_t(i) + size_t(size) * k + size_t(size) * size * j] = table[i][j][k];
    return nodes;
}

// The same minimisation as stacked least squares: rows W'/sqrt(N), then sqrt(lambda) (1, -2, 1)
// along every interior node and axis, solved by SparseQR.
std::vector<std::vector<double>> QrNodes(const clut_colors &sources, const clut_colors &targets, int size,
                                         double lambda)
{
    clut_table_d t0 = Table(2), t1 = Table(2), t2 = Table(2);
    std::vector<double> errors;
    const lr_model probe(3, size - 1, {{0.5, 0.5, 0.5}}, {{0.5, 0.5, 0.5}}, 0.0, t0, t1, t2, errors, 2, 0);
    const int nodes = probe.node_count;
    const double n = double(sources.size());
    std::vector<Eigen::Triplet<double>> rows;
    int row = 0;
    for (const auto &s : sources) {
        for (const auto &w : probe.get_weights(s))
            rows.emplace_back(row, w.first, w.second / sqrt(n));
        ++row;
    }
    const double weight = sqrt(lambda);
    std::vector<int> coords;
    for (int c = 0; c < nodes; ++c) {
        probe.indx_to_coords(c, coords);
        int stride = 1;
        for (int axis = 0; axis < 3; ++axis) {
            const int along = coords[size_t(2 - axis)];
            if (along > 0 && along < size - 1) {
                rows.emplace_back(row, c - stride, weight);
                rows.emplace_back(row, c, -2.0 * weight);
                rows.emplace_back(row, c + stride, weight);
                ++row;
            }
            stride *= size;
        }
    }
    Eigen::SparseMatrix<double> a(row, nodes);
    a.setFromTriplets(rows.begin(), rows.end());
    a.makeCompressed();
    Eigen::SparseQR<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> qr(a);
    std::vector<std::vector<double>> result(3);
    for (int k = 0; k < 3; ++k) {
        Eigen::VectorXd b = Eigen::VectorXd::Zero(row);
        for (size_t i = 0; i < sources.size(); ++i)
            b[Eigen::Index(i)] = (targets[i][k] - sources[i][k]) / sqrt(n);
        const Eigen::VectorXd x = qr.solve(b);
        result[size_t(k)].assign(x.data(), x.data() + x.size());
    }
    return result;
}

// The system of the fit solved by SimplicialLDLT, channel by channel, as node vectors.
std::vector<std::vector<double>> LdltNodes(const clut_colors &sources, const clut_colors &targets, int size,
                                           double lambda)
{
    clut_table_d t0 = Table(2), t1 = Table(2), t2 = Table(2);
    std::vector<double> errors;
    const lr_model probe(3, size - 1, {{0.5, 0.5, 0.5}}, {{0.5, 0.5, 0.5}}, 0.0, t0, t1, t2, errors, 2, 0);
    std::vector<std::map<int, double>> pointWeights;
    std::vector<std::vector<int>> pointNodes, nodePoints;
    Eigen::SparseMatrix<double> w, s(probe.node_count, probe.node_count);
    probe.make_training_weights_and_adj(sources, pointWeights, pointNodes, nodePoints, w);
    probe.init_adj_lattice_points(s);
    const double inverseN = 1.0 / double(sources.size());
    const Eigen::SparseMatrix<double> a = Eigen::SparseMatrix<double>(inverseN * (w * w.transpose())) + lambda * s;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::AMDOrdering<int>> solver(a);
    std::vector<std::vector<double>> result(3);
    if (solver.info() != Eigen::Success)
        return result;
    for (int k = 0; k < 3; ++k) {
        Eigen::VectorXd r(Eigen::Index(sources.size()));
        for (size_t i = 0; i < sources.size(); ++i)
            r[Eigen::Index(i)] = targets[i][k] - sources[i][k];
        const Eigen::VectorXd x = solver.solve(inverseN * (w * r));
        result[size_t(k)].assign(x.data(), x.data() + x.size());
    }
    return result;
}

// Largest node difference, and the largest difference of the stored value (x 4096, truncated),
// between the fitted tables and reference node vectors (NaN when the reference is missing).
void Compare(const std::vector<double> (&fitted)[3], const std::vector<std::vector<double>> &reference,
             double &nodes, double &stored)
{
    nodes = 0.0;
    stored = 0.0;
    for (int k = 0; k < 3; ++k) {
        if (reference[size_t(k)].size() != fitted[k].size()) {
            nodes = stored = NAN;
            return;
        }
        for (size_t n = 0; n < fitted[k].size(); ++n) {
            const double a = fitted[k][n], b = reference[size_t(k)][n];
            nodes = std::max(nodes, fabs(a - b));
            stored = std::max(stored, fabs(trunc(a * 4096.0) - trunc(b * 4096.0)));
        }
    }
}

// Peak resident size of this process so far, MiB.
double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Every solve runs in a child of its own: the parent never enters the supernodal solver, whose
// OpenMP threads would not survive into a forked child.
void FitCase(size_t pairs, int size, bool withQr)
{
    clut_colors sources, targets;
    Pairs(pairs, sources, targets);
    const double lambda = 0.001;
    const auto ours = [&](std::vector<double> (&nodes)[3]) {
        clut_table_d t0 = Table(size), t1 = Table(size), t2 = Table(size);
        std::vector<double> errors;
        const lr_model model(3, size - 1, sources, targets, lambda, t0, t1, t2, errors, size, int(pairs));
        nodes[0] = Nodes(t0, size);
        nodes[1] = Nodes(t1, size);
        nodes[2] = Nodes(t2, size);
    };
    const Measure fit = InChild([&] {
        std::vector<double> nodes[3];
        ours(nodes);
        return nodes[0].empty() ? NAN : nodes[0][0];
    });
    // The reference solve, timed, then our fit in the same child and the differences.
    // ldlt: the reference's time, peak and largest stored value difference.
    Measure ldlt{NAN, NAN, NAN};
    const Measure compared = InChild(
        [&] {
            const Clock::time_point start = Clock::now();
            const std::vector<std::vector<double>> reference = LdltNodes(sources, targets, size, lambda);
            ldlt.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            ldlt.peakMiB = PeakMiB();
            std::vector<double> nodes[3];
            ours(nodes);
            double largest = NAN;
            Compare(nodes, reference, largest, ldlt.value);
            return largest;
        },
        &ldlt);
    printf("fit  L=%d N=%3zu+39  ours %7.3f s %7.1f MiB | SimplicialLDLT %7.2f s %7.0f MiB | ratio %6.2f | "
           "largest node difference %.2e, stored value %.0f\n",
           size, pairs, fit.seconds, fit.peakMiB, ldlt.seconds, ldlt.peakMiB, ldlt.seconds / fit.seconds,
           compared.value, ldlt.value);
    if (!withQr)
        return;
    const Measure qr = InChild([&] {
        std::vector<double> nodes[3];
        ours(nodes);
        double qrNodes = NAN, qrStored = NAN;
        Compare(nodes, QrNodes(sources, targets, size, lambda), qrNodes, qrStored);
        return qrNodes;
    });
    printf("     L=%d N=%3zu+39  SparseQR %8.2f s %7.1f MiB | ratio %.3f | largest node difference %.2e\n", size,
           pairs, qr.seconds, qr.peakMiB, qr.seconds / fit.seconds, qr.value);
}

// The plug-in's calculation (clut_matrix_cal_lut, 12-bit tables) on the same pairs.
void CalculationCase(size_t pairs, int size)
{
    clut_lut_opt_param opt;
    opt.lut_size = size;
    opt.smoothness = 1.0;
    opt.bit_mode = 2;
    clut_lut_input_param input;
    Pairs(pairs, input.source_rgb, input.target_rgb);
    input.source_rgb.resize(pairs);
    input.target_rgb.resize(pairs);
    const Measure run = InChild([&] {
        clut_lut_output_param output;
        return clut_matrix_cal_lut(opt, input, output) == CLUT_OK ? double(output.lut_r[1][1][1]) : NAN;
    });
    printf("calculation L=%d N=%3zu  %7.3f s %7.1f MiB%s\n", size, pairs, run.seconds, run.peakMiB,
           std::isnan(run.value) ? "  FAILED" : "");
}

// A 24-patch chart shot of 4000 x 3000: target image and a RGGB RAW of the same size.
struct Shot {
    std::string bmp, jpg, raw;
    clut_int_rows rects;
};

Shot WriteShot(const std::string &folder)
{
    const int width = 4000, height = 3000, columns = 6, rows = 4;
    const int pw = width / columns, ph = height / rows;
    cv::Mat image(height, width, CV_8UC3);
    cv::Mat raw(height, width, CV_16UC1);
    std::mt19937 generator(5);
    std::uniform_int_distribution<int> level(40, 220);
    Shot shot{folder + "/chart.bmp", folder + "/chart.jpg", folder + "/chart.raw", {}};
    for (int p = 0; p < columns * rows; ++p) {
        const int x = p % columns * pw, y = p / columns * ph;
        const bool grey = p >= 18;
        const int r = level(generator), g = grey ? r : level(generator), b = grey ? r : level(generator);
        image(cv::Rect(x, y, pw, ph)).setTo(cv::Scalar(b, g, r));
        for (int yy = y; yy < y + ph; ++yy)
            for (int xx = x; xx < x + pw; ++xx) {
                const int site = (yy & 1) * 2 + (xx & 1);
                const int value = site == 0 ? r : (site == 3 ? b : g);
                raw.at<uint16_t>(yy, xx) = uint16_t(64 + value * 15);
            }
        // The inner 60 % of the patch, counted from 1, both ends included.
        shot.rects.push_back({x + pw / 5 + 1, y + ph / 5 + 1, x + pw * 4 / 5, y + ph * 4 / 5});
    }
    cv::imwrite(shot.bmp, image);
    cv::imwrite(shot.jpg, image, {cv::IMWRITE_JPEG_QUALITY, 95});
    FILE *file = fopen(shot.raw.c_str(), "wb");
    if (file != nullptr) {
        fwrite(raw.data, 2, size_t(width) * height, file);
        fclose(file);
    }
    return shot;
}

void CheckerCase(const Shot &shot)
{
    clut_checker_opt_param opt;
    opt.patch_num = 24;
    strcpy(opt.color_space, "sRGB");
    strcpy(opt.bayer_pattern, "rggb");
    opt.raw_width = 4000;
    opt.raw_height = 3000;
    opt.raw_bits = 12;
    opt.black_level = 64;
    for (int i = 0; i < 1025; ++i)
        opt.target_gamma.push_back(pow(i / 1024.0, 1 / 2.2));
    opt.ccm = {{256, 0, 0}, {0, 256, 0}, {0, 0, 256}};
    opt.yuv2rgb_matrix = {{1, 0, 1.402, 0, 0}, {1, -0.34414, -0.71414, 0, 0}, {1, 1.772, 0, 0, 0}};
    clut_checker_input_param input;
    strcpy(input.raw_path, shot.raw.c_str());
    input.raw_roi = shot.rects;
    input.image_roi = shot.rects;

    for (const std::string &image : {shot.bmp, shot.jpg}) {
        strcpy(input.image_path, image.c_str());
        const Measure entry = InChild([&] {
            clut_checker_output_param out;
            return clut_matrix_cal_checker(opt, input, out) == 0 ? out.source_rgb[0][0] : NAN;
        });
        const Measure opencv = InChild([&] {
            const cv::Mat bgr = cv::imread(image, cv::IMREAD_COLOR);
            cv::Mat yuv, back;
            cv::cvtColor(bgr, yuv, cv::COLOR_BGR2YCrCb);
            cv::cvtColor(yuv, back, cv::COLOR_YCrCb2BGR);
            cv::Mat raw(3000, 4000, CV_16UC1);
            FILE *file = fopen(shot.raw.c_str(), "rb");
            if (file == nullptr || fread(raw.data, 2, size_t(4000) * 3000, file) != size_t(4000) * 3000)
                return double(NAN);
            fclose(file);
            cv::Mat demosaiced;
            cv::cvtColor(raw, demosaiced, cv::COLOR_BayerBG2BGR);
            double sum = 0.0;
            for (const auto &r : shot.rects) {
                const cv::Rect rect(r[0] - 1, r[1] - 1, r[2] - r[0] + 1, r[3] - r[1] + 1);
                sum += cv::mean(back(rect))[0] + cv::mean(demosaiced(rect))[0];
            }
            return sum;
        });
        printf("checker 4000x3000 %s: ours %.3f s %.1f MiB | OpenCV %.3f s %.1f MiB | ratio %.2f\n",
               image.substr(image.size() - 3).c_str(), entry.seconds, entry.peakMiB, opencv.seconds, opencv.peakMiB,
               opencv.seconds / entry.seconds);
    }
}

} // namespace

int main(int argc, char **argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    int size = 27;
    bool withQr = false;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--qr") == 0) {
            withQr = true;
        } else if (atoi(argv[i]) >= 2) {
            size = atoi(argv[i]);
        } else {
            printf("usage: %s [lut_size] [--qr]\n"
                   "  The LUT fit at lut_size nodes per axis (27 by default, then 17) against Eigen's\n"
                   "  SimplicialLDLT, the plug-in's calculation, and the chart calibration against OpenCV.\n"
                   "  --qr: also the SparseQR least-squares solve (hours at 27 nodes).\n",
                   argv[0]);
            return strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0 ? 0 : 2;
        }
    }
    for (int lattice : {size, 17}) {
        for (size_t pairs : {24, 140, 300})
            FitCase(pairs, lattice, withQr);
        for (size_t pairs : {24, 140, 300})
            CalculationCase(pairs, lattice);
        if (size == 17)
            break;
    }

    const std::string pattern = std::filesystem::temp_directory_path() / "clutbenchXXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (mkdtemp(folder.data()) == nullptr)
        return 1;
    const Shot shot = WriteShot(folder.data());
    CheckerCase(shot);
    std::filesystem::remove_all(folder.data());
    return 0;
}
