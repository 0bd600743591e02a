// The image circle of one fisheye frame file: read, search, mark, write.

#include "fisheye_calib.h"

#include "atomic_file.h"
#include "boundscheck.h"
#include "circle_check.h"
#include "circle_search.h"
#include "regular_file.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

thread_local Result result_output = {0, 0, 0, 0, 0};
int32_t Height = 2160;
int32_t Width = 3840;
cv::Mat YUVMat;
cv::Mat YUVMatSrc;
char nameout[260] = {0};
int32_t readYUVorRGB = 0;

namespace {

constexpr int kFailed = -1;
constexpr int kDone = 1;
// The search draws its edge triples from one fixed sequence, so that one frame always gives one
// circle (a seed from the clock made the result change with the second the call started in).
constexpr uint32_t kSearchSeed = 1;

/* The input file and both pictures of one run, closed and freed on every way out. */
class FrameFiles
{
public:
    ~FrameFiles()
    {
        CloseInput();
        ALG_LIB_FreeYuvMem(&source);
        ALG_LIB_FreeYuvMem(&destination);
    }

    bool OpenInput(const char *inPath)
    {
        return calcfiles::open_regular_file(inPath, calcfiles::kAnySize, m_in) == calcfiles::FileCheck::Ok;
    }
    FILE *In() const { return m_in; }

    /* Closes the input and frees both pictures; false when a picture could not be freed. */
    bool Release()
    {
        CloseInput();
        const bool sourceFreed = ALG_LIB_FreeYuvMem(&source) == 0;
        const bool destinationFreed = ALG_LIB_FreeYuvMem(&destination) == 0;
        return sourceFreed && destinationFreed;
    }

    algVIDEO_FRAME_S source{};
    algVIDEO_FRAME_S destination{};

private:
    void CloseInput()
    {
        if (m_in != nullptr)
            fclose(m_in);
        m_in = nullptr;
    }

    FILE *m_in = nullptr;
};

/* The marked frame written beside out_path; it replaces out_path only at Commit, so that a failed
 * run leaves an existing output file as it was. */
class MarkedFrameFile
{
public:
    explicit MarkedFrameFile(const char *outPath) : m_path(outPath) {}

    bool Write(const algVIDEO_FRAME_S &frame)
    {
        std::string reason;
        if (!m_file.open(m_path, &reason)) {
            printf("Error: cannot create the output file %s: %s.\n", m_path, reason.c_str());
            return false;
        }
        if (ALG_LIB_WriteOneFrameEx(&frame, 8, m_file.stream()) != 0) {
            printf("Error: cannot write the output file %s.\n", m_path);
            return false;
        }
        return true;
    }

    bool Commit()
    {
        std::string reason;
        if (m_file.commit(&reason))
            return true;
        printf("Error: cannot write the output file %s: %s.\n", m_path, reason.c_str());
        return false;
    }

private:
    const char *m_path;
    calcfiles::AtomicFile m_file;
};

/* The found circle checked against the frame it was found in: a circle whose edge shows no
 * bright disc on a dark surround was fitted to no scene. False after its message. */
bool CircleServes(const fisheye::LumaPlane &luma, const fisheye::CircleRecord &circle, uint8_t threshold)
{
    const char *fault = fisheye::CircleFault(luma, circle, threshold);
    if (fault == nullptr)
        return true;
    printf("Error: no image circle in the frame: the circle found (centre %d, %d, radius %d) cannot be right: %s.\n",
           circle.centreX, circle.centreY, circle.radius, fault);
    return false;
}

} // namespace

extern "C" {

int fisheye_version(char *buf, size_t size)
{
    if (buf == nullptr)
        return 0;
    // The text takes 7 bytes: a larger buffer is written no further than that.
    const size_t room = size < 16 ? size : 16;
    if (room > 1)
        snprintf_s(buf, room, room - 1, "%s", "V2.5.0");
    else if (room == 1)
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
    // The luma samples are bytes: a frame of more bits, or of none, has no threshold of its own.
    if (src->s32BitWidth < 1 || src->s32BitWidth > 8) {
        printf("fisheye_calibration: s32BitWidth %d is no bit width of byte samples (1..8)\n", src->s32BitWidth);
        return kFailed;
    }
    if (src->u32Stride[0] > 16384) {
        printf("fisheye_calibration: the luma u32Stride %u is beyond a row of the largest frame (16384)\n",
               src->u32Stride[0]);
        return kFailed;
    }
    const fisheye::LumaPlane luma{static_cast<const uint8_t *>(src->pVirAddr[0]), static_cast<int>(src->u32Width),
                                  static_cast<int>(src->u32Height), static_cast<int>(src->u32Stride[0])};
    const uint8_t threshold = fisheye::BrightThreshold(src->s32BitWidth);
    fisheye::RandomSource random(kSearchSeed);
    fisheye::CircleRecord circle{};
    if (!fisheye::FindCircle(luma, work, filter, threshold, random, circle) || !CircleServes(luma, circle, threshold))
        return kFailed;
    *result = {circle.offsetV, circle.offsetH, circle.centreX, circle.centreY, circle.radius};
    return 0;
}

int func(const char *in_path, const char *out_path, unsigned int width, unsigned int height, int filter)
{
    if (in_path == nullptr || out_path == nullptr) {
        printf("Error: the fisheye calibration needs an input and an output file.\n");
        return kFailed;
    }
    FrameFiles files;
    if (!files.OpenInput(in_path)) {
        printf("Error: cannot open the input file %s.\n", in_path);
        return kFailed;
    }
    if (ALG_LIB_InitYuvMemEx(&files.source, width, height, PIXEL_FORMAT_YUV_SEMIPLANAR_420, 8) != 0
        || ALG_LIB_InitYuvMemEx(&files.destination, width, height, PIXEL_FORMAT_YUV_SEMIPLANAR_420, 8) != 0) {
        printf("Error: a frame of %u x %u cannot be held.\n", width, height);
        return kFailed;
    }
    if (ALG_LIB_ReadOneFrameEx(&files.source, 8, files.In()) != 0) {
        printf("Error: %s holds no whole frame of %u x %u.\n", in_path, width, height);
        return kFailed;
    }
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
        printf("Error: no memory for the work buffer of a frame of %u x %u.\n", width, height);
        return kFailed;
    }
    fisheye_calibrate_result result{};
    if (fisheye_calibration(&source, &destination, work.data(), &result, static_cast<unsigned>(filter)) != 0) {
        printf("Error: no image circle found in %s.\n", in_path);
        return kFailed;
    }
    printf("************* The Result ***************\n");
    printf(" Radius_X=%d,\n Radius_Y=%d,\n Radius=%d,\n OffsetH=%d,\n OffsetV=%d. \n", result.Radius_X,
           result.Radius_Y, result.Radius, result.OffsetH, result.OffsetV);
    fisheye_mark_result(&source, &destination, &result);
    convert_frame_ex(&files.destination, &destination);
    MarkedFrameFile output(out_path);
    if (!output.Write(files.destination))
        return kFailed;
    if (!files.Release()) {
        printf("Error: the frame pictures could not be freed.\n");
        return kFailed;
    }
    if (!output.Commit())
        return kFailed;
    convert_result(&result, &result_output);
    return kDone;
}

} // extern "C"
