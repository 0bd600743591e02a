/* Demo driver of the minimal ISP model: runs the frames of a RAW file through black level,
 * demosaic and gamma into a planar frame file, and the first frame into an 8-bit bitmap.
 *
 *   calcMiniIspDemo [-f file.cfg] [-p Name=Value ...]
 */

#include "isp_minsys_fw.h"

#include "alg_lib_diag.h"
#include "atomic_file.h"

#include "boundscheck.h"

#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace {

/* Whether two paths name the same file: the same file when both exist, else the same path
 * once made absolute and normal. */
bool SameFile(const char *a, const char *b)
{
    std::error_code error;
    const std::filesystem::path first(a), second(b);
    if (std::filesystem::exists(first, error) && std::filesystem::exists(second, error))
        return std::filesystem::equivalent(first, second, error);
    const std::filesystem::path x = std::filesystem::weakly_canonical(first, error);
    const std::filesystem::path y = std::filesystem::weakly_canonical(second, error);
    return !x.empty() && x == y;
}

/* The files named must be three: an output over the input would replace it, two outputs
 * would write one file twice. */
bool CheckFileNames(const MINSYS_CFG_S &cfg)
{
    const struct {
        const char *first, *firstName, *second, *secondName;
    } pairs[] = {{cfg.InFile, "InFile", cfg.Outfiledm, "Outfiledm"},
                 {cfg.InFile, "InFile", cfg.BmpOutfiledm, "BmpOutfiledm"},
                 {cfg.Outfiledm, "Outfiledm", cfg.BmpOutfiledm, "BmpOutfiledm"}};
    for (const auto &pair : pairs) {
        if (pair.first[0] != '\0' && pair.second[0] != '\0' && SameFile(pair.first, pair.second)) {
            printf("%s and %s name the same file '%s'\n", pair.firstName, pair.secondName, pair.second);
            return false;
        }
    }
    return true;
}

/* A value the demo would not act on is refused, so that no run seems to do what it does not:
 * the frames are read from the first one, and a switch is 0 or 1. */
bool CheckIgnoredParams(const MINSYS_CFG_S &cfg, const MINSYS_PARAM_S &param)
{
    if (cfg.StartFrm != 1) {
        printf("StartFrm %d is not taken: the demo reads its frames from the first one (StartFrm 1)\n", cfg.StartFrm);
        return false;
    }
    const struct {
        const char *name;
        int32_t value;
    } switches[] = {{"bBmpEnable", param.bBmpEnable}, {"bBLCEnable", param.bBLCEnable}, {"GammaEn", param.GammaEn}};
    for (const auto &entry : switches) {
        if (entry.value != 0 && entry.value != 1) {
            printf("%s %d is not taken: it is 0 or 1\n", entry.name, entry.value);
            return false;
        }
    }
    const struct {
        const char *name;
        int32_t value;
    } offsets[] = {{"OffsetR", param.OffsetR}, {"OffsetGr", param.OffsetGr}, {"OffsetGb", param.OffsetGb},
                   {"OffsetB", param.OffsetB}};
    for (const auto &entry : offsets) {
        if (param.bBLCEnable != 1 && entry.value != 0) {
            printf("%s %d is not taken while bBLCEnable is 0\n", entry.name, entry.value);
            return false;
        }
    }
    return true;
}

/* The outputs are written to temporary files that replace the named ones only when the whole
 * run succeeded: a failed run leaves the files of an earlier run as they were. */
struct DemoResources {
    FILE *in = nullptr;
    calcfiles::AtomicFile outFile;
    calcfiles::AtomicFile bmpFile;
    FILE *out = nullptr;
    FILE *bmpOut = nullptr;
    algRAW_FRAME_S raw = {};
    algVIDEO_FRAME_S demosaiced = {};
    algVIDEO_FRAME_S output = {};
    algVIDEO_FRAME_S bmpFrame = {};
    algBITMAP_S bitmap = {};

    ~DemoResources()
    {
        if (in != nullptr)
            fclose(in);
        ALG_LIB_FreeRawMem(&raw);
        ALG_LIB_FreeYuvMem(&demosaiced);
        ALG_LIB_FreeYuvMem(&output);
        ALG_LIB_FreeYuvMem(&bmpFrame);
        ALG_LIB_BMP_Destory(&bitmap);
    }
};

uint16_t *Plane16(const algVIDEO_FRAME_S &frame, int plane)
{
    return static_cast<uint16_t *>(frame.pVirAddr[plane]);
}

/* The gamma output scaled to 8 bits, into the bitmap file. */
int32_t SaveBitmap(DemoResources &res, const MINSYS_CFG_S &cfg)
{
    printf("NDDM BMP save 8bit!\n");
    const size_t count = static_cast<size_t>(cfg.Width) * cfg.Height;
    const int shift = cfg.BitDepthOut > 8 ? cfg.BitDepthOut - 8 : 0;
    for (int plane : {Y_INDEX, U_INDEX, V_INDEX}) {
        const uint16_t *src = Plane16(res.output, plane);
        uint8_t *dst = static_cast<uint8_t *>(res.bmpFrame.pVirAddr[plane]);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t v = static_cast<uint32_t>(src[i]) >> shift;
            dst[i] = static_cast<uint8_t>(v < 255 ? v : 255);
        }
    }
    int32_t s32Ret = ALG_LIB_BMP_Create(&res.bitmap, cfg.Width, static_cast<uint32_t>(cfg.Height));
    ALG_CHECK(0 == s32Ret, -1);
    s32Ret = ALG_LIB_BMP_DumpFromFrame(&res.bitmap, &res.bmpFrame);
    ALG_CHECK(0 == s32Ret, -1);
    s32Ret = ALG_LIB_BMP_Save(&res.bitmap, res.bmpOut);
    ALG_CHECK(0 == s32Ret, -1);
    return 0;
}

int RunDemo(int argc, char **argv)
{
    memset_s(&stMinSysParam, sizeof(stMinSysParam), 0, sizeof(stMinSysParam));
    const int s32Cfg = Configure(&stMinSysInput, MinSysMap, argc, argv);
    if (s32Cfg != CFG_OK)
        return CFG_ExitCode(s32Cfg);
    const MINSYS_CFG_S &cfg = stMinSysInput;
    const MINSYS_PARAM_S &param = stMinSysParam;

    printf("\r This is a quick demosaic algorithm structure\n");
    if (!CheckIgnoredParams(cfg, param) || !CheckFileNames(cfg))
        return -1;

    DemoResources res;
    ALG_LIB_FOPEN(&res.in, cfg.InFile, "rb");
    if (res.in == nullptr) {
        ALG_MSG("Failed to open input file");
        return -1;
    }
    if (!res.outFile.open(cfg.Outfiledm)) {
        ALG_MSG("Failed to open output file");
        return -1;
    }
    if (!res.bmpFile.open(cfg.BmpOutfiledm)) {
        ALG_MSG("Failed to open output file");
        return -1;
    }
    res.out = res.outFile.stream();
    res.bmpOut = res.bmpFile.stream();

    const uint32_t width = static_cast<uint32_t>(cfg.Width);
    const uint32_t height = static_cast<uint32_t>(cfg.Height);
    res.raw.enRawDataFormat = static_cast<uint32_t>(param.RawFormat);
    res.raw.u32RawArr = static_cast<uint32_t>(param.RawArr);
    int32_t s32Ret = ALG_LIB_InitRawMem16bit(&res.raw, width, height, RAW_RGrGbB);
    ALG_CHECK(0 == s32Ret, -1);

    MINSYS_INPUT_S input = {};
    input.u16Width = static_cast<uint16_t>(cfg.Width);
    input.u16Height = static_cast<uint16_t>(cfg.Height);
    input.u32BitDepthIn = static_cast<uint32_t>(cfg.BitDepthIn);
    input.u32BitDepthOut = static_cast<uint32_t>(cfg.BitDepthOut);
    input.u32BitDepthPrc = static_cast<uint32_t>(cfg.BitDepthPrc);
    input.u32BLCEnable = static_cast<uint32_t>(param.bBLCEnable);
    input.au16Offset[0] = static_cast<uint16_t>(param.OffsetR);
    input.au16Offset[1] = static_cast<uint16_t>(param.OffsetGr);
    input.au16Offset[2] = static_cast<uint16_t>(param.OffsetGb);
    input.au16Offset[3] = static_cast<uint16_t>(param.OffsetB);
    input.u32RawArr = static_cast<uint32_t>(param.RawArr);
    input.u32RawFormat = static_cast<uint32_t>(param.RawFormat);
    input.u32GammaEn = static_cast<uint32_t>(param.GammaEn);
    input.u32GammaMode = static_cast<uint32_t>(param.GammaMode);

    s32Ret = ALG_LIB_InitYuvMem16bit(&res.demosaiced, width, height, PIXEL_FORMAT_YUV_PLANAR_444);
    ALG_CHECK(0 == s32Ret, -1);
    s32Ret = ALG_LIB_InitYuvMem16bit(&res.output, width, height, PIXEL_FORMAT_YUV_PLANAR_444);
    ALG_CHECK(0 == s32Ret, -1);
    printf(" BMP ALG_LIB_InitYuvMemEx 8bit!\n");
    s32Ret = ALG_LIB_InitYuvMem(&res.bmpFrame, width, height, PIXEL_FORMAT_YUV_PLANAR_444);
    ALG_CHECK(0 == s32Ret, -1);

    MINSYS_RGB_S rgb = {Plane16(res.demosaiced, Y_INDEX), Plane16(res.demosaiced, U_INDEX),
                        Plane16(res.demosaiced, V_INDEX)};
    const uint32_t outMax = cfg.BitDepthOut >= 16 || cfg.BitDepthOut < 0 ? 0xFFFFu : (1u << cfg.BitDepthOut) - 1u;
    const size_t count = static_cast<size_t>(width) * height;
    for (int frame = 1; frame <= cfg.FrmNum; ++frame) {
        s32Ret = ALG_LIB_ReadOneRawFrameEx(&res.raw, static_cast<uint32_t>(cfg.BitDepthIn), res.in);
        ALG_CHECK(0 == s32Ret, -1);
        s32Ret = Isp_Demosaic_Func(&res.raw, &rgb, &input);
        ALG_CHECK(0 == s32Ret, -1);
        s32Ret = Isp_Gamma_Func(&rgb, &res.output, &input);
        ALG_CHECK(0 == s32Ret, -1);
        if (frame == 1 && param.bBmpEnable == 1) {
            s32Ret = SaveBitmap(res, cfg);
            ALG_CHECK(0 == s32Ret, -1);
        }
        printf("not BMP ALG_LIB_WriteOneFrameEx!\n");
        for (int plane : {Y_INDEX, U_INDEX, V_INDEX}) {
            uint16_t *p = Plane16(res.output, plane);
            for (size_t i = 0; i < count; ++i) {
                if (p[i] > outMax)
                    p[i] = static_cast<uint16_t>(outMax);
            }
        }
        s32Ret = ALG_LIB_WriteOneFrameEx(&res.output, static_cast<uint32_t>(cfg.BitDepthOut), res.out);
        ALG_CHECK(0 == s32Ret, -1);
        printf("%d frame ok\n", frame);
    }
    if (!res.outFile.commit() || !res.bmpFile.commit()) {
        ALG_MSG("Failed to write output file");
        return -1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int ret = RunDemo(argc, argv);
    fflush(stdout);
    return ret;
}
