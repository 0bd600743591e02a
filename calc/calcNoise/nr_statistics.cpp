#include "nr_internal.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using nrcalib::AppendMsg;

namespace {

/* Bytes between the stream's position and its end; -1 when the stream cannot tell. */
long long BytesLeft(FILE *fp)
{
    const off_t here = ftello(fp);
    if (here < 0 || fseeko(fp, 0, SEEK_END) != 0)
        return -1;
    const off_t end = ftello(fp);
    if (end < 0 || fseeko(fp, here, SEEK_SET) != 0)
        return -1;
    return static_cast<long long>(end - here);
}

/* Releases a malloc_s buffer when it leaves scope. */
struct MallocDeleter {
    void operator()(void *p) const { free(p); }
};
template <typename T>
using MallocPtr = std::unique_ptr<T, MallocDeleter>;

template <typename T>
MallocPtr<T> AllocArray(long long count)
{
    return MallocPtr<T>(static_cast<T *>(malloc_s(count * static_cast<long long>(sizeof(T)))));
}

} // namespace

namespace nrcalib {

long long SampleLimit(const nr_calibration &cfg)
{
    const int stored_bits = cfg.raw_byte == 1 ? 8 : 16;
    return (1LL << std::min(std::max(cfg.bit_depth, 0), stored_bits)) - 1;
}

int LargestSample(const uint16_t *frame, long long samples)
{
    uint16_t largest = 0;
    for (long long i = 0; i < samples; ++i)
        largest = std::max(largest, frame[i]);
    return largest;
}

bool SampleAboveDepth(const nr_calibration &cfg, int iso_idx, const char *&role, const char *&path, int &value)
{
    if (iso_idx < 0 || iso_idx >= NR_MAX_ISO || cfg.width <= 0 || cfg.height <= 0)
        return false;
    const nr_iso_info &info = cfg.iso_info[iso_idx];
    const long long samples = static_cast<long long>(cfg.width) * cfg.height;
    const long long limit = SampleLimit(cfg);
    std::vector<uint16_t> frame(static_cast<size_t>(samples));
    const struct {
        const char *role;
        const char *path;
    } files[] = {{"black", info.black_path}, {"dark", info.dark_path}, {"bright", info.bright_path}};
    for (const auto &file : files) {
        FileHandle raw(file.path);
        for (int i = 0; raw.get() != nullptr && i < info.frame_num; ++i) {
            if (read_raw_blc(frame.data(), cfg.width, cfg.height, raw.get(), cfg.raw_byte) != 0)
                break;
            value = LargestSample(frame.data(), samples);
            if (value > limit) {
                role = file.role;
                path = file.path;
                return true;
            }
        }
    }
    return false;
}

} // namespace nrcalib

void *malloc_s(long long size)
{
    // The largest block a calibration needs: a frame of 16384 x 16384 samples is 2^29 bytes.
    constexpr long long kLargestBlock = 1LL << 31;
    if (size <= 0 || size > kLargestBlock) {
        printf("%s : malloc bufsize error!! size %lld is outside 1..%lld\n", "malloc_s", size, kLargestBlock);
        return nullptr;
    }
    return malloc(static_cast<size_t>(size));
}

namespace {

/* The bitwise or of samples: above 2^n - 1 exactly when one of them is. 16 samples a step, in
 * two 128-bit words. */
unsigned OrOfSamples(const uint16_t *samples, size_t count)
{
    typedef uint64_t Words __attribute__((vector_size(16)));
    Words low = {0, 0};
    Words high = {0, 0};
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        Words word[2];
        std::memcpy(word, samples + i, sizeof(word));
        low |= word[0];
        high |= word[1];
    }
    const Words all = low | high;
    const uint64_t folded = all[0] | all[1];
    unsigned bits = static_cast<unsigned>((folded | folded >> 16 | folded >> 32 | folded >> 48) & 0xFFFFu);
    for (; i < count; ++i)
        bits |= samples[i];
    return bits;
}

/* Reads one frame as read_raw_blc does; with ored given, also the bitwise or of its samples,
 * taken from each piece of the frame as it is read, while the piece is still in the cache. */
int ReadFrame(uint16_t *dst, int width, int height, FILE *fp, int raw_byte, unsigned *ored)
{
    static const char kName[] = "read_raw_blc";
    if (dst == nullptr) {
        printf("%s: memory error!!\n", kName);
        return 1;
    }
    if (fp == nullptr || width <= 0 || height <= 0) {
        printf("%s :read raw error!!\n", kName);
        return 2;
    }
    const long long samples = static_cast<long long>(width) * height;
    const long long left = BytesLeft(fp);
    if (raw_byte == 1) {
        MallocPtr<uint8_t> bytes = AllocArray<uint8_t>(samples);
        if (!bytes) {
            printf("%s : memory error!!\n", kName);
            return 1;
        }
        if (left < samples || fread(bytes.get(), 1, static_cast<size_t>(samples), fp) != static_cast<size_t>(samples)) {
            printf("%s :read raw error!!\n", kName);
            return 2;
        }
        for (long long i = 0; i < samples; ++i)
            dst[i] = bytes.get()[i];
        if (ored != nullptr)
            *ored = OrOfSamples(dst, static_cast<size_t>(samples));
        return 0;
    }
    if (raw_byte == 2) {
        if (left < 2 * samples) {
            printf("%s:read raw error!!\n", kName);
            return 2;
        }
        // The samples are little-endian, as this host.
        constexpr long long kPiece = 1 << 15;
        unsigned bits = 0;
        for (long long first = 0; first < samples; first += kPiece) {
            const size_t count = static_cast<size_t>(std::min(kPiece, samples - first));
            if (fread(dst + first, 2, count, fp) != count) {
                printf("%s:read raw error!!\n", kName);
                return 2;
            }
            if (ored != nullptr)
                bits |= OrOfSamples(dst + first, count);
        }
        if (ored != nullptr)
            *ored = bits;
        return 0;
    }
    printf("%s :do not support raw_byte > 2 !!\n", kName);
    return 3;
}

} // namespace

int read_raw_blc(uint16_t *dst, int width, int height, FILE *fp, int raw_byte)
{
    return ReadFrame(dst, width, height, fp, raw_byte, nullptr);
}

namespace {

/* The first impossible argument of a rectangle's statistics, named after its field; empty when
 * the rectangle lies inside the frame and holds samples of all four channels. */
std::string RectFault(int x, int y, int w, int h, int bayer_pattern, int width, int height, int bit_depth)
{
    char text[160];
    if (bayer_pattern < 0 || bayer_pattern > 3)
        snprintf(text, sizeof(text), "bayer_pattern %d is outside 0..3", bayer_pattern);
    else if (width < 1 || height < 1 || width > 16384 || height > 16384)
        snprintf(text, sizeof(text), "frame width x height %d x %d is outside 1..16384", width, height);
    else if (bit_depth < 8 || bit_depth > 16)
        snprintf(text, sizeof(text), "bit_depth %d is outside 8..16 (16-bit samples)", bit_depth);
    else if (w < 2 || h < 2)
        snprintf(text, sizeof(text), "rectangle w x h %d x %d is smaller than one 2 x 2 Bayer cell", w, h);
    else if (x < 0 || y < 0 || static_cast<long long>(x) + w > width || static_cast<long long>(y) + h > height)
        snprintf(text, sizeof(text), "rectangle x, y, w, h %d, %d, %d, %d is outside the %d x %d frame", x, y, w, h,
                 width, height);
    else
        return std::string();
    return text;
}

/* The first sample of the rectangle of either frame above the bit depth, as a text; empty when none is. */
std::string DepthFault(int x, int y, int w, int h, const uint16_t *frame_a, const uint16_t *frame_b, int width,
                       int bit_depth)
{
    const int largest = (1 << bit_depth) - 1;
    for (int row = y; row < y + h; ++row) {
        const size_t base = static_cast<size_t>(row) * width;
        for (int col = x; col < x + w; ++col) {
            const int sample = std::max(frame_a[base + col], frame_b[base + col]);
            if (sample > largest) {
                char text[128];
                snprintf(text, sizeof(text), "the frame sample %d at %d, %d is above bit_depth %d", sample, col, row,
                         bit_depth);
                return text;
            }
        }
    }
    return std::string();
}

/* The samples of one block and channel over the frame pairs measured, and how many of them lie
 * at a code where the sensor's output clips: 0 or the white of the bit depth. */
struct ClipCount {
    long long samples = 0;
    long long clipped = 0;
};

/* The sums of one rectangle row's samples of one column parity (one channel). */
struct RowSums {
    int n = 0;
    int clipped = 0;
    unsigned ored = 0;
    uint64_t s = 0;
    int64_t d1 = 0;
    int64_t d2 = 0;

    template <bool kCheck>
    void Add(int raw_a, int raw_b, int shift, int white)
    {
        const int a = raw_a >> shift;
        const int b = raw_b >> shift;
        const int64_t d = b - a;
        ++n;
        s += static_cast<uint64_t>(a + b);
        d1 += d;
        d2 += d * d;
        if (kCheck) {
            ored |= static_cast<unsigned>(raw_a | raw_b);
            // white is 2^n - 1: (v + 1) & white is 0 at white, 1 at 0 and above 1 in between.
            clipped += (((raw_a + 1) & white) < 2) + (((raw_b + 1) & white) < 2);
        }
    }
};

/* Means and variances of a rectangle of a frame pair whose arguments RectFault took, in the one
 * pass that reads its samples; gives the bitwise or of the samples of both frames and, with clips given
 * (four channels), adds each channel's samples and those at a clipping code to it. */
template <bool kCheck>
unsigned RectPass(int x, int y, int w, int h, const uint16_t *frame_a, const uint16_t *frame_b, int bayer_pattern,
             int width, int bit_depth, double *means, double *vars, ClipCount *clips)
{
    const int shift = bit_depth > 12 ? bit_depth - 12 : 0;
    const int white = (1 << bit_depth) - 1;
    int count[4] = {};
    // 64-bit sums and squares: full-range 16-bit samples (bit depths up to 12 are not shifted)
    // overflow 32 bits in a large rectangle, and their differences square beyond INT_MAX.
    uint64_t sum[4] = {};
    double sd[4] = {};
    double sd2[4] = {};
    long long clipped[4] = {};
    unsigned ored = 0;
    for (int row = y; row < y + h; ++row) {
        const uint16_t *a = frame_a + static_cast<size_t>(row) * width;
        const uint16_t *b = frame_b + static_cast<size_t>(row) * width;
        // Within one row the channel alternates between two values; integer row sums are exact.
        const int ch[2] = {nrcalib::BayerChannel(bayer_pattern, x, row),
                           nrcalib::BayerChannel(bayer_pattern, x + 1, row)};
        RowSums parity[2];
        int col = x;
        for (; col + 1 < x + w; col += 2) {
            parity[0].Add<kCheck>(a[col], b[col], shift, white);
            parity[1].Add<kCheck>(a[col + 1], b[col + 1], shift, white);
        }
        if (col < x + w)
            parity[0].Add<kCheck>(a[col], b[col], shift, white);
        for (int p = 0; p < 2; ++p) {
            count[ch[p]] += parity[p].n;
            sum[ch[p]] += parity[p].s;
            sd[ch[p]] += static_cast<double>(parity[p].d1);
            sd2[ch[p]] += static_cast<double>(parity[p].d2);
            clipped[ch[p]] += parity[p].clipped;
            ored |= parity[p].ored;
        }
    }
    for (int c = 0; c < 4; ++c) {
        const double n = count[c];
        means[c] = static_cast<double>(sum[c]) / n * 0.5;
        vars[c] = (sd2[c] / n - (sd[c] / n) * (sd[c] / n)) * 0.5;
        if (shift > 0) {
            means[c] *= std::ldexp(1.0, shift);
            vars[c] *= std::ldexp(1.0, 2 * shift);
        }
        if (clips != nullptr) {
            clips[c].samples += 2LL * count[c];
            clips[c].clipped += clipped[c];
        }
    }
    return ored;
}

/* cacl_ave_var_rect with the clipping counts of RectPass; the outputs and counts stay untouched
 * when it refuses the rectangle. Frames whose every sample the caller found within the bit depth
 * (frames_checked) are not checked again. */
int MeasureRect(int x, int y, int w, int h, const uint16_t *frame_a, const uint16_t *frame_b, int bayer_pattern,
                int width, int height, int bit_depth, double *means, double *vars, ClipCount *clips,
                bool frames_checked)
{
    static const char kName[] = "cacl_ave_var_rect";
    if (frame_a == nullptr || frame_b == nullptr || means == nullptr || vars == nullptr) {
        printf("%s : input nullptr!!\n", kName);
        return 3;
    }
    std::string fault = RectFault(x, y, w, h, bayer_pattern, width, height, bit_depth);
    if (fault.empty()) {
        double m[4];
        double v[4];
        ClipCount counted[4];
        // The samples' depth is checked in the pass that measures them; only a refusal looks again,
        // for the first sample above it.
        const unsigned white = (1u << bit_depth) - 1u;
        const unsigned ored =
            clips != nullptr || !frames_checked
                ? RectPass<true>(x, y, w, h, frame_a, frame_b, bayer_pattern, width, bit_depth, m, v, counted)
                : RectPass<false>(x, y, w, h, frame_a, frame_b, bayer_pattern, width, bit_depth, m, v, counted);
        if (ored <= white) {
            std::copy(m, m + 4, means);
            std::copy(v, v + 4, vars);
            for (int c = 0; clips != nullptr && c < 4; ++c) {
                clips[c].samples += counted[c].samples;
                clips[c].clipped += counted[c].clipped;
            }
            return 0;
        }
        fault = DepthFault(x, y, w, h, frame_a, frame_b, width, bit_depth);
    }
    printf("%s : %s!!\n", kName, fault.c_str());
    return 3;
}

/* cacl_ave_var_frames2 adding, with clips given (4 x block_num), the clipping counts of every
 * block and channel to them. */
int MeasureFrames(uint16_t *frame_a, uint16_t *frame_b, double *buf_avg, double *buf_var, FILE *fp,
                  const nr_calibration *nr_calib, int iso_idx, ClipCount *clips)
{
    if (!nrcalib::MeasurementCanRun(nr_calib, iso_idx, "cacl_ave_var_frames2"))
        return 3;
    const int frames = nr_calib->iso_info[iso_idx].frame_num;
    const int entries = 4 * nr_calib->block_num;
    // The sums are kept aside: a frame that cannot be read leaves the caller's as they were.
    std::vector<double> sumAvg(buf_avg, buf_avg + entries);
    std::vector<double> sumVar(buf_var, buf_var + entries);
    std::vector<ClipCount> counts(static_cast<size_t>(entries));
    const long long samples = static_cast<long long>(nr_calib->width) * nr_calib->height;
    const unsigned long long limit = nrcalib::SampleLimit(*nr_calib);
    for (int i = 0; i < frames; ++i) {
        uint16_t *dst = (i % 2 == 0) ? frame_a : frame_b;
        unsigned ored = 0;
        if (ReadFrame(dst, nr_calib->width, nr_calib->height, fp, nr_calib->raw_byte, &ored) != 0) {
            printf("%s : file open error!!\n", "cacl_ave_var_frames2");
            return 2;
        }
        if (ored > limit) {
            printf("%s : sample %d is above the %d-bit range!!\n", "cacl_ave_var_frames2",
                   nrcalib::LargestSample(dst, samples), nr_calib->bit_depth);
            return 2;
        }
        if (i < 1)
            continue;
        for (int r = 0; r < nr_calib->block_num; ++r) {
            const nr_block_rect &rect = nr_calib->block_rect[r];
            double means[4];
            double vars[4];
            if (MeasureRect(rect.x, rect.y, rect.w, rect.h, frame_a, frame_b, nr_calib->bayer_pattern, nr_calib->width,
                            nr_calib->height, nr_calib->bit_depth, means, vars, clips != nullptr ? &counts[4 * r] : nullptr,
                            true) != 0)
                return 3;
            for (int c = 0; c < 4; ++c) {
                sumAvg[4 * r + c] += means[c];
                sumVar[4 * r + c] += vars[c];
            }
        }
    }
    std::copy(sumAvg.begin(), sumAvg.end(), buf_avg);
    std::copy(sumVar.begin(), sumVar.end(), buf_var);
    for (int j = 0; clips != nullptr && j < entries; ++j) {
        clips[j].samples += counts[j].samples;
        clips[j].clipped += counts[j].clipped;
    }
    return 0;
}

/* cacl_ave_var_frames adding the clipping counts of every block and channel to clips, when given. */
int MeasureFile(uint16_t *frame_a, uint16_t *frame_b, FILE *fp, const nr_calibration *nr_calib, int iso_idx,
                int offset, double *means, double *vars, nr_calibration_res *nr_calib_res, ClipCount *clips)
{
    if (!nrcalib::MeasurementCanRun(nr_calib, iso_idx, "cacl_ave_var_frames"))
        return 3;
    const nr_iso_info &info = nr_calib->iso_info[iso_idx];
    int ret = nr_calib_check(nr_calib->width, nr_calib->height, nr_calib->bayer_pattern, nr_calib->raw_byte,
                             nr_calib->fit_degree, nr_calib->block_num, info.frame_num, nr_calib_res,
                             nr_calib->block_rect);
    if (ret != 0)
        return ret;
    // The black levels the means are taken from are samples of the bit depth.
    const long long white = nrcalib::SampleLimit(*nr_calib);
    for (int c = 0; c < 4; ++c) {
        if (info.blc[c] < 0 || info.blc[c] > white) {
            printf("%s : iso_info[%d].blc[%d] %d is outside 0..%lld!!\n", "cacl_ave_var_frames", iso_idx, c, info.blc[c],
                   white);
            return 3;
        }
    }
    const int entries = 4 * nr_calib->block_num;
    MallocPtr<double> avg = AllocArray<double>(entries);
    MallocPtr<double> var = AllocArray<double>(entries);
    if (!avg || !var) {
        printf("%s : buf_avg or buf_var memory error!!\n", "cacl_ave_var_frames");
        return 1;
    }
    std::fill(avg.get(), avg.get() + entries, 0.0);
    std::fill(var.get(), var.get() + entries, 0.0);
    ret = MeasureFrames(frame_a, frame_b, avg.get(), var.get(), fp, nr_calib, iso_idx, clips);
    if (ret != 0)
        return ret;
    const double pairs = info.frame_num - 1;
    for (int r = 0; r < nr_calib->block_num; ++r) {
        for (int c = 0; c < 4; ++c) {
            means[offset + 4 * r + c] = avg.get()[4 * r + c] / pairs - info.blc[c];
            vars[offset + 4 * r + c] = var.get()[4 * r + c] / pairs;
        }
    }
    return 0;
}

} // namespace

int cacl_ave_var_rect(int x, int y, int w, int h, const uint16_t *frame_a, const uint16_t *frame_b,
                      int bayer_pattern, int width, int height, int bit_depth, double *means, double *vars)
{
    return MeasureRect(x, y, w, h, frame_a, frame_b, bayer_pattern, width, height, bit_depth, means, vars, nullptr,
                       false);
}

int cacl_ave_var_frames2(uint16_t *frame_a, uint16_t *frame_b, double *buf_avg, double *buf_var, FILE *fp,
                         const nr_calibration *nr_calib, int iso_idx)
{
    return MeasureFrames(frame_a, frame_b, buf_avg, buf_var, fp, nr_calib, iso_idx, nullptr);
}

int cacl_ave_var_frames(uint16_t *frame_a, uint16_t *frame_b, FILE *fp, const nr_calibration *nr_calib, int iso_idx,
                        int offset, double *means, double *vars, nr_calibration_res *nr_calib_res)
{
    return MeasureFile(frame_a, frame_b, fp, nr_calib, iso_idx, offset, means, vars, nr_calib_res, nullptr);
}

int black_level(nr_calibration *nr_calib, int iso_idx, FILE *fp_black, uint16_t *frame_a, uint16_t *frame_b,
                double *means, double *vars, nr_calibration_res *nr_calib_res)
{
    if (!nrcalib::MeasurementCanRun(nr_calib, iso_idx, "black_level"))
        return 3;
    if (fp_black == nullptr || ferror(fp_black)) {
        printf("%s : the black RAW of ISO record %d is not open or cannot be read!!\n", "black_level", iso_idx);
        return 2;
    }
    nr_iso_info &info = nr_calib->iso_info[iso_idx];
    for (int &level : info.blc)
        level = 0;
    const int offset = 8 * nr_calib->block_num;
    const int ret = cacl_ave_var_frames(frame_a, frame_b, fp_black, nr_calib, iso_idx, offset, means, vars, nr_calib_res);
    if (ret != 0)
        return ret;
    for (int c = 0; c < 4; ++c) {
        int acc = 0;
        for (int r = 0; r < nr_calib->block_num; ++r)
            acc = static_cast<int>(acc + means[offset + 4 * r + c]);
        info.blc[c] = static_cast<int>(std::lround(static_cast<double>(acc) / nr_calib->block_num));
    }
    return 0;
}

namespace {

/* The flat-field rules. A sensor's pedestal keeps its dark noise above 0, and the exposure of a
 * flat field for the noise line keeps it below white: a normal read noise of half the pedestal
 * puts 2.3 % of a black frame's samples at 0. A block with more than kMostClipped of its samples
 * at 0 or at white is clipped: its noise is cut (beyond 5 %, the variance of normal noise lies
 * more than 8 % below the sensor's). The shot noise of a full scale of W DN holding N electrons
 * is W / sqrt(N); a standard deviation beyond kWidestNoise of the range takes a full scale of
 * fewer than 25 electrons, no sensor's: noise over the whole range. */
constexpr double kMostClipped = 0.05;
constexpr double kWidestNoise = 0.2;

/* 0 when every block of the dark and the bright flat field shows a sensor's noise about its level,
 * else 2 after a message naming the ISO, the file, the block and the channel: a block without
 * variance between frames (identical frames, or saturated ones), a clipped block and one with
 * noise over the whole range. clips holds the dark file's counts, then the bright file's. */
int CheckFlatFieldNoise(const nr_calibration &cfg, int iso_idx, const double *means, const double *vars,
                        const ClipCount *clips, nr_calibration_res *res)
{
    static const char *const kChannels[4] = {"R", "Gr", "Gb", "B"};
    const nr_iso_info &info = cfg.iso_info[iso_idx];
    const int white = (1 << cfg.bit_depth) - 1;
    for (int file = 0; file < 2; ++file) {
        for (int r = 0; r < cfg.block_num; ++r) {
            for (int c = 0; c < 4; ++c) {
                const int j = 4 * (file * cfg.block_num + r) + c;
                const double level = means[j] + info.blc[c];
                const double deviation = std::sqrt(vars[j]);
                const double clipped =
                    static_cast<double>(clips[j].clipped) / static_cast<double>(std::max(clips[j].samples, 1LL));
                const bool noiseless = !(vars[j] > 0.0);
                if (!noiseless && clipped <= kMostClipped && deviation <= kWidestNoise * white)
                    continue;
                const char *name = file == 0 ? "dark" : "bright";
                const char *path = file == 0 ? info.dark_path : info.bright_path;
                int written = 0;
                if (noiseless)
                    written = AppendMsg(res, "%sISO %d: block %d (%s) of the %s flat field %s has no noise at "
                                             "bit_depth %d: its frames are identical or clipped!!\n",
                                        info.iso, r, kChannels[c], name, path, cfg.bit_depth);
                else if (clipped > kMostClipped)
                    written = AppendMsg(res, "%sISO %d: block %d (%s) of the %s flat field %s is clipped: %g %% of its "
                                             "samples lie at 0 or at the %d-bit white %d (at most %g %% are taken)!!\n",
                                        info.iso, r, kChannels[c], name, path, 100.0 * clipped, cfg.bit_depth, white,
                                        100.0 * kMostClipped);
                else
                    written = AppendMsg(res, "%sISO %d: block %d (%s) of the %s flat field %s is no flat field: its "
                                             "noise (standard deviation %g) spreads over the %d-bit range about its "
                                             "level %g!!\n",
                                        info.iso, r, kChannels[c], name, path, deviation, cfg.bit_depth, level);
                if (written != 0)
                    printf("%s : snprintf_s error!! ret = %d \n", "cacl_ave_avr", -1);
                return 2;
            }
        }
    }
    return 0;
}

} // namespace

int cacl_ave_avr(nr_calibration *nr_calib, int iso_idx, calib_tmp_result *tmp_result, int base_iso, FILE *fp_dark,
                 FILE *fp_bright, FILE *fp_black, uint16_t *frame_a, uint16_t *frame_b, double *means, double *vars,
                 nr_calibration_res *nr_calib_res)
{
    if (!nrcalib::MeasurementCanRun(nr_calib, iso_idx, "cacl_ave_avr"))
        return 3;
    int ret = 0;
    if (fp_black == nullptr) {
        printf("%s: black file open error!!\n", "cacl_ave_avr");
    } else {
        printf("Entering black_level for black frames ...\n");
        ret = black_level(nr_calib, iso_idx, fp_black, frame_a, frame_b, means, vars, nr_calib_res);
        if (ret != 0)
            return ret;
    }
    // The clipping counts of the dark file's blocks, then the bright file's.
    const int entries = 4 * nr_calib->block_num;
    std::vector<ClipCount> clips(2 * static_cast<size_t>(entries));
    printf("Entering cacl_ave_var_frames for dark frames ...\n");
    ret = MeasureFile(frame_a, frame_b, fp_dark, nr_calib, iso_idx, 0, means, vars, nr_calib_res, clips.data());
    if (ret != 0)
        return ret;
    printf("Entering cacl_ave_var_frames for bright frames ...\n");
    ret = MeasureFile(frame_a, frame_b, fp_bright, nr_calib, iso_idx, entries, means, vars, nr_calib_res,
                      clips.data() + entries);
    if (ret != 0)
        return ret;
    ret = CheckFlatFieldNoise(*nr_calib, iso_idx, means, vars, clips.data(), nr_calib_res);
    if (ret != 0)
        return ret;
    printf("Entering fit_kb ...\n");
    ret = fit_kb(nr_calib, iso_idx, base_iso, means, vars, tmp_result);
    if (ret != 0 && AppendMsg(nr_calib_res, "%sISO %d: the dark and bright levels of its block_num %d blocks give no "
                                            "noise line!!\n", nr_calib->iso_info[iso_idx].iso, nr_calib->block_num) != 0)
        printf("%s : snprintf_s error!! ret = %d \n", "cacl_ave_avr", -1);
    return ret;
}

int nr_calib_main_call2_raw(nr_calibration *nr_calib, int iso_idx, calib_tmp_result *tmp_result, int base_iso,
                            nr_calibration_res *nr_calib_res)
{
    static const char kName[] = "nr_calib_main_call2_raw";
    if (nr_calib == nullptr || tmp_result == nullptr || nr_calib_res == nullptr)
        return 3;
    if (iso_idx < 0 || iso_idx >= NR_MAX_ISO) {
        if (AppendMsg(nr_calib_res, "%s%s: iso_idx %d is outside 0..%d!!\n", kName, iso_idx, NR_MAX_ISO - 1) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", kName, -1);
        return 3;
    }
    // The samples' scale (the run's entry checks the whole configuration once for all ISOs).
    if (nr_calib->bit_depth < 8 || nr_calib->bit_depth > 32) {
        if (AppendMsg(nr_calib_res, "%s%s: bit_depth %d is outside 8..32!!\n", kName, nr_calib->bit_depth) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", kName, -1);
        return 3;
    }
    const nr_iso_info &info = nr_calib->iso_info[iso_idx];
    nrcalib::FileHandle dark(info.dark_path);
    nrcalib::FileHandle bright(info.bright_path);
    nrcalib::FileHandle black(info.black_path);

    printf("Entering para_check ...\n");
    int ret = para_check(nr_calib, iso_idx, nr_calib_res);
    if (ret != 0)
        return ret;
    printf("Finish para_check ...\n");

    if (dark.get() == nullptr || bright.get() == nullptr) {
        const char *failed = dark.get() == nullptr ? info.dark_path : info.bright_path;
        if (AppendMsg(nr_calib_res, "%sRAW file open error:%s!!\n", failed) != 0) {
            printf("%s : snprintf_s error!! ret = %d \n", kName, -1);
            return -1;
        }
        return 2;
    }

    const long long entries = 12LL * nr_calib->block_num;
    const long long samples = static_cast<long long>(nr_calib->width) * nr_calib->height;
    MallocPtr<double> means = AllocArray<double>(entries);
    MallocPtr<double> vars = AllocArray<double>(entries);
    MallocPtr<uint16_t> frame_a = AllocArray<uint16_t>(samples);
    MallocPtr<uint16_t> frame_b = AllocArray<uint16_t>(samples);
    if (!means || !vars || !frame_a || !frame_b) {
        if (AppendMsg(nr_calib_res, "%sImage memory allocation error!!\n") != 0) {
            printf("%s : snprintf_s error!! ret = %d \n", kName, -1);
            return -1;
        }
        return 1;
    }
    std::fill(frame_a.get(), frame_a.get() + samples, uint16_t(0));
    std::fill(frame_b.get(), frame_b.get() + samples, uint16_t(0));
    std::fill(means.get(), means.get() + entries, 0.0);
    std::fill(vars.get(), vars.get() + entries, 0.0);
    printf("Entering cacl_ave_avr ...\n");
    return cacl_ave_avr(nr_calib, iso_idx, tmp_result, base_iso, dark.get(), bright.get(), black.get(), frame_a.get(),
                        frame_b.get(), means.get(), vars.get(), nr_calib_res);
}

int fit_kb(const nr_calibration *nr_calib, int iso_idx, int /*base_iso*/, const double *means, const double *vars,
           calib_tmp_result *tmp_result)
{
    if (nr_calib == nullptr || means == nullptr || vars == nullptr || tmp_result == nullptr || iso_idx < 0
        || iso_idx >= NR_MAX_ISO || nr_calib->block_num < 1 || nr_calib->block_num > NR_MAX_BLOCK
        || nr_calib->fit_degree < 0 || nr_calib->fit_degree > 1 || nr_calib->raw_byte < 1 || nr_calib->raw_byte > 2
        || nr_calib->bit_depth < 8 || nr_calib->bit_depth > 8 * nr_calib->raw_byte) {
        // The levels were read from samples of raw_byte bytes: bit_depth is at most their bits.
        printf("fit_kb: iso_idx %d (0..%d), block_num (1..%d), fit_degree %d (0..1), raw_byte %d (1..2) or bit_depth %d "
               "(8 to the bits of raw_byte) out of range!!\n",
               iso_idx, NR_MAX_ISO - 1, NR_MAX_BLOCK, nr_calib == nullptr ? 0 : nr_calib->fit_degree,
               nr_calib == nullptr ? 0 : nr_calib->raw_byte, nr_calib == nullptr ? 0 : nr_calib->bit_depth);
        return 3;
    }
    const int points = 8 * nr_calib->block_num;
    for (int j = 0; j < points; ++j) {
        if (!nrcalib::Within(means[j], 0.0, nrcalib::kHighestMean) || !nrcalib::Within(vars[j], 0.0, nrcalib::kHighestVariance)) {
            printf("fit_kb: means[%d] = %g (0..%g) or vars[%d] = %g (0..%g) of ISO record %d is no level!!\n", j,
                   means[j], nrcalib::kHighestMean, j, vars[j], nrcalib::kHighestVariance, iso_idx);
            return 2;
        }
    }
    calib_tmp_result &record = tmp_result[iso_idx];
    // The line through the origin keeps the record's b: it must be a variance.
    if (!nrcalib::Within(record.kb[0].b, 0.0, nrcalib::kHighestVariance)) {
        printf("fit_kb: b = %g (0..%g) of ISO record %d is no variance!!\n", record.kb[0].b, nrcalib::kHighestVariance,
               iso_idx);
        return 2;
    }
    const int scale_bits = nr_calib->bit_depth - 8;
    double k = 0.0;
    double b = record.kb[0].b;
    if (nr_calib->fit_degree == 0) {
        double mv = 0.0;
        double mm = 0.0;
        for (int j = 0; j < points; ++j) {
            mv += means[j] * vars[j];
            mm += means[j] * means[j];
        }
        k = std::ldexp(mv / mm, -scale_bits);
    } else {
        std::vector<double> x(means, means + points);
        std::vector<double> y(vars, vars + points);
        printf("Entering fitting2 ...\n");
        const bool fitted = fitting2(x, y, k, b, nr_calib->bit_depth);
        printf("Finish fitting2 ...\n");
        // Its failure line (k = b = -9999) is no noise line: the record is left as it was.
        if (!fitted) {
            printf("fit_kb: the means of the block_num %d blocks of ISO record %d give no line: fewer than 8 of them "
                   "lie in the lower 45 %% of their range, or the fit is not finite!!\n", nr_calib->block_num, iso_idx);
            return 2;
        }
        if (b < 0)
            b = 0;
        k = std::ldexp(k, -scale_bits);
        b = std::ldexp(b, -2 * scale_bits);
    }
    // A sensor's noise rises with the signal: a slope that is not above 0 is no noise line.
    if (!nrcalib::NoiseLine(k, b)) {
        printf("fit_kb: the means or vars of ISO record %d give no noise line (k=%g, b=%g)!!\n", iso_idx, k, b);
        return 2;
    }
    nrcalib::SetLine(record, k, b);
    return 0;
}

bool fitting2(const std::vector<double> &x, const std::vector<double> &y, double &k, double &b, int /*bit_depth*/)
{
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i)
        printf("%g %g\n", x[i], y[i]);
    const bool variances = std::all_of(y.begin(), y.begin() + static_cast<long>(n),
                                       [](double v) { return nrcalib::Within(v, 0.0, nrcalib::kHighestVariance); });
    if (n == 0 || !variances) {
        k = b = -9999;
        return false;
    }
    std::vector<double> sorted(x.begin(), x.begin() + static_cast<long>(n));
    std::sort(sorted.begin(), sorted.end());
    const double lo = sorted.front();
    const double range = sorted.back() - lo;
    double thresh = lo;
    size_t selected = 0;
    for (int j = 1; j <= 9; ++j) {
        printf("idx is: %d\n", j);
        thresh = lo + 0.05 * range * j;
        double sx = 0, sy = 0, sxy = 0, sxx = 0;
        selected = 0;
        for (size_t i = 0; i < n; ++i) {
            if (x[i] < thresh) {
                printf("%g %g\n", x[i], y[i]);
                sx += x[i];
                sy += y[i];
                sxy += x[i] * y[i];
                sxx += x[i] * x[i];
                ++selected;
            }
        }
        if (selected < 8)
            continue;
        const double m = static_cast<double>(selected);
        const double mx = sx / m, my = sy / m;
        const double slope = (sxy / m - mx * my) / (sxx / m - mx * mx);
        b = my - mx * slope;
        const double upper = lo + 0.7 * range;
        double num = 0, den = 0;
        for (size_t i = 0; i < n; ++i) {
            if (x[i] < upper) {
                num += x[i] * (y[i] - b);
                den += x[i] * x[i];
            }
        }
        k = num / den;
        printf("size is: %zu, k is: %g, b is: %g\n", n, k, b);
        if (k > 0 && b > 0)
            break;
    }
    printf("thresh is: %g\n", thresh);
    if (selected < 8 || !std::isfinite(k) || !std::isfinite(b)) {
        k = b = -9999;
        return false;
    }
    return true;
}
