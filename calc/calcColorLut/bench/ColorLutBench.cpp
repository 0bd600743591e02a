// Run by hand: calcColorLutBench [lut_size] [--no-qr]
//
// 1. The lattice fit of the LUT calibration (L = 27 by default) with 18, 81 and 300 colour
//    pairs plus the 39 grey anchors, against a plain least-squares solve of the same system:
//    the rows W'/sqrt(N) and sqrt(lambda) Q stacked and solved by Eigen's SparseQR. Reports
//    time, peak memory and the largest node difference. The least-squares solve grows about
//    with the cube of the node count (20 s at L = 13, hours at L = 27): --no-qr leaves it out.
// 2. The chart calibration on a 4000 x 3000 capture (BMP and JPEG target), against OpenCV:
//    imread, cvtColor to YCrCb and back, the RAW read and demosaiced with cvtColor, cv::mean
//    over the rectangles.
// Every case runs in a child process, so that its peak memory is its own.

#include "clut_checker.h"
#include "lr_model.h"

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

// Runs work in a child; the child reports its time, its peak resident size and a value.
Measure InChild(const std::function<double()> &work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {NAN, NAN, NAN};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const Clock::time_point start = Clock::now();
        const double value = work();
        Measure m{std::chrono::duration<double>(Clock::now() - start).count(), 0.0, value};
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        m.peakMiB = usage.ru_maxrss / 1024.0;
        if (write(pipeFds[1], &m, sizeof(m)) != ssize_t(sizeof(m)))
            _exit(1);
        _exit(0);
    }
    close(pipeFds[1]);
    Measure m{NAN, NAN, NAN};
    if (child < 0 || read(pipeFds[0], &m, sizeof(m)) != ssize_t(sizeof(m)))
        m = {NAN, NAN, NAN};
    close(pipeFds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return m;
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

void FitCase(size_t pairs, int size, bool withQr)
{
    clut_colors sources, targets;
    Pairs(pairs, sources, targets);
    const double lambda = 0.001;
    const Measure fit = InChild([&] {
        clut_table_d t0 = Table(size), t1 = Table(size), t2 = Table(size);
        std::vector<double> errors;
        const lr_model model(3, size - 1, sources, targets, lambda, t0, t1, t2, errors, size, int(pairs));
        return model.node_values.empty() ? NAN : model.node_values[0];
    });
    printf("fit  L=%d N=%3zu+39  LDLT: %8.2f s  %7.1f MiB", size, pairs, fit.seconds, fit.peakMiB);
    if (!withQr) {
        printf("\n");
        return;
    }
    // The nodes of the fit, then the least-squares solve (its time and memory) compared with them.
    clut_table_d t0 = Table(size), t1 = Table(size), t2 = Table(size);
    std::vector<double> errors;
    const lr_model model(3, size - 1, sources, targets, lambda, t0, t1, t2, errors, size, int(pairs));
    const std::vector<double> fitted[3] = {Nodes(t0, size), Nodes(t1, size), Nodes(t2, size)};
    const Measure qr = InChild([&] {
        const std::vector<std::vector<double>> reference = QrNodes(sources, targets, size, lambda);
        double largest = 0.0;
        for (int k = 0; k < 3; ++k)
            for (size_t n = 0; n < fitted[k].size(); ++n)
                largest = std::max(largest, fabs(fitted[k][n] - reference[size_t(k)][n]));
        return largest;
    });
    printf("  | SparseQR: %8.2f s  %7.1f MiB  | time ratio %.3f  | largest node difference %.2e\n", qr.seconds,
           qr.peakMiB, fit.seconds / qr.seconds, qr.value);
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
        printf("checker 4000x3000 %s: entry %.3f s %.1f MiB | OpenCV %.3f s %.1f MiB | time ratio %.2f\n",
               image.substr(image.size() - 3).c_str(), entry.seconds, entry.peakMiB, opencv.seconds, opencv.peakMiB,
               entry.seconds / opencv.seconds);
    }
}

} // namespace

int main(int argc, char **argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const int size = argc > 1 && atoi(argv[1]) >= 2 ? atoi(argv[1]) : 27;
    const bool withQr = !(argc > 2 && strcmp(argv[2], "--no-qr") == 0);
    for (size_t pairs : {18, 81, 300})
        FitCase(pairs, size, withQr);

    char folder[] = "/tmp/clutbenchXXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const Shot shot = WriteShot(folder);
    CheckerCase(shot);
    for (const std::string &file : {shot.bmp, shot.jpg, shot.raw})
        unlink(file.c_str());
    rmdir(folder);
    return 0;
}
