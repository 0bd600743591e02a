/*
 * Stores message text, owns RAW file handles, checks value ranges and scales noise lines from one
 * ISO to another. The range checks rest on Within, so they share its handling of NaN.
 * MeasurementCanRun tests a configuration before a measurement and prints the first field that
 * fails.
 */
#include "nr_internal.h"

#include "regular_file.h"

namespace nrcalib {

void StoreMsg(nr_calibration_res *res, const char *text)
{
    // The count of size - 1 makes an overlong text get cut instead of being rejected; on any other
    // failure the message ends up empty.
    if (strncpy_s(res->msg, sizeof(res->msg), text, sizeof(res->msg) - 1) != EOK)
        res->msg[0] = '\0';
}

FileHandle::FileHandle(const char *path)
{
    // With a null path the handle stays empty, so users have to test get() before reading.
    if (path != nullptr)
        calcfiles::open_regular_file(path, kLargestRaw, m_file);
}

FileHandle::~FileHandle()
{
    close();
}

void FileHandle::close()
{
    if (m_file != nullptr)
        fclose(m_file);
    // Clearing the pointer lets the destructor follow an explicit close without closing the file
    // twice.
    m_file = nullptr;
}

bool ExtendsRecord(bool ext_enable, int previous_iso, int configured_iso, int base_iso)
{
    // With base ISO 1600, a record without an ISO of its own (0) is extended once its predecessor
    // has reached 1600. The cap on previous_iso limits doubling to 307200.
    return ext_enable && (configured_iso > base_iso || previous_iso >= base_iso) && previous_iso <= 153600;
}

int ExtendedIso(int previous_iso, int configured_iso)
{
    return configured_iso <= 0 ? 2 * previous_iso : configured_iso;
}

void ScaleLine(double k_prev, double b_prev, int iso, int previous_iso, double &k, double &b)
{
    k = k_prev * iso / previous_iso;
    // k grows with the ISO ratio and b with its square: k 0.02, b 0.5 at ISO 1600 become 0.04 and
    // 2 at 3200. Starting from b_prev keeps the products in double, where iso * iso could overflow
    // an int. previous_iso must not be 0.
    b = b_prev * iso * iso / previous_iso / previous_iso;
}

bool MeasurementCanRun(const nr_calibration *cfg, int iso_idx, const char *caller)
{
    if (cfg == nullptr) {
        printf("%s : input nullptr!!\n", caller);
        return false;
    }
    // iso_idx has to pass here before it indexes iso_info below.
    const struct {
        const char *field;
        int value, lo, hi;
    } ranges[] = {{"iso_idx", iso_idx, 0, NR_MAX_ISO - 1},   {"bit_depth", cfg->bit_depth, 8, 32},
                  {"block_num", cfg->block_num, 1, NR_MAX_BLOCK}, {"width", cfg->width, 1, 16384},
                  {"height", cfg->height, 1, 16384},        {"raw_byte", cfg->raw_byte, 1, 2}};
    for (const auto &range : ranges) {
        if (range.value < range.lo || range.value > range.hi) {
            printf("%s : %s %d is outside %d..%d!!\n", caller, range.field, range.value, range.lo, range.hi);
            return false;
        }
    }
    const int frames = cfg->iso_info[iso_idx].frame_num;
    if (frames < kFewestFrames || frames > kMostFrames) {
        printf("%s : iso_info[%d].frame_num, %d frames, is outside %d..%d!!\n", caller, iso_idx, frames, kFewestFrames,
               kMostFrames);
        return false;
    }
    // One byte per sample leaves only depth 8, two bytes allow 8..16.
    if (cfg->bit_depth > 8 * cfg->raw_byte) {
        printf("%s : bit_depth %d does not fit a sample of raw_byte %d!!\n", caller, cfg->bit_depth, cfg->raw_byte);
        return false;
    }
    return true;
}

bool Within(double value, double lo, double hi)
{
    return value >= lo && value <= hi; // false for NaN
}

bool NoiseLine(double k, double b)
{
    return Within(k, kLowestSlope, kHighestSlope) && Within(b, 0.0, kHighestVariance);
}

bool IsoInRange(double iso)
{
    return Within(iso, 1.0, kMaxIso);
}

bool DcgInRange(double dcg_level)
{
    return Within(dcg_level, 0.0, kMaxIso);
}

int IsoAtMaxGain(int again_max)
{
    // The product is formed in long long because 67108864 * 100 exceeds an int.
    return static_cast<int>(static_cast<long long>(again_max) * 100 / 1024);
}

std::string IsoFault(const char *field, const std::vector<int> &isos)
{
    for (size_t i = 0; i < isos.size(); ++i) {
        if (!IsoInRange(isos[i])) {
            char text[128];
            snprintf(text, sizeof(text), "%s[%zu] %d is outside 1..%d", field, i, isos[i], kMaxIso);
            return text;
        }
    }
    return std::string();
}

void SetLine(calib_tmp_result &record, double k, double b)
{
    for (auto &pair : record.kb) {
        pair.k = k;
        pair.b = b;
    }
}

} // namespace nrcalib
