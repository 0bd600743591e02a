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
#include <sys/stat.h>

#include <filesystem>
#include <initializer_list>
#include <string>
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
    // The model applies the curve whatever GammaEn says: off, only the linear curve does what it says.
    if (param.GammaEn == 0 && param.GammaMode != 0) {
        printf("GammaEn 0 is not taken with GammaMode %d: the model applies the curve of GammaMode whatever GammaEn "
               "says (GammaMode 0 is the linear curve)\n",
               param.GammaMode);
        return false;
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

/* The widest bitmap the demo writes: its rows of 24-bit pixels, padded to 4 bytes, within 16384 bytes. */
constexpr int32_t kBitmapWidth = 16384 / 3;

/* A value the model cannot take is refused with its name before any file is opened, so that
 * no run fails half-way on it: the frame sides fit the RAW reader's 16384, the samples have 9 to
 * 16 bits in two bytes each, the curve takes 12 processing bits, the dither gives 12, 10 or 8 and
 * the bitmap's rows fit its 16384 bytes. */
bool CheckModelParams(const MINSYS_CFG_S &cfg, const MINSYS_PARAM_S &param)
{
    const struct {
        const char *name;
        int32_t value, lowest, highest;
    } ranges[] = {{"Width", cfg.Width, 3, 16384},          {"Height", cfg.Height, 3, 16384},
                  {"BitDepthIn", cfg.BitDepthIn, 9, 16},   {"BitDepthPrc", cfg.BitDepthPrc, 12, 12},
                  {"FrmNum", cfg.FrmNum, 0, 4096},         {"RawFormat", param.RawFormat, 0, RAW_RGrGbB},
                  {"RawArr", param.RawArr, 0, 3},          {"GammaMode", param.GammaMode, 0, 2},
                  {"OffsetR", param.OffsetR, 0, 2047},     {"OffsetGr", param.OffsetGr, 0, 2047},
                  {"OffsetGb", param.OffsetGb, 0, 2047},   {"OffsetB", param.OffsetB, 0, 2047}};
    for (const auto &entry : ranges) {
        if (entry.value < entry.lowest || entry.value > entry.highest) {
            printf("%s %d is not taken: it lies in %d to %d\n", entry.name, entry.value, entry.lowest, entry.highest);
            return false;
        }
    }
    if (cfg.BitDepthOut != 12 && cfg.BitDepthOut != 10 && cfg.BitDepthOut != 8) {
        printf("BitDepthOut %d is not taken: it is 12, 10 or 8\n", cfg.BitDepthOut);
        return false;
    }
    if (param.bBmpEnable == 1 && cfg.Width > kBitmapWidth) {
        printf("Width %d is not taken with bBmpEnable 1: a bitmap row of 24 bits holds at most %d pixels\n", cfg.Width,
               kBitmapWidth);
        return false;
    }
    return true;
}

/* The input must hold the FrmNum frames the run reads, each Width x Height samples of the
 * element width of BitDepthIn: checked before an output is opened. */
bool CheckInputFrames(FILE *in, const MINSYS_CFG_S &cfg)
{
    struct stat info;
    if (fstat(fileno(in), &info) != 0) {
        printf("Cannot read the size of InFile '%s'\n", cfg.InFile);
        return false;
    }
    const uint64_t frameBytes = static_cast<uint64_t>(cfg.Width) * static_cast<uint64_t>(cfg.Height) *
                                ALG_LIB_GetByteCnt(static_cast<uint32_t>(cfg.BitDepthIn));
    const uint64_t frames = static_cast<uint64_t>(info.st_size) / frameBytes;
    if (frames < static_cast<uint64_t>(cfg.FrmNum)) {
        printf("FrmNum %d is not taken: InFile '%s' holds %llu frames of %d x %d samples of %d bits\n", cfg.FrmNum,
               cfg.InFile, static_cast<unsigned long long>(frames), cfg.Width, cfg.Height, cfg.BitDepthIn);
        return false;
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

bool OpenOutput(calcfiles::AtomicFile &file, const char *name, const char *path)
{
    std::string reason;
    if (file.open(path, &reason))
        return true;
    printf("%s '%s' cannot be written: %s\n", name, path, reason.c_str());
    ALG_MSG("Failed to open output file");
    return false;
}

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
    if (!CheckModelParams(cfg, param) || !CheckIgnoredParams(cfg, param) || !CheckFileNames(cfg))
        return -1;

    DemoResources res;
    ALG_LIB_FOPEN(&res.in, cfg.InFile, "rb");
    if (res.in == nullptr) {
        printf("InFile '%s' cannot be read\n", cfg.InFile);
        ALG_MSG("Failed to open input file");
        return -1;
    }
    if (!CheckInputFrames(res.in, cfg))
        return -1;
    // The bitmap is written only when enabled: otherwise a file of that name stays as it is.
    const bool bitmap = param.bBmpEnable == 1;
    if (!OpenOutput(res.outFile, "Outfiledm", cfg.Outfiledm) ||
        (bitmap && !OpenOutput(res.bmpFile, "BmpOutfiledm", cfg.BmpOutfiledm)))
        return -1;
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
    const uint32_t outMax = (1u << cfg.BitDepthOut) - 1u; // BitDepthOut is 8, 10 or 12 (CheckModelParams)
    const size_t count = static_cast<size_t>(width) * height;
    for (int frame = 1; frame <= cfg.FrmNum; ++frame) {
        s32Ret = ALG_LIB_ReadOneRawFrameEx(&res.raw, static_cast<uint32_t>(cfg.BitDepthIn), res.in);
        ALG_CHECK(0 == s32Ret, -1);
        s32Ret = Isp_Demosaic_Func(&res.raw, &rgb, &input);
        ALG_CHECK(0 == s32Ret, -1);
        s32Ret = Isp_Gamma_Func(&rgb, &res.output, &input);
        ALG_CHECK(0 == s32Ret, -1);
        if (frame == 1 && bitmap) {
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
    if (!res.outFile.commit() || (bitmap && !res.bmpFile.commit())) {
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
