#include "nr_internal.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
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

int read_raw_blc(uint16_t *dst, int width, int height, FILE *fp, int raw_byte)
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
        return 0;
    }
    if (raw_byte == 2) {
        if (left < 2 * samples ||
            fread(dst, 2, static_cast<size_t>(samples), fp) != static_cast<size_t>(samples)) {
            printf("%s:read raw error!!\n", kName);
            return 2;
        }
        return 0; // the samples are little-endian, as this host
    }
    printf("%s :do not support raw_byte > 2 !!\n", kName);
    return 3;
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

} // namespace

int cacl_ave_var_rect(int x, int y, int w, int h, const uint16_t *frame_a, const uint16_t *frame_b,
                      int bayer_pattern, int width, int height, int bit_depth, double *means, double *vars)
{
    static const char kName[] = "cacl_ave_var_rect";
    if (frame_a == nullptr || frame_b == nullptr || means == nullptr || vars == nullptr) {
        printf("%s : input nullptr!!\n", kName);
        return 3;
    }
    std::string fault = RectFault(x, y, w, h, bayer_pattern, width, height, bit_depth);
    if (fault.empty())
        fault = DepthFault(x, y, w, h, frame_a, frame_b, width, bit_depth);
    if (!fault.empty()) {
        printf("%s : %s!!\n", kName, fault.c_str());
        return 3;
    }
    const int shift = bit_depth > 12 ? bit_depth - 12 : 0;
    int count[4] = {};
    // 64-bit sums and squares: full-range 16-bit samples (bit depths up to 12 are not shifted)
    // overflow 32 bits in a large rectangle, and their differences square beyond INT_MAX.
    uint64_t sum[4] = {};
    double sd[4] = {};
    double sd2[4] = {};
    for (int row = y; row < y + h; ++row) {
        const size_t base = static_cast<size_t>(row) * width;
        // Within one row the channel alternates between two values; integer row sums are exact.
        int ch[2] = {nrcalib::BayerChannel(bayer_pattern, x, row), nrcalib::BayerChannel(bayer_pattern, x + 1, row)};
        int n[2] = {};
        uint64_t s[2] = {};
        int64_t d1[2] = {};
        int64_t d2[2] = {};
        for (int col = x; col < x + w; ++col) {
            const int p = (col - x) & 1;
            const int a = frame_a[base + col] >> shift;
            const int b = frame_b[base + col] >> shift;
            const int64_t d = b - a;
            ++n[p];
            s[p] += static_cast<uint64_t>(a + b);
            d1[p] += d;
            d2[p] += d * d;
        }
        for (int p = 0; p < 2; ++p) {
            count[ch[p]] += n[p];
            sum[ch[p]] += s[p];
            sd[ch[p]] += static_cast<double>(d1[p]);
            sd2[ch[p]] += static_cast<double>(d2[p]);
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
    }
    return 0;
}

int cacl_ave_var_frames2(uint16_t *frame_a, uint16_t *frame_b, double *buf_avg, double *buf_var, FILE *fp,
                         const nr_calibration *nr_calib, int iso_idx)
{
    if (!nrcalib::MeasurementCanRun(nr_calib, iso_idx, "cacl_ave_var_frames2"))
        return 3;
    const int frames = nr_calib->iso_info[iso_idx].frame_num;
    // The sums are kept aside: a frame that cannot be read leaves the caller's as they were.
    std::vector<double> sumAvg(buf_avg, buf_avg + 4 * nr_calib->block_num);
    std::vector<double> sumVar(buf_var, buf_var + 4 * nr_calib->block_num);
    const long long samples = static_cast<long long>(nr_calib->width) * nr_calib->height;
    const long long limit = nrcalib::SampleLimit(*nr_calib);
    for (int i = 0; i < frames; ++i) {
        uint16_t *dst = (i % 2 == 0) ? frame_a : frame_b;
        if (read_raw_blc(dst, nr_calib->width, nr_calib->height, fp, nr_calib->raw_byte) != 0) {
            printf("%s : file open error!!\n", "cacl_ave_var_frames2");
            return 2;
        }
        const int largest = nrcalib::LargestSample(dst, samples);
        if (largest > limit) {
            printf("%s : sample %d is above the %d-bit range!!\n", "cacl_ave_var_frames2", largest,
                   nr_calib->bit_depth);
            return 2;
        }
        if (i < 1)
            continue;
        for (int r = 0; r < nr_calib->block_num; ++r) {
            const nr_block_rect &rect = nr_calib->block_rect[r];
            double means[4];
            double vars[4];
            if (cacl_ave_var_rect(rect.x, rect.y, rect.w, rect.h, frame_a, frame_b, nr_calib->bayer_pattern,
                                  nr_calib->width, nr_calib->height, nr_calib->bit_depth, means, vars) != 0)
                return 3;
            for (int c = 0; c < 4; ++c) {
                sumAvg[4 * r + c] += means[c];
                sumVar[4 * r + c] += vars[c];
            }
        }
    }
    std::copy(sumAvg.begin(), sumAvg.end(), buf_avg);
    std::copy(sumVar.begin(), sumVar.end(), buf_var);
    return 0;
}

int cacl_ave_var_frames(uint16_t *frame_a, uint16_t *frame_b, FILE *fp, const nr_calibration *nr_calib, int iso_idx,
                        int offset, double *means, double *vars, nr_calibration_res *nr_calib_res)
{
    if (!nrcalib::MeasurementCanRun(nr_calib, iso_idx, "cacl_ave_var_frames"))
        return 3;
    const nr_iso_info &info = nr_calib->iso_info[iso_idx];
    int ret = nr_calib_check(nr_calib->width, nr_calib->height, nr_calib->bayer_pattern, nr_calib->raw_byte,
                             nr_calib->fit_degree, nr_calib->block_num, info.frame_num, nr_calib_res,
                             nr_calib->block_rect);
    if (ret != 0)
        return ret;
    const int entries = 4 * nr_calib->block_num;
    MallocPtr<double> avg = AllocArray<double>(entries);
    MallocPtr<double> var = AllocArray<double>(entries);
    if (!avg || !var) {
        printf("%s : buf_avg or buf_var memory error!!\n", "cacl_ave_var_frames");
        return 1;
    }
    std::fill(avg.get(), avg.get() + entries, 0.0);
    std::fill(var.get(), var.get() + entries, 0.0);
    ret = cacl_ave_var_frames2(frame_a, frame_b, avg.get(), var.get(), fp, nr_calib, iso_idx);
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

int black_level(nr_calibration *nr_calib, int iso_idx, FILE *fp_black, uint16_t *frame_a, uint16_t *frame_b,
                double *means, double *vars, nr_calibration_res *nr_calib_res)
{
    if (!nrcalib::MeasurementCanRun(nr_calib, iso_idx, "black_level"))
        return 3;
    if (fp_black == nullptr || ferror(fp_black))
        return 2;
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

/* 0 when every block of the dark and the bright flat field shows a sensor's noise about its level,
 * else 2 after a message naming the ISO, the file, the block and the channel: a block without
 * variance has identical or clipped frames, and one whose standard deviation reaches beyond a
 * third of the way from its level to either end of the bit depth's range is clipped noise over
 * the range, no flat field. */
int CheckFlatFieldNoise(const nr_calibration &cfg, int iso_idx, const double *means, const double *vars,
                        nr_calibration_res *res)
{
    static const char *const kChannels[4] = {"R", "Gr", "Gb", "B"};
    const nr_iso_info &info = cfg.iso_info[iso_idx];
    const double white = std::ldexp(1.0, cfg.bit_depth) - 1.0;
    for (int file = 0; file < 2; ++file) {
        for (int r = 0; r < cfg.block_num; ++r) {
            for (int c = 0; c < 4; ++c) {
                const int j = 4 * (file * cfg.block_num + r) + c;
                const double level = means[j] + info.blc[c];
                const double deviation = std::sqrt(vars[j]);
                const bool noiseless = vars[j] <= 0.0;
                if (!noiseless && 3.0 * deviation <= std::min(level, white - level))
                    continue;
                const char *name = file == 0 ? "dark" : "bright";
                const char *path = file == 0 ? info.dark_path : info.bright_path;
                const int written =
                    noiseless ? AppendMsg(res, "%sISO %d: block %d (%s) of the %s flat field %s has no noise at "
                                               "bit_depth %d: its frames are identical or clipped!!\n",
                                          info.iso, r, kChannels[c], name, path, cfg.bit_depth)
                              : AppendMsg(res, "%sISO %d: block %d (%s) of the %s flat field %s is no flat field: its "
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
    printf("Entering cacl_ave_var_frames for dark frames ...\n");
    ret = cacl_ave_var_frames(frame_a, frame_b, fp_dark, nr_calib, iso_idx, 0, means, vars, nr_calib_res);
    if (ret != 0)
        return ret;
    printf("Entering cacl_ave_var_frames for bright frames ...\n");
    ret = cacl_ave_var_frames(frame_a, frame_b, fp_bright, nr_calib, iso_idx, 4 * nr_calib->block_num, means, vars,
                              nr_calib_res);
    if (ret != 0)
        return ret;
    ret = CheckFlatFieldNoise(*nr_calib, iso_idx, means, vars, nr_calib_res);
    if (ret != 0)
        return ret;
    printf("Entering fit_kb ...\n");
    return fit_kb(nr_calib, iso_idx, base_iso, means, vars, tmp_result);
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
        || nr_calib->fit_degree < 0 || nr_calib->fit_degree > 1) {
        printf("fit_kb: iso_idx %d (0..%d), block_num (1..%d) or fit_degree %d (0..1) out of range!!\n", iso_idx,
               NR_MAX_ISO - 1, NR_MAX_BLOCK, nr_calib->fit_degree);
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
    const int scale_bits = nr_calib->bit_depth - 8;
    calib_tmp_result &record = tmp_result[iso_idx];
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
        fitting2(x, y, k, b, nr_calib->bit_depth);
        printf("Finish fitting2 ...\n");
        if (b < 0)
            b = 0;
        k = std::ldexp(k, -scale_bits);
        b = std::ldexp(b, -2 * scale_bits);
    }
    if (!std::isfinite(k) || !std::isfinite(b)) {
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
