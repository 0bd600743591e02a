/*
 * Checks the calibration settings, the record of one ISO, its RAW files and lists of ISO values
 * before the statistics and fits use them. The global functions return a code and report on the
 * standard output or in the result's message, while the helpers in nrcalib and ConfigFault hand
 * the first fault back to their caller. para_check runs nr_calib_check and then frame_num_check,
 * which counts frames through calc_frame_num and FrameCount from the file size without reading
 * samples. Checks stop at the first fault, and later ones rely on the ranges that earlier ones
 * established. Calls to AppendMsg pass no argument for the leading %s of the format, so a new
 * message has to start with it as well.
 */
#include "nr_internal.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using nrcalib::AppendMsg;

namespace {

/* The first configuration value outside its range, as a text naming the field; empty when
 * every value is in range. */
std::string ConfigFault(const nr_calibration &c)
{
    struct Range {
        const char *field;
        int value;
        int lo;
        int hi;
    };
    // The order of the rows decides which fault is named when several values are wrong. Both ends
    // of a range are allowed. These limits apply to the whole configuration; nr_calib_check has
    // its own, narrower ones for a record, so a width of 12000 passes here and is refused there.
    const Range ranges[] = {{"width", c.width, 17, 16384},          {"height", c.height, 17, 16384},
                            {"bit_depth", c.bit_depth, 8, 32},      {"bayer_pattern", c.bayer_pattern, 0, 3},
                            {"raw_byte", c.raw_byte, 1, 2},         {"fit_degree", c.fit_degree, 0, 16},
                            {"again_max", c.again_max, 1, nrcalib::kMaxAgain}, {"iso_num", c.iso_num, 2, NR_MAX_ISO},
                            {"dcg_level", c.dcg_level, 0, nrcalib::kMaxIso}, {"iso_ext_enable", c.iso_ext_enable, 0, 1}};
    char text[128];
    // block_num is tested ahead of the table, so its fault is the one named even when the width is
    // wrong too.
    if (c.block_num == 0) {
        snprintf(text, sizeof(text), "block_num 0 must not be 0");
        return text;
    }
    // A count of the block rectangles the record holds: the per-ISO check would refuse any other.
    if (c.block_num < 0 || c.block_num > NR_MAX_BLOCK) {
        snprintf(text, sizeof(text), "block_num %d is outside 1..%d", c.block_num, NR_MAX_BLOCK);
        return text;
    }
    for (const Range &range : ranges) {
        if (range.value < range.lo || range.value > range.hi) {
            snprintf(text, sizeof(text), "%s %d is outside %d..%d", range.field, range.value, range.lo, range.hi);
            return text;
        }
    }
    // The table lets bit_depth go up to 32, and this ties it to the sample size. One byte holds at
    // most 8 bits and two bytes 16, so a depth of 12 with raw_byte 1 is refused.
    if (c.bit_depth > 8 * c.raw_byte) {
        snprintf(text, sizeof(text), "bit_depth %d does not fit a sample of raw_byte %d", c.bit_depth, c.raw_byte);
        return text;
    }
    std::vector<int> isos;
    // The table has already limited iso_num to 2..NR_MAX_ISO, which keeps this loop inside
    // iso_info.
    for (int i = 0; i < c.iso_num; ++i)
        isos.push_back(c.iso_info[i].iso);
    const std::string fault = nrcalib::IsoFault("iso_info", isos);
    if (!fault.empty())
        return fault;
    // The base ISO, the DCG split and the curves over ISO take the records in ascending ISO (two
    // captures at one ISO may stand side by side).
    for (size_t i = 1; i < isos.size(); ++i) {
        // ISO values 100, 100, 200 pass, while 100, 400, 200 stop at i = 2 with "iso_info[2].iso
        // 200 is below 400".
        if (isos[i] < isos[i - 1]) {
            snprintf(text, sizeof(text), "iso_info[%zu].iso %d is below %d, the ISO before it", i, isos[i], isos[i - 1]);
            return text;
        }
    }
    return std::string();
}

} // namespace

// Returns 0 when ConfigFault finds nothing and 3 otherwise. Only the first fault is reported, so a
// configuration with several needs several rounds.
int nr_calib_checkcalibparm(const nr_calibration *nr_calib, nr_calibration_res *nr_calib_res)
{
    static const char kName[] = "nr_calib_checkcalibparm";
    if (nr_calib == nullptr || nr_calib_res == nullptr) {
        printf("\n input nullptr\n");
        return 3;
    }
    const std::string fault = ConfigFault(*nr_calib);
    if (fault.empty())
        return 0;
    printf("\n input error\n");
    if (nr_calib_res->iso_num < 1)
        printf("%s: the number of sampling iso should be larger than zero\n", kName);
    // The field that is out of range follows, on the output and in the result's message.
    printf("%s: %s\n", kName, fault.c_str());
    // A message that cannot be appended is only noted on the output; the return code still tells
    // of the configuration fault.
    if (AppendMsg(nr_calib_res, "%sinput error: %s!!\n", fault.c_str()) != 0)
        printf("%s : snprintf_s error!! ret = %d \n", kName, -1);
    return 3;
}

int para_check(nr_calibration *nr_calib, int iso_idx, nr_calibration_res *nr_calib_res)
{
    if (nr_calib == nullptr || nr_calib_res == nullptr)
        return 3;
    // The index is bounded before a reference into iso_info is formed.
    if (iso_idx < 0 || iso_idx >= NR_MAX_ISO) {
        if (AppendMsg(nr_calib_res, "%spara_check: iso_idx %d is outside 0..%d!!\n", iso_idx, NR_MAX_ISO - 1) != 0)
            printf("%s : snprintf_s error!!\n", "para_check");
        return 3;
    }
    const nr_iso_info &info = nr_calib->iso_info[iso_idx];
    // This has to pass before the frames are counted, because it puts the width, height and sample
    // size that make up a frame into range. Its code is passed on unchanged.
    const int ret = nr_calib_check(nr_calib->width, nr_calib->height, nr_calib->bayer_pattern, nr_calib->raw_byte,
                                   nr_calib->fit_degree, nr_calib->block_num, info.frame_num, nr_calib_res,
                                   nr_calib->block_rect);
    if (ret != 0)
        return ret;
    return frame_num_check(info.dark_path, info.bright_path, info.frame_num, nr_calib->raw_byte, nr_calib->width,
                           nr_calib->height, nr_calib_res);
}

// Returns 0, or 3 at the first value out of range. Of these faults only a wrong frame_num also
// reaches the result's message; the others are printed to the standard output.
int nr_calib_check(int width, int height, int bayer_pattern, int raw_byte, int fit_degree, int block_num,
                   int frame_num, nr_calibration_res *nr_calib_res, const nr_block_rect *block_rect)
{
    static const char kName[] = "nr_calib_check";
    if (nr_calib_res == nullptr)
        return 3;
    if (width < 1 || width > 10000) {
        printf("%s : width of image must be bigger than 0 and smaller than 10000!!\n", kName);
        return 3;
    }
    if (height < 1 || height > 10000) {
        printf("%s : height of image must be bigger than 0 and smaller than 10000!!\n", kName);
        return 3;
    }
    if (bayer_pattern < 0 || bayer_pattern > 3) {
        printf("%s :do not support 【bayer_pattern > 3】 !!\n", kName);
        return 3;
    }
    if (raw_byte > 2) {
        printf("%s :do not support 【raw_byte > 2】 !!\n", kName);
        return 3;
    }
    if (raw_byte < 1) {
        printf("%s : raw_byte %d holds no sample (1 or 2 bytes)!!\n", kName, raw_byte);
        return 3;
    }
    if (fit_degree > 1) {
        printf("%s :do not support 【fit_degree > 1】 !!\n", kName);
        return 3;
    }
    if (fit_degree < 0) {
        printf("%s : fit_degree %d is no model (0 through the origin, 1 a line)!!\n", kName, fit_degree);
        return 3;
    }
    // Both 2 and 500 are accepted. Two is the least because the statistics work on pairs of
    // frames.
    if (frame_num < 2 || frame_num > 500) {
        if (AppendMsg(nr_calib_res, "%scalibration need 2 more frames and smaller than 500!!\n but only find %d.\n",
                      frame_num) != 0)
            printf("%s : snprintf_s error!!\n", kName);
        return 3;
    }
    if (block_num < 1 || block_num > NR_MAX_BLOCK) {
        printf("%s : block num must be bigger than 0 and smaller than 24!!\n", kName);
        return 3;
    }
    // A null block_rect skips the rectangle checks and leaves the rest in force. block_num is
    // known to be 1..NR_MAX_BLOCK by now, so the loop stays inside a full-size array.
    if (block_rect != nullptr) {
        // Every rectangle must hold samples and lie inside the frame.
        for (int r = 0; r < block_num; ++r) {
            const nr_block_rect &rect = block_rect[r];
            // The 16-bit fields are widened to int before the addition, so x 32000 plus w 32000
            // gives 64000 and does not wrap. A rectangle may touch the edge: x 3584 with w 256
            // ends at exactly 3840 and passes in a frame of that width.
            if (rect.x < 0 || rect.y < 0 || rect.w <= 0 || rect.h <= 0 || rect.x + rect.w > width ||
                rect.y + rect.h > height) {
                printf("%s : block rect %d is out of the image!!\n", kName, r);
                return 3;
            }
            // Smaller rectangles leave a Bayer channel without samples, and its mean undefined.
            if (rect.w < 2 || rect.h < 2) {
                printf("%s : block rect %d must be at least 2 x 2 to hold every channel!!\n", kName, r);
                return 3;
            }
        }
    }
    return 0;
}

// Writes *frame_num only when it returns 0. A readable file shorter than one frame is a success
// with a count of 0, so callers must test the count as well as the code.
int calc_frame_num(const char *path, int *frame_num, int raw_byte, int width, int height)
{
    if (path == nullptr || frame_num == nullptr)
        return 3;
    // Zero passes this test on purpose of the next one, where a zero frame size gets its own
    // message; both return 5.
    if (raw_byte < 0 || raw_byte > 2 || width < 0 || height < 0 || width > 16384 || height > 16384) {
        printf("%s : raw_byte %d (1..2), width %d or height %d (1..16384) cannot make a frame!!\n", "calc_frame_num", raw_byte,
               width, height);
        return 5;
    }
    const long long frame_size = static_cast<long long>(raw_byte) * width * height;
    if (frame_size == 0) {
        printf("%s : divided by 0!!\n", "calc_frame_num");
        return 5;
    }
    // A negative count stands for a file that cannot be opened or is not a regular one. A count
    // too large for an int is capped at 0x7fffffff instead of being cut to its low bits.
    const long long frames = nrcalib::FrameCount(path, frame_size);
    if (frames < 0) {
        printf("%s : file %s open error!! (no RAW file of frames there)\n", "calc_frame_num", path);
        return 2;
    }
    *frame_num = frames > 0x7fffffff ? 0x7fffffff : static_cast<int>(frames);
    return 0;
}

namespace nrcalib {

// Returns -1 when the path cannot be opened as a regular file and 0 when frame_size is not
// positive, which also avoids a division by zero. The division drops an incomplete last frame:
// 40000000 bytes at 16588800 bytes a frame count as 2.
long long FrameCount(const char *path, long long frame_size)
{
    FileHandle file(path);
    struct stat st;
    // The null test must stay first, since fileno needs an open stream.
    if (file.get() == nullptr || fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode))
        return -1; // a folder opens too, but holds no frames
    return frame_size > 0 ? static_cast<long long>(st.st_size) / frame_size : 0;
}

// Gives the first fault of one ISO record as text, or an empty string. It writes to no result
// record and prints nothing, so the caller decides where the text goes. Its ranges follow
// nr_calib_check, with the index and bit_depth checked in addition.
std::string RecordFault(const nr_calibration &cfg, int iso_idx)
{
    if (iso_idx < 0 || iso_idx >= NR_MAX_ISO)
        return "iso_idx " + std::to_string(iso_idx) + " is outside 0.." + std::to_string(NR_MAX_ISO - 1);
    const nr_iso_info &info = cfg.iso_info[iso_idx];
    const struct {
        const char *field;
        int value, lo, hi;
    } ranges[] = {{"width", cfg.width, 1, 10000},         {"height", cfg.height, 1, 10000},
                  {"bayer_pattern", cfg.bayer_pattern, 0, 3}, {"raw_byte", cfg.raw_byte, 1, 2},
                  {"fit_degree", cfg.fit_degree, 0, 1},   {"frame_num", info.frame_num, kFewestFrames, kMostFrames},
                  {"block_num", cfg.block_num, 1, NR_MAX_BLOCK}};
    char text[160];
    for (const auto &range : ranges) {
        if (range.value < range.lo || range.value > range.hi) {
            snprintf(text, sizeof(text), "%s %d is outside %d..%d", range.field, range.value, range.lo, range.hi);
            return text;
        }
    }
    // raw_byte is 1 or 2 after the table, so the depth must be exactly 8 for one byte and 8..16
    // for two.
    if (cfg.bit_depth < 8 || cfg.bit_depth > 8 * cfg.raw_byte) {
        snprintf(text, sizeof(text), "bit_depth %d does not fit a sample of raw_byte %d", cfg.bit_depth, cfg.raw_byte);
        return text;
    }
    // The table has bounded block_num, so the index cannot run past block_rect.
    for (int r = 0; r < cfg.block_num; ++r) {
        const nr_block_rect &rect = cfg.block_rect[r];
        if (rect.x < 0 || rect.y < 0 || rect.w < 2 || rect.h < 2 || rect.x + rect.w > cfg.width ||
            rect.y + rect.h > cfg.height) {
            snprintf(text, sizeof(text), "block_rect[%d] x, y, w, h %d, %d, %d, %d is not a block of at least 2 x 2 "
                                         "inside the %d x %d frame", r, rect.x, rect.y, rect.w, rect.h, cfg.width, cfg.height);
            return text;
        }
    }
    return std::string();
}

// Returns true with role and path set for the first file that fails, and leaves both untouched
// when it returns false. path points into cfg and is valid only as long as cfg is. An index out of
// range gives false here, as RecordFault is the one that names it.
bool UnreadableRaw(const nr_calibration &cfg, int iso_idx, const char *&role, const char *&path)
{
    if (iso_idx < 0 || iso_idx >= NR_MAX_ISO)
        return false;
    const nr_iso_info &info = cfg.iso_info[iso_idx];
    const long long frame_size = static_cast<long long>(cfg.raw_byte) * cfg.width * cfg.height;
    const struct {
        const char *role;
        const char *path;
        bool optional;
    } files[] = {{"dark", info.dark_path, false}, {"bright", info.bright_path, false}, {"black", info.black_path, true}};
    for (const auto &file : files) {
        const long long frames = FrameCount(file.path, frame_size);
        // A missing black file is accepted, but one that exists must hold enough frames. With
        // frame_num 16, no black file passes and a black file of 10 frames is reported.
        if ((frames < 0 && !file.optional) || (frames >= 0 && frames < info.frame_num)) {
            // Without a dark RAW of its own the record names its bright RAW in both places.
            const bool bright = file.path == info.dark_path && strcmp(info.dark_path, info.bright_path) == 0;
            role = bright ? "bright" : file.role;
            path = file.path;
            return true;
        }
    }
    return false;
}

} // namespace nrcalib

// Returns 0 when both files hold at least frame_num frames and 2 when they do not. Codes from
// calc_frame_num are passed on, so a bad frame size gives 5 and not 2.
int frame_num_check(const char *dark_path, const char *bright_path, int frame_num, int raw_byte, int width,
                    int height, nr_calibration_res *nr_calib_res)
{
    static const char kName[] = "frame_num_check";
    if (dark_path == nullptr || bright_path == nullptr || nr_calib_res == nullptr)
        return 3;
    if (frame_num < 0 || frame_num == 1 || frame_num > nrcalib::kMostFrames) { // 0 is refused below, after the dark file's frames are counted
        if (AppendMsg(nr_calib_res, "%ssetting frame number %d: 2 to 500 frames are needed!!\n", frame_num) != 0)
            printf("%s : snprintf_s error!!\n", kName);
        return 2;
    }
    int dark_frames = 0;
    int ret = calc_frame_num(dark_path, &dark_frames, raw_byte, width, height);
    if (ret != 0)
        return ret;
    if (frame_num == 0 || dark_frames == 0) {
        printf("%s :read dark raw %s error!!\n", kName, dark_path);
        return 2;
    }
    int bright_frames = 0;
    ret = calc_frame_num(bright_path, &bright_frames, raw_byte, width, height);
    if (ret != 0)
        return ret;
    if (frame_num == 0 || bright_frames == 0) {
        printf("%s :read bright raw error!!\n", kName);
        return 2;
    }
    int usable = dark_frames;
    // Unequal files only cause a warning, and the shorter one sets the limit. With 20 dark and 16
    // bright frames, a frame_num of 16 passes with the warning and 18 is refused.
    if (bright_frames != dark_frames) {
        if (AppendMsg(nr_calib_res, "%sraw frame unequal warning: bright raw = %u, dark raw = %u!!\n",
                      static_cast<unsigned>(bright_frames), static_cast<unsigned>(dark_frames)) != 0)
            printf("%s : snprintf_s error!!\n", kName);
        usable = bright_frames < dark_frames ? bright_frames : dark_frames;
    }
    if (frame_num > usable) {
        if (AppendMsg(nr_calib_res, "%ssetting frame number %u is greater than raw file frame number %u!!\n",
                      static_cast<unsigned>(frame_num), static_cast<unsigned>(usable)) != 0)
            printf("%s : snprintf_s error!!\n", kName);
        return 2;
    }
    return 0;
}

// Returns 3 only for an ISO out of range or a faulty list in the result. Too few values, or values
// that do not reach iso, add a message and still return 0, so a caller that looks at the code
// alone does not see them.
int check_iso(nr_calibration_res *nr_calib_res, int iso)
{
    static const char kName[] = "check_iso";
    if (nr_calib_res == nullptr)
        return 3;
    if (!nrcalib::IsoInRange(iso)) {
        if (AppendMsg(nr_calib_res, "%s_error:the ISO %d is outside 1..%d.\n", iso, nrcalib::kMaxIso) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", kName, -1);
        return 3;
    }
    const int count = nr_calib_res->iso_num;
    std::string listFault;
    // The count is checked before the vector is built, because the copy reads that many entries
    // from iso_value.
    if (count < 0 || count > NR_MAX_ISO)
        listFault = "iso_num " + std::to_string(count) + " is outside 0.." + std::to_string(NR_MAX_ISO);
    else
        listFault = nrcalib::IsoFault("iso_value", std::vector<int>(nr_calib_res->iso_value, nr_calib_res->iso_value + count));
    if (!listFault.empty()) {
        if (AppendMsg(nr_calib_res, "%s_error:%s.\n", listFault.c_str()) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", kName, -1);
        return 3;
    }
    if (count < 2 && AppendMsg(nr_calib_res, "%s_error:valid ISO pairs less than 2.\n") != 0)
        printf("%s : snprintf_s error!! ret = %d \n", kName, -1);
    // This takes iso_value as ascending, so the second entry is enough to decide. With 100 and 800
    // against an iso of 400, just one value lies below and the message is added.
    if (count >= 2 && nr_calib_res->iso_value[1] >= iso &&
        AppendMsg(nr_calib_res, "%s_error:the numbers of ISO <=%d less than 2.\n", iso) != 0)
        printf("%s : snprintf_s error!! ret = %d \n", kName, -1);
    // A count of 0 gets this far, and the guard keeps it from reading the entry before the array.
    // A last value of 3200 against an iso of 6400 adds the advice to capture at higher ISO.
    if (count >= 1 && count <= NR_MAX_ISO) {
        const int last = nr_calib_res->iso_value[count - 1];
        if (last < iso &&
            AppendMsg(nr_calib_res,
                      "%sMax ISO %d is lower than %d. To calibrate accurate parameters in higher ISO, please capture "
                      "raw data whose ISO is greater than or equal to %d.\n",
                      last, iso, iso) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", kName, -1);
    }
    return 0;
}

// Checks a list passed by the caller instead of the one in the result. A value out of range, or an
// n outside 1..NR_MAX_ISO, gives 3. An empty list passes the loop and is only reported as too
// short.
int check_iso(nr_calibration_res *nr_calib_res, const std::vector<double> &values, int n)
{
    if (nr_calib_res == nullptr)
        return 3;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!nrcalib::IsoInRange(values[i])) {
            if (AppendMsg(nr_calib_res, "%s_error:ISO value %zu of the list is %g, outside 1..%d.\n", i, values[i],
                          nrcalib::kMaxIso) != 0)
                printf("%s : snprintf_s error!! ret = %d \n", "check_iso", -1);
            return 3;
        }
    }
    if (n < 1 || n > NR_MAX_ISO) {
        if (AppendMsg(nr_calib_res, "%s_error:the ISO pairs needed, %d, are outside 1..%d.\n", n, NR_MAX_ISO) != 0)
            printf("%s : snprintf_s error!! ret = %d \n", "check_iso", -1);
        return 3;
    }
    // The size is converted to a signed type so that the comparison with n is signed. One value
    // with n 2 adds the message, and the function still returns 0.
    if (static_cast<long long>(values.size()) < n &&
        AppendMsg(nr_calib_res, "%s_error:valid ISO pairs less than %d.\n", n) != 0)
        printf("%s : snprintf_s error!! ret = %d \n", "check_iso", -1);
    return 0;
}
