#include "lblc_internal.h"

#include "calc_grid_step.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <stdlib.h>

#include <algorithm>
#include <cmath>

#include <memory>
#include <new>

using lblc::DebugInfo;

namespace {

constexpr char kReadName[] = "lblc_calibration_read_and_split_frames";

/* Owns the calibration's buffers and releases them on every return. */
class ProcBuffers
{
public:
    ProcBuffers() : m_proc{} {}
    ~ProcBuffers() { Release(); }
    ProcBuffers(const ProcBuffers &) = delete;
    ProcBuffers &operator=(const ProcBuffers &) = delete;

    bool Allocate(int32_t width, int32_t height)
    {
        const size_t samples = static_cast<size_t>(width) * static_cast<size_t>(height);
        m_proc.sum_plane = static_cast<int32_t *>(calloc(samples, sizeof(int32_t)));
        bool ok = m_proc.sum_plane != nullptr;
        for (int32_t *&plane : m_proc.ch_plane) {
            plane = static_cast<int32_t *>(malloc(samples / 4 * sizeof(int32_t)));
            ok = ok && plane != nullptr;
        }
        return ok;
    }
    void Release()
    {
        free(m_proc.sum_plane);
        m_proc.sum_plane = nullptr;
        for (int32_t *&plane : m_proc.ch_plane) {
            free(plane);
            plane = nullptr;
        }
    }
    lblc_proc *get() { return &m_proc; }

private:
    lblc_proc m_proc;
};

/* Replaces every sample outside the ROI by its channel's mean inside it. */
void FillOutsideRoi(const isp_lblc_calibration_cfg &cfg, lblc_proc &proc)
{
    const isp_lblc_roi &roi = cfg.roi;
    const int w = cfg.img_width, h = cfg.img_height;
    const auto inside = [&roi](int row, int col) {
        return static_cast<uint32_t>(col) >= roi.x && static_cast<uint32_t>(col) < roi.x + roi.width &&
               static_cast<uint32_t>(row) >= roi.y && static_cast<uint32_t>(row) < roi.y + roi.height;
    };
    int64_t sum[4] = {};
    int64_t count[4] = {};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (inside(r, c)) {
                const int ch = lblc::BayerChannel(cfg.bayer, r, c);
                sum[ch] += proc.sum_plane[static_cast<size_t>(r) * w + c];
                ++count[ch];
            }
    for (int ch = 0; ch < 4; ++ch)
        proc.ch_mean[ch] = count[ch] > 0 ? static_cast<int32_t>(sum[ch] / count[ch]) : 0;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (!inside(r, c))
                proc.sum_plane[static_cast<size_t>(r) * w + c] = proc.ch_mean[lblc::BayerChannel(cfg.bayer, r, c)];
}

void SplitChannels(const isp_lblc_calibration_cfg &cfg, lblc_proc &proc)
{
    const int w = cfg.img_width, h = cfg.img_height, pw = w / 2;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            proc.ch_plane[lblc::BayerChannel(cfg.bayer, r, c)][static_cast<size_t>(r / 2) * pw + c / 2] =
                proc.sum_plane[static_cast<size_t>(r) * w + c];
}

cv::Mat copy_plane_to_mat(const int32_t *plane, int cols, int rows)
{
    cv::Mat mat(rows, cols, CV_32FC1);
    for (int r = 0; r < rows; ++r) {
        float *dst = mat.ptr<float>(r);
        for (int c = 0; c < cols; ++c)
            dst[c] = static_cast<float>(plane[static_cast<size_t>(r) * cols + c]);
    }
    return mat;
}

void copy_mat_to_plane(const cv::Mat &mat, int32_t *plane)
{
    for (int r = 0; r < mat.rows; ++r) {
        const float *src = mat.ptr<float>(r);
        for (int c = 0; c < mat.cols; ++c)
            plane[static_cast<size_t>(r) * mat.cols + c] = static_cast<int32_t>(src[c]);
    }
}

/* Sampling positions of the 33 nodes along one side: 0, then the step sums less 1. */
void NodePositions(const int16_t *steps, float *positions)
{
    int sum = 0;
    positions[0] = 0.0f;
    for (int j = 1; j < LBLC_GRID; ++j) {
        sum += steps[j];
        positions[j] = static_cast<float>(sum - 1);
    }
}

void resample_plane_to_mesh(const int32_t *plane, int cols, int rows, const cv::Mat &map_x, const cv::Mat &map_y,
                            uint16_t *mesh)
{
    cv::Mat source(rows, cols, CV_64FC1);
    for (int r = 0; r < rows; ++r) {
        double *dst = source.ptr<double>(r);
        for (int c = 0; c < cols; ++c)
            dst[c] = plane[static_cast<size_t>(r) * cols + c];
    }
    cv::Mat nodes;
    cv::remap(source, nodes, map_x, map_y, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    for (int i = 0; i < LBLC_GRID; ++i)
        for (int j = 0; j < LBLC_GRID; ++j) {
            // Samples wider than raw_bit can lift a node above 16 bits: it saturates.
            const double node = std::floor(nodes.at<double>(i, j) + 0.5);
            mesh[i * LBLC_GRID + j] = node >= 65535.0 ? 65535 : node > 0.0 ? static_cast<uint16_t>(node) : 0;
        }
}

/* 0 when every mesh node lies above 0 and below the white level of the configuration's bit
 * depth, else -1 after a diagnostic that names the channel and the node. A node at white: the dark
 * frames are saturated there, their level is the sensor's end, no black level. A node at 0: no
 * sample about it lies above 0, the frames hold no level there (one code above 0 at raw_bit is a
 * node of 2^(16 - raw_bit)). */
int32_t CheckMeshes(const isp_lblc_calibration_cfg &cfg, const isp_lblc_lut &lut)
{
    static const char *const kChannelNames[4] = {"R", "Gr", "Gb", "B"};
    const uint16_t *meshes[4] = {lut.mesh_blc_r, lut.mesh_blc_gr, lut.mesh_blc_gb, lut.mesh_blc_b};
    const uint32_t white = ((1u << cfg.raw_bit) - 1u) << (16 - cfg.raw_bit);
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < LBLC_NODES; ++i) {
            if (meshes[ch][i] >= white) {
                DebugInfo("%s: LINE: %d no usable signal in the %s channel: mesh node (%d, %d) is at the white "
                          "level, the dark frames are saturated!\n",
                          "mpi_isp_lblc_calibration", __LINE__, kChannelNames[ch], i / LBLC_GRID, i % LBLC_GRID);
                return -1;
            }
            if (meshes[ch][i] == 0) {
                DebugInfo("%s: LINE: %d no usable signal in the %s channel: mesh node (%d, %d) is 0, the dark frames "
                          "hold no black level there!\n",
                          "mpi_isp_lblc_calibration", __LINE__, kChannelNames[ch], i / LBLC_GRID, i % LBLC_GRID);
                return -1;
            }
        }
    return 0;
}

/* Median and Gaussian filtering of the four channel planes in place; with spread given, also the
 * standard deviation of each channel's samples about its smoothed level. */
void SmoothPlanes(const isp_lblc_calibration_cfg &cfg, lblc_proc &proc, double *spread)
{
    const int pw = cfg.img_width / 2, ph = cfg.img_height / 2;
    for (int ch = 0; ch < 4; ++ch) {
        const cv::Mat plane = copy_plane_to_mat(proc.ch_plane[ch], pw, ph);
        cv::Mat median, smooth;
        cv::medianBlur(plane, median, 3);
        cv::GaussianBlur(median, smooth, cv::Size(81, 81), 20.0, 20.0, cv::BORDER_REFLECT_101);
        if (spread != nullptr) {
            cv::Scalar mean, deviation;
            cv::meanStdDev(plane - smooth, mean, deviation);
            spread[ch] = deviation[0];
        }
        copy_mat_to_plane(smooth, proc.ch_plane[ch]);
    }
}

/* A dark frame's read noise stays below half its pedestal, and pedestals below a sixteenth of the
 * range (64 at 10 bits): the average of dark frames spreads about its smooth level by at most a
 * thirty-second of the white level (less for more frames; its fixed pattern far less). Spread
 * beyond a sixteenth, the samples hold no black level (a frame of noise over the whole range
 * spreads by 0.29 of it). 0 when every channel is within it, else -1 after a diagnostic. */
int32_t CheckSpread(const isp_lblc_calibration_cfg &cfg, const double *spread)
{
    static const char *const kChannelNames[4] = {"R", "Gr", "Gb", "B"};
    const double white = double(((1u << cfg.raw_bit) - 1u) << (16 - cfg.raw_bit));
    for (int ch = 0; ch < 4; ++ch)
        if (!(spread[ch] <= white / 16.0)) {
            DebugInfo("%s: LINE: %d no dark frame in the %s channel: its samples spread by %.0f about their level, "
                      "beyond a sixteenth of the white level %.0f!\n",
                      "mpi_isp_lblc_calibration", __LINE__, kChannelNames[ch], spread[ch], white);
            return -1;
        }
    return 0;
}

uint16_t MeshMean(const uint16_t *mesh)
{
    uint32_t sum = 0;
    for (int i = 0; i < LBLC_NODES; ++i)
        sum += mesh[i];
    return static_cast<uint16_t>(sum / LBLC_NODES);
}

} // namespace

namespace lblc {

bool BuildGrid(int32_t width, int32_t height, isp_lblc_grid_step &grid)
{
    grid.grid_num_x = LBLC_GRID;
    grid.grid_num_y = LBLC_GRID;
    return calcgrid::calc_grid_step(width, LBLC_GRID, grid.step_x) == 0 &&
           calcgrid::calc_grid_step(height, LBLC_GRID, grid.step_y) == 0;
}

} // namespace lblc

namespace {

/* Each channel's samples over the frames read, and those of them at 0 or at the white of raw_bit. */
struct ClipCounts {
    long long samples[4] = {};
    long long clipped[4] = {};
};

/* Adds one frame to the sum plane and, with counts given, its samples at 0 or at white per
 * channel, in the one pass over the frame; gives the bitwise or of its samples (above white
 * exactly when one of them is). */
uint32_t AddFrame(const isp_lblc_calibration_cfg &cfg, const uint32_t *in, int32_t *sum_plane, ClipCounts *counts)
{
    const int w = cfg.img_width, h = cfg.img_height;
    // white is 2^n - 1 and the samples lie within it: (v + 1) & white is 0 at white, 1 at 0.
    const uint32_t white = (1u << cfg.raw_bit) - 1u;
    uint32_t ored = 0;
    for (int r = 0; r < h; ++r) {
        const uint32_t *row = in + static_cast<size_t>(r) * w;
        int32_t *sums = sum_plane + static_cast<size_t>(r) * w;
        // The two columns of a Bayer cell at once, their counts in registers.
        long long even = 0, odd = 0;
        int c = 0;
        for (; c + 1 < w; c += 2) {
            const uint32_t v0 = row[c], v1 = row[c + 1];
            sums[c] = static_cast<int32_t>(static_cast<uint32_t>(sums[c]) + v0);
            sums[c + 1] = static_cast<int32_t>(static_cast<uint32_t>(sums[c + 1]) + v1);
            even += ((v0 + 1u) & white) < 2u;
            odd += ((v1 + 1u) & white) < 2u;
            ored |= v0 | v1;
        }
        if (c < w) {
            sums[c] = static_cast<int32_t>(static_cast<uint32_t>(sums[c]) + row[c]);
            even += ((row[c] + 1u) & white) < 2u;
            ored |= row[c];
        }
        const long long clipped[2] = {even, odd};
        for (int p = 0; counts != nullptr && p < 2; ++p) {
            const int ch = lblc::BayerChannel(cfg.bayer, r, p);
            counts->clipped[ch] += clipped[p];
            counts->samples[ch] += (w + 1 - p) / 2;
        }
    }
    return ored;
}

/* lblc_calibration_read_and_split_frames counting, with counts given, the clipped samples. */
int32_t ReadAndSplitFrames(const isp_lblc_calibration_cfg *lblc_cfg, lblc_proc *proc, ClipCounts *counts);

/* A dark frame holds its black level clear of both ends of the range: a read noise of half the
 * pedestal puts 2.3 % of the samples at 0. A channel with more than kMostClipped of its samples at
 * 0 or at white is clipped there, and its level is no black level (the mean of normal noise cut
 * at 5 % lies 0.02 standard deviations above the level, and the cut grows fast beyond). 0 when
 * every channel is within it, else -1 after a diagnostic naming the channel. */
constexpr double kMostClipped = 0.05;

int32_t CheckClipping(const isp_lblc_calibration_cfg &cfg, const ClipCounts &counts)
{
    static const char *const kChannelNames[4] = {"R", "Gr", "Gb", "B"};
    const unsigned white = (1u << cfg.raw_bit) - 1u;
    for (int ch = 0; ch < 4; ++ch) {
        const double share = double(counts.clipped[ch]) / double(std::max(counts.samples[ch], 1LL));
        if (share > kMostClipped) {
            DebugInfo("%s: LINE: %d the dark frames are clipped in the %s channel: %.2f %% of its samples lie at 0 "
                      "or at the %u-bit white %u (at most %.0f %% are taken)!\n",
                      "mpi_isp_lblc_calibration", __LINE__, kChannelNames[ch], 100.0 * share, cfg.raw_bit, white,
                      100.0 * kMostClipped);
            return -1;
        }
    }
    return 0;
}

} // namespace

int32_t lblc_calibration_read_and_split_frames(const isp_lblc_calibration_cfg *lblc_cfg, lblc_proc *proc)
{
    return ReadAndSplitFrames(lblc_cfg, proc, nullptr);
}

namespace {

int32_t ReadAndSplitFrames(const isp_lblc_calibration_cfg *lblc_cfg, lblc_proc *proc, ClipCounts *counts)
{
    if (lblc_cfg == nullptr || proc == nullptr || proc->sum_plane == nullptr || lblc::isp_lblc_check_cfg(lblc_cfg) != 0)
        return -1;
    const isp_lblc_calibration_cfg &cfg = *lblc_cfg;
    lblc::RawFile reader;
    if (!reader.Open(cfg.raw_file_path)) {
        DebugInfo("%s: LINE: %d Fail to open Input Files! %s\n", kReadName, 232,
                  cfg.raw_file_path != nullptr ? cfg.raw_file_path : "");
        return -1;
    }
    if (reader.Prepare(cfg, 1) != 0) {
        DebugInfo("%s: LINE: %d ALG_LIB_InitRawMemEx failed!\n", kReadName, 246);
        return -1;
    }
    const size_t samples = static_cast<size_t>(cfg.img_width) * static_cast<size_t>(cfg.img_height);
    int frames = 0;
    for (int f = 0; f < cfg.frame_num; ++f) {
        if (reader.Read(0) != 0) {
            DebugInfo("%s: LINE: %d ALG_LIB_ReadOneRawFrameEx failed! raw_file_path %s (frame %d of frame_num %d)\n",
                      kReadName, 256, cfg.raw_file_path, f + 1, cfg.frame_num);
            return -1;
        }
        if (reader.AtEnd()) {
            DebugInfo("Oops, end of the file.\n");
            break;
        }
        // The samples' depth is checked in the pass that sums them; only a refusal looks again, for
        // the first sample beyond it.
        size_t beyond = 0;
        if (AddFrame(cfg, reader.Samples(0), proc->sum_plane, counts) > (1u << cfg.raw_bit) - 1u &&
            !reader.SamplesWithin(0, beyond)) {
            DebugInfo("%s: LINE: %d sample %zu of frame %d of raw_file_path %s is %u, beyond raw_bit %u bits!\n", kReadName,
                      __LINE__, beyond, f + 1, cfg.raw_file_path, reader.Samples(0)[beyond], cfg.raw_bit);
            return -1;
        }
        ++frames;
    }
    if (reader.Close() != 0) {
        DebugInfo("%s: LINE: %d ALG_LIB_FreeRawMem failed!\n", kReadName, 282);
        return -1;
    }
    if (frames == 0) {
        DebugInfo("%s: LINE: %d no frame of the file could be used!\n", kReadName, 256);
        return -1;
    }
    const int shift = 16 - static_cast<int>(cfg.raw_bit);
    for (size_t i = 0; i < samples; ++i)
        proc->sum_plane[i] = static_cast<int32_t>((static_cast<int64_t>(proc->sum_plane[i]) << shift) / frames);
    if (cfg.roi_enable)
        FillOutsideRoi(cfg, *proc);
    SplitChannels(cfg, *proc);
    const int pw = cfg.img_width / 2, ph = cfg.img_height / 2;
    for (int ch = 0; ch < 4; ++ch)
        proc->ch_mean[ch] = static_cast<int32_t>(cv::mean(copy_plane_to_mat(proc->ch_plane[ch], pw, ph))[0]);
    return 0;
}

} // namespace

void lblc_calibration_image_process(const isp_lblc_calibration_cfg *lblc_cfg, lblc_proc *proc)
{
    if (lblc_cfg == nullptr || proc == nullptr || lblc::isp_lblc_check_frame(lblc_cfg) != 0)
        return;
    SmoothPlanes(*lblc_cfg, *proc, nullptr);
}

namespace {

/* Whether the nodes of a side's steps all lie on its `samples` plane samples: steps from node 1 on
 * of a sample or more, together at most the side. */
bool StepsOnPlane(const int16_t *steps, int samples)
{
    int sum = 0;
    for (int j = 1; j < LBLC_GRID; ++j) {
        sum += steps[j];
        if (steps[j] < 1 || sum > samples)
            return false;
    }
    return true;
}

} // namespace

void resample_image(const isp_lblc_calibration_cfg *lblc_cfg, const lblc_proc *proc, const isp_lblc_grid_step *grid,
                    isp_cmos_lblc *lblc_table)
{
    if (lblc_cfg == nullptr || proc == nullptr || grid == nullptr || lblc_table == nullptr
        || lblc::isp_lblc_check_frame(lblc_cfg) != 0)
        return;
    if (!StepsOnPlane(grid->step_x, lblc_cfg->img_width / 2) || !StepsOnPlane(grid->step_y, lblc_cfg->img_height / 2)) {
        DebugInfo("%s: LINE: %d step_x/step_y place a node off the %d x %d channel plane!\n", "resample_image", __LINE__,
                  lblc_cfg->img_width / 2, lblc_cfg->img_height / 2);
        return;
    }
    float xs[LBLC_GRID], ys[LBLC_GRID];
    NodePositions(grid->step_x, xs);
    NodePositions(grid->step_y, ys);
    cv::Mat map_x(LBLC_GRID, LBLC_GRID, CV_32FC1), map_y(LBLC_GRID, LBLC_GRID, CV_32FC1);
    for (int i = 0; i < LBLC_GRID; ++i)
        for (int j = 0; j < LBLC_GRID; ++j) {
            map_x.at<float>(i, j) = xs[j];
            map_y.at<float>(i, j) = ys[i];
        }
    uint16_t *meshes[4] = {lblc_table->lblc_lut.mesh_blc_r, lblc_table->lblc_lut.mesh_blc_gr,
                           lblc_table->lblc_lut.mesh_blc_gb, lblc_table->lblc_lut.mesh_blc_b};
    const int pw = lblc_cfg->img_width / 2, ph = lblc_cfg->img_height / 2;
    for (int ch = 0; ch < 4; ++ch)
        resample_plane_to_mesh(proc->ch_plane[ch], pw, ph, map_x, map_y, meshes[ch]);
}

int32_t mpi_isp_lblc_calibration(const isp_lblc_calibration_cfg *lblc_cfg, isp_cmos_lblc *lblc_table)
{
    static const char kName[] = "mpi_isp_lblc_calibration";
    lblc::ClearDebugInfo();
    if (lblc_cfg == nullptr) {
        DebugInfo("%s: LINE: %d lblc_cfg is null pointer!\n", kName, 301);
        return -1;
    }
    if (lblc_table == nullptr) {
        DebugInfo("%s: LINE: %d lblc_table is null pointer!\n", kName, 309);
        return -1;
    }
    if (lblc::isp_lblc_check_cfg(lblc_cfg) != 0)
        return -1;
    ProcBuffers buffers;
    if (!buffers.Allocate(lblc_cfg->img_width, lblc_cfg->img_height)) {
        DebugInfo("malloc failed!\n");
        return -1;
    }
    ClipCounts clips;
    if (ReadAndSplitFrames(lblc_cfg, buffers.get(), &clips) != 0)
        return -1;
    double spread[4];
    SmoothPlanes(*lblc_cfg, *buffers.get(), spread);
    if (CheckSpread(*lblc_cfg, spread) != 0)
        return -1;
    isp_lblc_grid_step grid;
    if (!lblc::BuildGrid(lblc_cfg->img_width, lblc_cfg->img_height, grid))
        return -1;
    // The meshes are built aside: the caller's record changes only on success.
    std::unique_ptr<isp_cmos_lblc> result(new (std::nothrow) isp_cmos_lblc());
    if (!result) {
        DebugInfo("malloc failed!\n");
        return -1;
    }
    resample_image(lblc_cfg, buffers.get(), &grid, result.get());
    if (CheckMeshes(*lblc_cfg, result->lblc_lut) != 0 || CheckClipping(*lblc_cfg, clips) != 0)
        return -1;
    result->lblc_attr.enable = 1;
    result->lblc_attr.strength = 256;
    isp_lblc_lut &lut = result->lblc_lut;
    lut.offset_r = MeshMean(lut.mesh_blc_r);
    lut.offset_gr = MeshMean(lut.mesh_blc_gr);
    lut.offset_gb = MeshMean(lut.mesh_blc_gb);
    lut.offset_b = MeshMean(lut.mesh_blc_b);
    *lblc_table = *result;
    return 0;
}
