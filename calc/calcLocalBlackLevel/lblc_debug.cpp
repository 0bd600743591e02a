/*
 * Validates a calibration configuration, keeps the latest diagnostic text for each thread, and
 * owns the RAW file and the frame memory it is read into. The configuration check goes from the
 * pointers and the frame count to the frame and then to an enabled ROI, and stops at the first
 * refusal with one text and -1. RawFile needs Open and Prepare before Read, and Prepare before
 * SamplesWithin, because Prepare sets up both the records and the sample limit.
 */
#include "lblc_internal.h"

#include <sys/stat.h>

#include "boundscheck.h"

#include <stdarg.h>
#include <stdio.h>

// Thread-local, so a caller gets the text of a failure only by asking on the thread that failed.
thread_local char g_debug_info[LBLC_DEBUG_INFO_LEN] = {};

namespace lblc {

void ClearDebugInfo()
{
    g_debug_info[0] = '\0';
}

void DebugInfo(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    const int written = vsnprintf_s(g_debug_info, sizeof(g_debug_info), sizeof(g_debug_info) - 1, format, ap);
    va_end(ap);
    if (written < 0)
        printf("snprintf_s failed!\n");
}

int32_t isp_lblc_check_cfg(const isp_lblc_calibration_cfg *cfg)
{
    static const char kName[] = "isp_lblc_check_cfg";
    if (cfg == nullptr) {
        // The LINE numbers are fixed parts of the messages, which the tests compare literally, so
        // they stay the same when code moves.
        DebugInfo("%s: LINE: %d lblc_cfg is null pointer!\n", kName, 35);
        return -1;
    }
    if (cfg->raw_file_path == nullptr) {
        DebugInfo("%s: LINE: %d raw_file_path is null pointer!\n", kName, 43);
        return -1;
    }
    // A frame count below 1 leaves nothing to average.
    if (cfg->frame_num > 256 || cfg->frame_num < 1) {
        DebugInfo("%s: LINE: %d invalid value of frame_num\n", kName, 51);
        return -1;
    }
    // The frame comes before the ROI because the ROI check relies on the minimum sizes established
    // here.
    if (isp_lblc_check_frame(cfg) != 0)
        return -1;
    if (!cfg->roi_enable)
        return 0;
    return isp_lblc_check_roi(cfg);
}

int32_t isp_lblc_check_frame(const isp_lblc_calibration_cfg *cfg)
{
    static const char kName[] = "isp_lblc_check_cfg";
    if (cfg->bayer > 3 || cfg->bayer < 0) {
        DebugInfo("%s: LINE: %d invalid value of bayer\n", kName, 59);
        return -1;
    }
    const uint32_t bits = cfg->raw_bit;
    if (bits != 8 && bits != 10 && bits != 12 && bits != 14 && bits != 16) {
        DebugInfo("%s: LINE: %d invalid value of raw_bit\n", kName, 69);
        return -1;
    }
    // A negative size turns into a huge unsigned one, so the upper limit refuses it: -4 becomes
    // 4294967292, above 8192.
    const uint32_t width = static_cast<uint32_t>(cfg->img_width);
    const uint32_t height = static_cast<uint32_t>(cfg->img_height);
    if (width < 120 || width > 8192) {
        DebugInfo("%s: LINE: %d invalid value of img_width\n", kName, 77);
        return -1;
    }
    if (height < 88 || height > 8192) {
        DebugInfo("%s: LINE: %d invalid value of img_height\n", kName, 85);
        return -1;
    }
    if (width % 4 != 0 || height % 4 != 0) {
        DebugInfo("%s: LINE: %d img_width/img_height must be divided exactly by 4!\n", kName, 93);
        return -1;
    }
    return 0;
}

int32_t isp_lblc_check_roi_inside(const isp_lblc_calibration_cfg *cfg)
{
    const uint32_t width = static_cast<uint32_t>(cfg->img_width);
    const uint32_t height = static_cast<uint32_t>(cfg->img_height);
    // The sums are taken in 64 bits because x and width have no limit of their own here: in 32
    // bits, 4294967294 + 4 would wrap to 2 and pass.
    if (!cfg->roi_enable || (static_cast<uint64_t>(cfg->roi.x) + cfg->roi.width <= width &&
                             static_cast<uint64_t>(cfg->roi.y) + cfg->roi.height <= height))
        return 0;
    DebugInfo("%s: LINE: %d Invalid value of roi cfg, please check!\n", "isp_lblc_check_cfg", 143);
    return -1;
}

int32_t isp_lblc_check_roi(const isp_lblc_calibration_cfg *cfg)
{
    static const char kName[] = "isp_lblc_check_cfg";
    const uint32_t width = static_cast<uint32_t>(cfg->img_width);
    const uint32_t height = static_cast<uint32_t>(cfg->img_height);
    const isp_lblc_roi &roi = cfg->roi;
    if (roi.width < 120 || roi.width > width || roi.width % 2 != 0) {
        DebugInfo("%s: LINE: %d Invalid image roi width:%d!\n", kName, 107, static_cast<int>(roi.width));
        return -1;
    }
    if (roi.height < 88 || roi.height > height || roi.height % 2 != 0) {
        DebugInfo("%s: LINE: %d Invalid image roi height:%d!\n", kName, 116, static_cast<int>(roi.height));
        return -1;
    }
    // The subtraction cannot wrap, as isp_lblc_check_frame has already required a width of at
    // least 120. In a frame 1920 wide the last start allowed is 1800.
    if (roi.x > width - 120 || roi.x % 2 != 0) {
        DebugInfo("%s: LINE: %d Invalid image roi.X:%d!\n", kName, 125, static_cast<int>(roi.x));
        return -1;
    }
    if (roi.y > height - 88 || roi.y % 2 != 0) {
        DebugInfo("%s: LINE: %d Invalid image roi.Y:%d!\n", kName, 134, static_cast<int>(roi.y));
        return -1;
    }
    // Start and size can each be in range and still overrun together: x 2 with width 1920 ends at
    // 1922 in a frame 1920 wide.
    if (static_cast<uint64_t>(roi.x) + roi.width > width || static_cast<uint64_t>(roi.y) + roi.height > height) {
        DebugInfo("%s: LINE: %d Invalid value of roi cfg, please check!\n", kName, 143);
        return -1;
    }
    return 0;
}

bool RawFile::Open(const char *path)
{
    /* The largest RAW file of a calibration: 256 frames of 8192 x 8192 16-bit samples. */
    constexpr uint64_t kLargestRawFile = uint64_t{256} * 8192 * 8192 * 2;
    if (ALG_LIB_FOPEN(&m_file, path, "rb") != 0 || m_file == nullptr)
        return false;
    struct stat info;
    if (fstat(fileno(m_file), &info) != 0 || static_cast<uint64_t>(info.st_size) > kLargestRawFile) {
        fclose(m_file);
        m_file = nullptr;
        return false;
    }
    return true;
}

bool RawFile::SamplesWithin(int index, size_t &at) const
{
    const uint32_t *samples = Samples(index);
    // The index counts samples from the start of the record and ends at m_samples when all of them
    // fit.
    for (at = 0; at < m_samples; ++at)
        if (samples[at] > m_largestSample)
            return false;
    return true;
}

int32_t RawFile::Prepare(const isp_lblc_calibration_cfg &cfg, int count)
{
    for (int i = 0; i < count && i < kMaxFrames; ++i) {
        algRAW_FRAME_S &frame = m_frames[i];
        frame = algRAW_FRAME_S{};
        frame.enRawDataFormat = RAW_RGrGbB;
        frame.u32RawArr = static_cast<uint32_t>(cfg.bayer);
        const int32_t ret = ALG_LIB_InitRawMemEx(&frame, static_cast<uint32_t>(cfg.img_width),
                                                 static_cast<uint32_t>(cfg.img_height), RAW_RGrGbB, 32);
        // Records prepared before the failure stay in m_frames, where Close releases them.
        if (ret != 0)
            return ret;
    }
    m_samples = static_cast<size_t>(cfg.img_width) * static_cast<size_t>(cfg.img_height);
    // The largest value of raw_bit bits, 4095 for 12. Shifting a 32-bit value by 32 or more is
    // undefined, hence the separate case.
    m_largestSample = cfg.raw_bit >= 32 ? UINT32_MAX : (uint32_t{1} << cfg.raw_bit) - 1u;
    return 0;
}

int32_t RawFile::Read(int index)
{
    // The index is not checked here: it must name a record that Prepare has set up.
    return ALG_LIB_ReadOneRawFrameEx(&m_frames[index], 16, m_file);
}

int32_t RawFile::Close()
{
    if (m_file != nullptr)
        fclose(m_file);
    // Nulled so that the destructor's Close, after an explicit one, does not close the file a
    // second time.
    m_file = nullptr;
    int32_t ret = 0;
    // A failed release is remembered in ret while the loop goes on to the remaining records.
    for (algRAW_FRAME_S &frame : m_frames)
        if (frame.pRawData != nullptr && ALG_LIB_FreeRawMem(&frame) != 0)
            ret = -1;
    return ret;
}

} // namespace lblc

int32_t mpi_isp_lblc_version(char *version)
{
    if (version == nullptr)
        return -1;
    // The caller's buffer must hold LBLC_DEBUG_INFO_LEN bytes, not just this short text, since
    // that is the capacity passed on.
    if (snprintf_s(version, LBLC_DEBUG_INFO_LEN, LBLC_DEBUG_INFO_LEN - 1, "%s", "V1.0.1") < 0) {
        printf("snprintf_s failed!\n");
        return -1;
    }
    return 0;
}

int32_t mpi_isp_lblc_get_debug_info(char *info)
{
    if (info == nullptr) {
        lblc::DebugInfo("%s: LINE: %d info is null pointer!\n", "mpi_isp_lblc_get_debug_info", 285);
        return -1;
    }
    return strncpy_s(info, LBLC_DEBUG_INFO_LEN, g_debug_info, LBLC_DEBUG_INFO_LEN - 1) == EOK ? 0 : -1;
}
