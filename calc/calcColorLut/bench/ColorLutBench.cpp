// Run by hand: calcColorLutBench [lut_size] [--qr]   (calcColorLutBench --help for the usage)
//
// 1. The lattice fit of the LUT calibration (L = 27 by default, then L = 17) with 24, 140 and
//    300 colour pairs plus the 39 grey anchors: the model's fit (errors and tables included; the
//    fastest of three runs, on all threads and on one) against the same system built as the
//    model builds it and solved by CHOLMOD's supernodal Cholesky factorisation and by Eigen's
//    SimplicialLDLT (AMD ordering). Reports the times and peak memories, the ratio peer / ours,
//    the largest node difference and whether the stored 12-bit values (node x 4096, truncated)
//    are identical. Then the plug-in's whole calculation (clut_matrix_cal_lut, fastest of three),
//    whose 12-bit tables are checked against those of the CHOLMOD nodes.
//    --qr adds a plain least-squares solve of the same minimisation (the rows W'/sqrt(N) and
//    sqrt(lambda) Q stacked, Eigen's SparseQR): it grows about with the cube of the node count
//    (20 s at L = 13, hours at L = 27).
// 2. The chart calibration on a 4000 x 3000 capture (BMP and JPEG target), against OpenCV:
//    imread, cvtColor to YCrCb and back, the RAW read and demosaiced with cvtColor, cv::mean
//    over the rectangles. The captures are written into a temporary folder, removed at the end.
// Every case runs in a child process, so that its peak memory is its own. Ratios are peer time
// / ours (above 1: ours is faster).

#include "BenchUsage.h"
#include "clut_checker.h"
#include "clut_lut.h"
#include "lr_model.h"
#include "lr_solve.h"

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
    double value; // case-specific: a checksum, or a node difference
};

bool WriteAll(int fd, const void *data, size_t size)
{
    const char *at = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t done = write(fd, at, size);
        if (done <= 0)
            return false;
        at += done;
        size -= size_t(done);
    }
    return true;
}

bool ReadAll(int fd, void *data, size_t size)
{
    char *at = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t done = read(fd, at, size);
        if (done <= 0)
            return false;
        at += done;
        size -= size_t(done);
    }
    return true;
}

// Runs work in a child; the child reports its time, its peak resident size and the value work
// returns, and, with payload given, the values work leaves in it.
Measure InChild(const std::function<double(std::vector<double> &)> &work, std::vector<double> *payload = nullptr)
{
    const Measure missing{NAN, NAN, NAN};
    Measure m = missing;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return missing;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::vector<double> values;
        const Clock::time_point start = Clock::now();
        const double value = work(values);
        m = {std::chrono::duration<double>(Clock::now() - start).count(), 0.0, value};
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        m.peakMiB = usage.ru_maxrss / 1024.0;
        const uint64_t count = values.size();
        const bool sent = WriteAll(pipeFds[1], &m, sizeof(m)) && WriteAll(pipeFds[1], &count, sizeof(count)) &&
                          WriteAll(pipeFds[1], values.data(), count * sizeof(double));
        _exit(sent ? 0 : 1);
    }
    close(pipeFds[1]);
    uint64_t count = 0;
    std::vector<double> values;
    bool received = child > 0 && ReadAll(pipeFds[0], &m, sizeof(m)) && ReadAll(pipeFds[0], &count, sizeof(count)) &&
                    count <= (uint64_t(1) << 32);
    if (received) {
        values.resize(size_t(count));
        received = ReadAll(pipeFds[0], values.data(), size_t(count) * sizeof(double));
    }
    close(pipeFds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    if (!received)
        return missing;
    if (payload != nullptr)
        payload->swap(values);
    return m;
}

// Keeps the faster of two measurements (a failed one, NaN, always).
void KeepFaster(Measure &best, const Measure &m)
{
    if (!(m.seconds >= best.seconds))
        best = m;
}

// Our side is short next to the peers': the fastest of three runs, each in a child of its own.
Measure Fastest(const std::function<double(std::vector<double> &)> &work, std::vector<double> *payload)
{
    Measure best{INFINITY, NAN, NAN};
    for (int run = 0; run < 3; ++run)
        KeepFaster(best, InChild(work, payload));
    return best;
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

// A model of the lattice, for its weights, smoothness matrix and numbering (trained on one pair
// without smoothness, which costs nothing).
struct Probe {
    explicit Probe(int size)
        : t0(Table(2)), t1(Table(2)), t2(Table(2)),
          model(3, size - 1, {{0.5, 0.5, 0.5}}, {{0.5, 0.5, 0.5}}, 0.0, t0, t1, t2, errors, 2, 0)
    {
    }
    clut_table_d t0, t1, t2;
    std::vector<double> errors;
    lr_model model;
};

// The fit's system, built as the model builds it.
clut_detail::LatticeSystem Assemble(const clut_colors &sources, const clut_colors &targets, int size, double lambda)
{
    const Probe probe(size);
    clut_detail::LatticeSystem system;
    clut_detail::FormSystem(probe.model, sources, targets, lambda, system);
    return system;
}

enum class Solver { Ours, Cholmod, Ldlt };

// Appends the entries of a table in node order: entry [c0][c2][c1] belongs to node
// c0 + L c1 + L^2 c2.
template <class Table>
void AppendByNode(const Table &table, int size, std::vector<double> &out)
{
    for (int c2 = 0; c2 < size; ++c2)
        for (int c1 = 0; c1 < size; ++c1)
            for (int c0 = 0; c0 < size; ++c0)
                out.push_back(double(table[size_t(c0)][size_t(c2)][size_t(c1)]));
}

// The fit's nodes, channel after channel by node index: ours as the model fits them (its errors
// and tables included), the peers' from the system built as the model builds it and solved by
// the peer (empty when it fails).
std::vector<double> FitNodes(Solver solver, const clut_colors &sources, const clut_colors &targets, int size,
                             double lambda)
{
    std::vector<double> nodes;
    if (solver == Solver::Ours) {
        clut_table_d tables[3] = {Table(size), Table(size), Table(size)};
        std::vector<double> errors;
        const lr_model model(3, size - 1, sources, targets, lambda, tables[0], tables[1], tables[2], errors, size,
                             int(sources.size()));
        for (const clut_table_d &table : tables)
            AppendByNode(table, size, nodes);
        return nodes;
    }
    const clut_detail::LatticeSystem system = Assemble(sources, targets, size, lambda);
    Eigen::VectorXd x[3];
    bool solved = false;
    if (solver == Solver::Cholmod) {
        solved = clut_detail::SolveSparse(system.a, system.rhs, x);
    } else {
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt(system.a);
        solved = ldlt.info() == Eigen::Success;
        for (int k = 0; k < 3 && solved; ++k)
            x[k] = ldlt.solve(system.rhs[k]);
    }
    for (int k = 0; k < 3 && solved; ++k)
        nodes.insert(nodes.end(), x[k].data(), x[k].data() + x[k].size());
    return nodes;
}

// The same minimisation as stacked least squares: rows W'/sqrt(N), then sqrt(lambda) (1, -2, 1)
// along every interior node and axis, solved by SparseQR.
std::vector<double> QrNodes(const clut_colors &sources, const clut_colors &targets, int size, double lambda)
{
    const Probe probe(size);
    const int nodes = probe.model.node_count;
    const double n = double(sources.size());
    std::vector<Eigen::Triplet<double>> rows;
    int row = 0;
    for (const auto &s : sources) {
        for (const auto &w : probe.model.get_weights(s))
            rows.emplace_back(row, w.first, w.second / sqrt(n));
        ++row;
    }
    const double weight = sqrt(lambda);
    std::vector<int> coords;
    for (int c = 0; c < nodes; ++c) {
        probe.model.indx_to_coords(c, coords);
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
    std::vector<double> result;
    for (int k = 0; k < 3; ++k) {
        Eigen::VectorXd b = Eigen::VectorXd::Zero(row);
        for (size_t i = 0; i < sources.size(); ++i)
            b[Eigen::Index(i)] = (targets[i][k] - sources[i][k]) / sqrt(n);
        const Eigen::VectorXd x = qr.solve(b);
        result.insert(result.end(), x.data(), x.data() + x.size());
    }
    return result;
}

// A node value as the 12-bit table stores it (before the grey diagonal is cleared).
int Stored(double node)
{
    const double v = trunc(node * 4096.0);
    return v > 2047.0 ? 2047 : (v < -2047.0 ? -2047 : int(v));
}

// The largest node difference and the count of differing stored values between two node sets
// (NaN and -1 when either is missing).
struct Difference {
    double largest;
    long stored;
};

Difference Compare(const std::vector<double> &ours, const std::vector<double> &peer)
{
    if (ours.empty() || ours.size() != peer.size())
        return {NAN, -1};
    Difference d{0.0, 0};
    for (size_t n = 0; n < ours.size(); ++n) {
        d.largest = std::max(d.largest, fabs(ours[n] - peer[n]));
        d.stored += Stored(ours[n]) != Stored(peer[n]);
    }
    return d;
}

std::string StoredText(long differing)
{
    return differing == 0 ? "stored 12-bit values identical"
                          : (differing < 0 ? "no result" : std::to_string(differing) + " stored 12-bit values differ");
}

// Every solve runs in a child of its own: the parent never enters a solver, whose threads would
// not survive into a forked child. Returns the CHOLMOD nodes.
std::vector<double> FitCase(size_t pairs, int size, bool withQr, bool &agree)
{
    clut_colors sources, targets;
    Pairs(pairs, sources, targets);
    const double lambda = 0.001;
    std::vector<double> ours, cholmod, ldlt;
    const auto solve = [&](Solver solver) {
        return [&, solver](std::vector<double> &nodes) {
            nodes = FitNodes(solver, sources, targets, size, lambda);
            return nodes.empty() ? NAN : nodes[0];
        };
    };
    // Ours: the fastest of three runs on all threads and of three on one, alternating.
    std::vector<double> oneThreadNodes;
    Measure fit{INFINITY, NAN, NAN}, oneThread{INFINITY, NAN, NAN};
    for (int run = 0; run < 3; ++run) {
        KeepFaster(fit, InChild(solve(Solver::Ours), &ours));
        KeepFaster(oneThread, InChild(
                                  [&](std::vector<double> &nodes) {
                                      cv::setNumThreads(1);
                                      return solve(Solver::Ours)(nodes);
                                  },
                                  &oneThreadNodes));
    }
    printf("fit  L=%d N=%3zu+39  ours %7.3f s on %d threads | ours on 1 thread %7.3f s | ratio %5.2f | %s\n", size,
           pairs, fit.seconds, cv::getNumThreads(), oneThread.seconds, oneThread.seconds / fit.seconds,
           oneThreadNodes == ours ? "nodes identical" : "NODES DIFFER");
    agree = agree && oneThreadNodes == ours;
    const Measure peers[2] = {InChild(solve(Solver::Cholmod), &cholmod), InChild(solve(Solver::Ldlt), &ldlt)};
    const char *names[2] = {"CHOLMOD supernodal", "SimplicialLDLT"};
    const std::vector<double> *peerNodes[2] = {&cholmod, &ldlt};
    for (int p = 0; p < 2; ++p) {
        const Difference d = Compare(ours, *peerNodes[p]);
        printf("fit  L=%d N=%3zu+39  ours %7.3f s %6.1f MiB | %s %7.2f s %6.1f MiB | ratio %7.2f | "
               "largest node difference %.2e, %s\n",
               size, pairs, fit.seconds, fit.peakMiB, names[p], peers[p].seconds, peers[p].peakMiB,
               peers[p].seconds / fit.seconds, d.largest, StoredText(d.stored).c_str());
        agree = agree && d.stored == 0;
    }
    if (withQr) {
        std::vector<double> qrNodes;
        const Measure qr = InChild(
            [&](std::vector<double> &nodes) {
                nodes = QrNodes(sources, targets, size, lambda);
                return nodes.empty() ? NAN : nodes[0];
            },
            &qrNodes);
        const Difference d = Compare(ours, qrNodes);
        printf("fit  L=%d N=%3zu+39  ours %7.3f s %6.1f MiB | SparseQR %8.2f s %6.1f MiB | ratio %.2f | "
               "largest node difference %.2e, %s\n",
               size, pairs, fit.seconds, fit.peakMiB, qr.seconds, qr.peakMiB, qr.seconds / fit.seconds, d.largest,
               StoredText(d.stored).c_str());
    }
    return cholmod;
}

// The plug-in's calculation (clut_matrix_cal_lut, 12-bit tables) on the same pairs; its tables
// against those the CHOLMOD nodes give.
bool CalculationCase(size_t pairs, int size, const std::vector<double> &cholmod)
{
    clut_lut_opt_param opt;
    opt.lut_size = size;
    opt.smoothness = 1.0;
    opt.bit_mode = 2;
    clut_lut_input_param input;
    Pairs(pairs, input.source_rgb, input.target_rgb);
    input.source_rgb.resize(pairs);
    input.target_rgb.resize(pairs);
    // The tables' entries by channel and node index.
    std::vector<double> entries;
    const Measure run = Fastest(
        [&](std::vector<double> &values) {
            clut_lut_output_param output;
            if (clut_matrix_cal_lut(opt, input, output) != CLUT_OK)
                return double(NAN);
            for (const clut_table_i *table : {&output.lut_r, &output.lut_g, &output.lut_b})
                AppendByNode(*table, size, values);
            return 0.0;
        },
        &entries);
    long differing = -1;
    const size_t nodes = size_t(size) * size * size;
    if (entries.size() == 3 * nodes && cholmod.size() == 3 * nodes) {
        differing = 0;
        for (size_t n = 0; n < 3 * nodes; ++n) {
            const size_t node = n % nodes, c0 = node % size_t(size), c1 = node / size % size, c2 = node / size / size;
            const int expected = c0 == c1 && c1 == c2 ? 0 : Stored(cholmod[n]);
            differing += entries[n] != expected;
        }
    }
    printf("calculation L=%d N=%3zu  ours %7.3f s %6.1f MiB | tables against the CHOLMOD nodes': %s\n", size,
           pairs, run.seconds, run.peakMiB,
           differing == 0 ? "identical"
                          : (differing < 0 ? "FAILED" : (std::to_string(differing) + " entries differ").c_str()));
    return differing == 0;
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
        const Measure entry = InChild([&](std::vector<double> &) {
            clut_checker_output_param out;
            return clut_matrix_cal_checker(opt, input, out) == 0 ? out.source_rgb[0][0] : NAN;
        });
        const Measure opencv = InChild([&](std::vector<double> &) {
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
        } else if (strcmp(argv[i], "--help") != 0 && strcmp(argv[i], "-h") != 0) {
            if (!BenchCountArgument("lut_size", argv[i], 2, 27, size)) // the board's largest LUT
                return 2;
        } else {
            printf("usage: %s [lut_size] [--qr]\n"
                   "  The LUT fit at lut_size nodes per axis (27 by default, then 17) against CHOLMOD's\n"
                   "  supernodal Cholesky and Eigen's SimplicialLDLT, the plug-in's calculation with its\n"
                   "  tables checked, and the chart calibration against OpenCV.\n"
                   "  --qr: also the SparseQR least-squares solve (hours at 27 nodes).\n",
                   argv[0]);
            return strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0 ? 0 : 2;
        }
    }
    bool agree = true;
    for (int lattice : {size, 17}) {
        std::vector<double> cholmod[3];
        const size_t counts[3] = {24, 140, 300};
        for (int c = 0; c < 3; ++c)
            cholmod[c] = FitCase(counts[c], lattice, withQr, agree);
        for (int c = 0; c < 3; ++c)
            agree = CalculationCase(counts[c], lattice, cholmod[c]) && agree;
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
    return agree ? 0 : 1;
}
