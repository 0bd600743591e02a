#pragma once

/* Helpers shared by the calcNoise sources; hidden in the library. */

#include "nr_calib.h"

#include "boundscheck.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace nrcalib {

/* Copies a bounded text into the message field: at most NR_MSG_LEN - 1 characters. */
void StoreMsg(nr_calibration_res *res, const char *text);

/* Appends one message to the result: msg_num grows by 1 and the text, formatted with the
 * current message as its first argument (the format starts with "%s"), replaces the message,
 * cut to NR_MSG_LEN - 1 characters. A cut text is not an error; -1 only when the text cannot
 * be formatted at all. */
template <typename... Args>
int AppendMsg(nr_calibration_res *res, const char *format, Args... args)
{
    res->msg_num += 1.0;
    char previous[NR_MSG_LEN];
    if (memcpy_s(previous, sizeof(previous), res->msg, sizeof(res->msg)) != EOK)
        return -1;
    previous[NR_MSG_LEN - 1] = '\0';
    const int needed = snprintf(nullptr, 0, format, previous, args...);
    if (needed < 0)
        return -1;
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    if (snprintf(text.data(), text.size(), format, previous, args...) < 0)
        return -1;
    StoreMsg(res, text.data());
    return 0;
}

/* Channel 0 R, 1 Gr, 2 Gb, 3 B of the sample at (x, y). */
inline int BayerChannel(int bayer_pattern, int x, int y)
{
    static const int kTable[16] = {0, 1, 2, 3, 1, 0, 3, 2, 2, 3, 0, 1, 3, 2, 1, 0};
    return kTable[4 * bayer_pattern + 2 * (y & 1) + (x & 1)];
}

/* Owns a FILE and closes it once. */
class FileHandle
{
public:
    FileHandle() = default;
    explicit FileHandle(const char *path);
    ~FileHandle();
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    FILE *get() const { return m_file; }
    void close();

private:
    FILE *m_file = nullptr;
};

/* Whole frames of frame_size bytes in a RAW file; -1 when it cannot be opened. */
long long FrameCount(const char *path, long long frame_size);

/* The first field of ISO record i's measurement outside what its checks take (the frame, the
 * samples, the frame count and the blocks), as a text naming it; empty when there is none. */
std::string RecordFault(const nr_calibration &cfg, int iso_idx);

/* The role ("dark", "bright" or "black") and path of the first RAW file of ISO record i that
 * cannot be opened or holds fewer than the record's frame count (a black file only when it
 * opens: without one the configured level is used); false when every file can be read. */
bool UnreadableRaw(const nr_calibration &cfg, int iso_idx, const char *&role, const char *&path);

/* The largest sample value a frame of the configuration may hold: 2^bit_depth - 1, bounded by
 * the stored sample size. */
long long SampleLimit(const nr_calibration &cfg);
int LargestSample(const uint16_t *frame, long long samples);

/* The role, path and value of the first sample above the bit depth in the frames ISO record i
 * uses (black, dark, then bright RAW, in the order they are measured); false when there is none. */
bool SampleAboveDepth(const nr_calibration &cfg, int iso_idx, const char *&role, const char *&path, int &value);

/* Whether one ISO's measurement can run with the configuration (record, bit depth, blocks, frame
 * size, sample size); false after a message that names the field and the caller. */
bool MeasurementCanRun(const nr_calibration *cfg, int iso_idx, const char *caller);

/* The extension of ISO record i from its predecessor (previous ISO p, configured ISO v). */
bool ExtendsRecord(bool ext_enable, int previous_iso, int configured_iso, int base_iso);
int ExtendedIso(int previous_iso, int configured_iso);
void ScaleLine(double k_prev, double b_prev, int iso, int previous_iso, double &k, double &b);

/* The largest analogue gain the calibration takes (1024 = 1x: 65536x) and the ISO it gives. */
constexpr int kMaxAgain = 1024 * 65536;
constexpr int kMaxIso = kMaxAgain / 1024 * 100;

/* The ranges of a noise line: its slope k (variance over mean, 8-bit units) and intercept b (a
 * variance); a DCG level (0: no split) and an ISO; a block mean on the 8-bit scale; the frames of
 * one ISO; the largest RAW file (500 frames of 16384 x 16384 samples of 2 bytes). */
constexpr double kLowestSlope = 1e-6;
constexpr double kHighestSlope = 1e6;
constexpr double kHighestVariance = 1e12;
constexpr double kHighestMean = 65535.0;
constexpr int kFewestFrames = 2;
constexpr int kMostFrames = 500;
constexpr long long kLargestRaw = 500LL * 16384 * 16384 * 2;
bool NoiseLine(double k, double b);
bool IsoInRange(double iso);
bool DcgInRange(double dcg_level);
bool Within(double value, double lo, double hi);

/* The ISO at maximum analogue gain: again_max x 100 / 1024, truncating, computed without overflow. */
int IsoAtMaxGain(int again_max);

/* The first ISO outside 1..kMaxIso, as a text naming the field; empty when none is. */
std::string IsoFault(const char *field, const std::vector<int> &isos);

/* Fills the four pairs of a working record with one line. */
void SetLine(calib_tmp_result &record, double k, double b);

} // namespace nrcalib
