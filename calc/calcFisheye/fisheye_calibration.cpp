// The image circle of one fisheye frame file: read, search, mark, write.

#include "fisheye_calib.h"

#include "boundscheck.h"
#include "circle_search.h"

#include <cstdio>
#include <ctime>
#include <new>
#include <vector>

Result result_output = {0, 0, 0, 0, 0};
int32_t Height = 2160;
int32_t Width = 3840;
cv::Mat YUVMat;
cv::Mat YUVMatSrc;
char nameout[260] = {0};
int32_t readYUVorRGB = 0;

namespace {

constexpr int kFailed = -1;
constexpr int kDone = 1;

/* Both frame files and both pictures of one run, closed and freed on every way out. */
class FrameFiles
{
public:
    ~FrameFiles()
    {
        Close(m_in);
        Close(m_out);
        ALG_LIB_FreeYuvMem(&source);
        ALG_LIB_FreeYuvMem(&destination);
    }

    bool Open(const char *inPath, const char *outPath)
    {
        return inPath != nullptr && outPath != nullptr && fopen_s(&m_in, inPath, "rb") == 0
               && fopen_s(&m_out, outPath, "wb") == 0;
    }
    FILE *In() const { return m_in; }
    FILE *Out() const { return m_out; }

    /* Closes both files and frees both pictures; false when the output could not be completed. */
    bool Finish()
    {
        const bool written = m_out != nullptr && fflush(m_out) == 0 && !ferror(m_out);
        const bool closed = Close(m_out);
        Close(m_in);
        const bool freed = ALG_LIB_FreeYuvMem(&source) == 0 && ALG_LIB_FreeYuvMem(&destination) == 0;
        return written && closed && freed;
    }

    algVIDEO_FRAME_S source{};
    algVIDEO_FRAME_S destination{};

private:
    static bool Close(FILE *&file)
    {
        const bool ok = file == nullptr || fclose(file) == 0;
        file = nullptr;
        return ok;
    }

    FILE *m_in = nullptr;
    FILE *m_out = nullptr;
};

} // namespace

extern "C" {

int fisheye_version(char *buf, size_t size)
{
    if (buf == nullptr)
        return 0;
    if (size > 1)
        snprintf_s(buf, size, size - 1, "%s", "V2.5.0");
    else if (size == 1)
        buf[0] = '\0';
    return 1;
}

Result *getCalibResult(void)
{
    return &result_output;
}

int fisheye_calibration(fisheye_video_frame_ex *src, fisheye_video_frame_ex *dst, uint8_t *work,
                        fisheye_calibrate_result *result, unsigned int filter)
{
    (void)dst;
    if (src == nullptr || work == nullptr)
        return kFailed;
    if (src->pVirAddr[0] == nullptr) {
        printf("OutVirtAddr or SrcPic_Y is null !!!\n");
        return kFailed;
    }
    if (result == nullptr || src->u32Stride[0] < src->u32Width || src->u32Width > 16384 || src->u32Height > 16384)
        return kFailed;
    const fisheye::LumaPlane luma{static_cast<const uint8_t *>(src->pVirAddr[0]), static_cast<int>(src->u32Width),
                                  static_cast<int>(src->u32Height), static_cast<int>(src->u32Stride[0])};
    const unsigned bits = static_cast<unsigned>(src->s32BitWidth) & 63u;
    const uint8_t threshold = static_cast<uint8_t>((uint64_t(1) << bits) / 3);
    fisheye::RandomSource random(static_cast<uint32_t>(time(nullptr)));
    fisheye::CircleRecord circle{};
    if (!fisheye::FindCircle(luma, work, filter, threshold, random, circle))
        return kFailed;
    *result = {circle.offsetV, circle.offsetH, circle.centreX, circle.centreY, circle.radius};
    return 0;
}

int func(const char *in_path, const char *out_path, unsigned int width, unsigned int height, int filter)
{
    FrameFiles files;
    if (!files.Open(in_path, out_path))
        return kFailed;
    if (ALG_LIB_InitYuvMemEx(&files.source, width, height, PIXEL_FORMAT_YUV_SEMIPLANAR_420, 8) != 0
        || ALG_LIB_InitYuvMemEx(&files.destination, width, height, PIXEL_FORMAT_YUV_SEMIPLANAR_420, 8) != 0)
        return kFailed;
    if (ALG_LIB_ReadOneFrameEx(&files.source, 8, files.In()) != 0)
        return kFailed;
    if (feof(files.In())) {
        printf("Ops, end of the input video file.\n");
        return kFailed;
    }
    printf("\n");
    printf("Processing Frame:%d \n", 0);

    fisheye_video_frame_ex source{};
    fisheye_video_frame_ex destination{};
    convert_frame(&files.source, &source);
    convert_frame(&files.destination, &destination);
    std::vector<uint8_t> work;
    try {
        work.assign(static_cast<size_t>(height) * source.u32Stride[0], 0);
    } catch (const std::bad_alloc &) {
        return kFailed;
    }
    fisheye_calibrate_result result{};
    if (fisheye_calibration(&source, &destination, work.data(), &result, static_cast<unsigned>(filter)) != 0)
        return kFailed;
    printf("************* The Result ***************\n");
    printf(" Radius_X=%d,\n Radius_Y=%d,\n Radius=%d,\n OffsetH=%d,\n OffsetV=%d. \n", result.Radius_X,
           result.Radius_Y, result.Radius, result.OffsetH, result.OffsetV);
    fisheye_mark_result(&source, &destination, &result);
    convert_result(&result, &result_output);
    convert_frame_ex(&files.destination, &destination);
    if (ALG_LIB_WriteOneFrameEx(&files.destination, 8, files.Out()) != 0)
        return kFailed;
    return files.Finish() ? kDone : kFailed;
}

} // extern "C"
